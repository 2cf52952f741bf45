#pragma once
// Small listeners for the event tests: each handler writes "name:value" to a shared log and
// then runs whatever the test asked it to do inside the delivery.
#include <functional>
#include <string>
#include <vector>

namespace Vornak::Testing {

using CallLog = std::vector<std::string>;

class Listener {
public:
    Listener(CallLog& log, std::string name) : mLog(&log), mName(std::move(name)) {}

    void onInt(int value)
    {
        mLog->push_back(mName + ":" + std::to_string(value));
        if (mAction)
            mAction(value);
    }
    void onOtherInt(int value) { mLog->push_back(mName + "/other:" + std::to_string(value)); }
    bool onIntWithResult(int value)
    {
        mLog->push_back(mName + "/result:" + std::to_string(value));
        return true;
    }

    // Runs inside onInt, after the call is logged.
    std::function<void(int)> mAction;

private:
    CallLog* mLog;
    std::string mName;
};

} // namespace Vornak::Testing
