#include "platform/client/ClientTesting_local.h"

#include <deque>
#include <mutex>
#include <utility>

#include "platform/client/ClientAnswers_local.h"

namespace ClientTesting {

namespace {

struct Plan {
    std::mutex mutex;
    std::deque<std::pair<std::string, Fault>> faults;
    bool logging = false;
    std::vector<std::string> lines;
};

Plan& plan()
{
    static Plan sPlan;
    return sPlan;
}

} // namespace

void reset()
{
    Plan& p = plan();
    {
        std::lock_guard lock(p.mutex);
        p.faults.clear();
        p.logging = false;
        p.lines.clear();
    }
    ClientAnswers::clear();
}

void planAnswer(const char* call, Fault fault)
{
    Plan& p = plan();
    std::lock_guard lock(p.mutex);
    p.faults.emplace_back(call ? call : "", fault);
}

std::optional<Fault> takeFault(const char* call)
{
    Plan& p = plan();
    std::lock_guard lock(p.mutex);
    for (auto planned = p.faults.begin(); planned != p.faults.end(); ++planned) {
        if (planned->first == call) {
            const Fault fault = planned->second;
            p.faults.erase(planned);
            return fault;
        }
    }
    return std::nullopt;
}

void keepLog(bool keep)
{
    Plan& p = plan();
    std::lock_guard lock(p.mutex);
    p.logging = keep;
}

bool isLogging()
{
    Plan& p = plan();
    std::lock_guard lock(p.mutex);
    return p.logging;
}

void log(const std::string& line)
{
    Plan& p = plan();
    std::lock_guard lock(p.mutex);
    if (p.logging)
        p.lines.push_back(line);
}

std::vector<std::string> takeLog()
{
    Plan& p = plan();
    std::lock_guard lock(p.mutex);
    return std::exchange(p.lines, {});
}

} // namespace ClientTesting
