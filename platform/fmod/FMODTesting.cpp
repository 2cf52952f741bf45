/*
 * Holds the process-wide test state: one settings record, a queue of planned answers, an event log
 * and a linked list of call sites. Each CallSite links itself in when constructed, and its enter()
 * counts the call and then gives the first planned answer under its name, or FMOD_OK. The setters
 * fill the settings and the getters at the end read them back.
 */
#include "platform/fmod/FMODTesting.h"

#include <cstring>
#include <deque>
#include <utility>

#include "platform/fmod/FMODMemory_local.h"
#include "platform/fmod/FMODSystem_local.h"

namespace FMOD {

namespace {

struct Settings {
    uint32_t version = FMOD_VERSION;
    std::string deviceName;
    // Kept apart from the text so that a null name and an empty one stay distinct.
    bool deviceNamed = false;
    bool driverSet = false;
    std::string driverName;
    bool driverNamed = false;
    FMOD_CAPS driverCaps = FMOD_CAPS_NONE;
    bool stepped = false;
    double steppedClock = 0.0;
    bool keepLog = false;
};

Settings s_settings;
std::deque<std::pair<std::string, FMOD_RESULT>> s_plan;
std::vector<Testing::LogEntry> s_log;
// Constant-initialised, so call sites built during static initialisation in other files find a
// valid list head.
CallSite* s_sites = nullptr;

} // namespace

CallSite::CallSite(const char* name) : m_next(s_sites), m_name(name) { s_sites = this; }

FMOD_RESULT CallSite::enter()
{
    ++m_count;
    if (s_plan.empty())
        return FMOD_OK;
    // The first match is taken and other calls' plans keep their places: with A, B, A planned, a
    // call of B leaves A, A.
    for (auto planned = s_plan.begin(); planned != s_plan.end(); ++planned) {
        if (planned->first == m_name) {
            // Copied out first, because erase invalidates the iterator.
            const FMOD_RESULT result = planned->second;
            s_plan.erase(planned);
            return result;
        }
    }
    return FMOD_OK;
}

namespace Testing {

void reset()
{
    s_settings = Settings();
    s_plan.clear();
    s_log.clear();
    // The sites stay linked, since they register just once, in their constructor.
    for (CallSite* site = s_sites; site; site = site->m_next)
        site->m_count = 0;
    Memory::resetCounts();
}

void planAnswer(const char* call, FMOD_RESULT result) { s_plan.emplace_back(call, result); }

int countCalls(const char* call)
{
    // Several sites may share a name, so their counts are added up.
    int count = 0;
    for (CallSite* site = s_sites; site; site = site->m_next) {
        if (strcmp(site->getName(), call) == 0)
            count += site->m_count;
    }
    return count;
}

void setVersion(uint32_t version) { s_settings.version = version; }

void setDeviceName(const char* name)
{
    s_settings.deviceNamed = name != nullptr;
    s_settings.deviceName = name ? name : "";
}

void setDriver(const char* name, FMOD_CAPS caps)
{
    s_settings.driverSet = true;
    s_settings.driverNamed = name != nullptr;
    s_settings.driverName = name ? name : "";
    s_settings.driverCaps = caps;
}

void useSteppedClock(bool stepped)
{
    s_settings.stepped = stepped;
    // Switching in either direction restarts the stepped time at zero.
    s_settings.steppedClock = 0.0;
}

void advanceClock(double seconds) { s_settings.steppedClock += seconds; }

double getClockSeconds() { return EventSystemImpl::s_current ? EventSystemImpl::s_current->now() : 0.0; }

void keepLog(bool keep)
{
    s_settings.keepLog = keep;
    if (!keep)
        s_log.clear();
}

std::vector<LogEntry> takeLog() { return std::exchange(s_log, {}); }

int64_t getLiveRoutineAllocations() { return Memory::liveRoutineAllocations(); }
int64_t getOwnAllocations() { return Memory::ownAllocations(); }

void log(int kind, double time, const char* event, const char* parameter, float value)
{
    // The kind is cast from a plain number, so callers must follow the order of LogEntry::Kind,
    // from 0 for Start to 4 for Parameter. The event name must not be null; the parameter may be.
    if (s_settings.keepLog)
        s_log.push_back({LogEntry::Kind(kind), time, event, parameter ? parameter : "", value});
}

bool isClockStepped() { return s_settings.stepped; }
double getSteppedClock() { return s_settings.steppedClock; }
uint32_t getVersionSetting() { return s_settings.version; }
const char* getDeviceNameSetting() { return s_settings.deviceNamed ? s_settings.deviceName.c_str() : nullptr; }
bool hasDriverSetting() { return s_settings.driverSet; }
const char* getDriverNameSetting() { return s_settings.driverNamed ? s_settings.driverName.c_str() : nullptr; }
FMOD_CAPS getDriverCapsSetting() { return s_settings.driverCaps; }

} // namespace Testing

} // namespace FMOD
