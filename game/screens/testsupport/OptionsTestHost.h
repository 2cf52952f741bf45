#pragma once
// The options tests' game: the graphics applies and saves it was asked for (a save writes into a
// settings object of its own), a monitor of the test's size, the user's options, the input map
// and the mouse buttons the test holds; no save database. Installed for its lifetime.
#include <cstdint>
#include <set>
#include <vector>

#include "application/Config.h"
#include "game/screens/options/GraphicsOptions.h"
#include "game/screens/options/OptionsHost.h"

namespace Vornak::dov::Testing {

class OptionsTestHost final : public OptionsHost {
public:
    OptionsTestHost() { installOptionsHost(this); }
    ~OptionsTestHost() override { installOptionsHost(nullptr); }
    OptionsTestHost(const OptionsTestHost&) = delete;
    OptionsTestHost& operator=(const OptionsTestHost&) = delete;

    void applyGraphicsOptions(const Application::GraphicsOptions& options) override
    {
        mApplied.push_back(options.getValues());
    }
    void saveGraphicsOptions(const Application::GraphicsOptions& options) override
    {
        options.writeValues(mConfig);
        ++mSaves;
    }
    bool getMonitorSize(uint32_t& width, uint32_t& height) override
    {
        width = mMonitorWidth;
        height = mMonitorHeight;
        return mMonitorHeight != 0;
    }
    db::Options getUserOptions() override { return mOptions; }
    void setUserOptions(const db::Options& options) override { mOptions = options; }
    Plinth::PInputs::PInputMap* getInputMap() override { return mInputMap.get(); }
    void setInputMap(Plinth::PInputs::PInputMap* map) override { mInputMap = Plinth::PInputs::PInputMapReference(map); }
    bool isMouseButtonDown(uint32_t button) override { return mHeldButtons.count(button) != 0; }
    const Game::DbDescriptor* getSaveDatabase() override { return nullptr; }

    std::vector<Application::GraphicsOptions::Values> mApplied;
    Application::Config mConfig;
    int32_t mSaves = 0;
    uint32_t mMonitorWidth = 1920;
    uint32_t mMonitorHeight = 1080;
    db::Options mOptions;
    Plinth::PInputs::PInputMapReference mInputMap;
    std::set<uint32_t> mHeldButtons;
};

} // namespace Vornak::dov::Testing
