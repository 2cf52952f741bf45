#pragma once
// The framework input tests' world: the device states as the device layer would set them, a
// platform over them with 18 pad slots (pads 0 to 3 present but unplugged), the user mapping, the
// input service with the default bindings installed, and a log of what handlers received.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/input/PInputMap.h"
#include "engine/testsupport/InputTestSupport.h"
#include "game/input/InputOwnerList.h"
#include "game/input/InputService.h"

namespace Vornak::Input::Testing {

class TestInputPlatform final : public InputPlatform {
public:
    struct Response {
        uint32_t mSlot;
        PadInput mInput;
        float mDeadZone;
        float mOffset;
        float mScale;
    };

    explicit TestInputPlatform(Plinth::PFramework::PInputDeviceStates& states) : mStates(states) {}

    bool hasPadDevice(uint32_t slot) const override { return slot < mPadDeviceCount; }
    bool isPadConnected(uint32_t slot) const override { return mStates.m_pads[slot].m_connected; }
    void setPadInputResponse(uint32_t slot, PadInput input, float deadZone, float offset, float scale) override
    {
        mResponses.push_back({slot, input, deadZone, offset, scale});
        // The sticks' dead zones are what the mapper reads.
        constexpr int32_t kStickAxisIndex[] = {0, 1, 3, 4};
        if (uint32_t(input) < std::size(kStickAxisIndex))
            mStates.m_pads[slot].m_deadZones[kStickAxisIndex[uint32_t(input)]] = deadZone;
    }
    void setPadLightColour(uint32_t slot, const PadColour& colour) override { mLights[slot] = colour; }
    void setCursorCaptured(bool captured) override { mCaptured = captured; }
    bool centreCursor() override
    {
        ++mCentred;
        return true;
    }
    void setGuiCursorVisible(bool visible) override { mGuiCursorVisible = visible; }

    uint32_t mPadDeviceCount = 4;
    std::vector<Response> mResponses;
    PadColour mLights[kPadSlotCount] = {};
    bool mCaptured = false;
    int mCentred = 0;
    bool mGuiCursorVisible = true;

private:
    Plinth::PFramework::PInputDeviceStates& mStates;
};

class InputTestWorld {
public:
    InputTestWorld()
    {
        for (Plinth::PFramework::PInputPadState& pad : mDevices.m_states.m_pads)
            pad.m_connected = false;
        mUsers.listenToPadConnections(mService.getPadConnectionSource());
        const Plinth::PInputs::PInputMapReference map = Plinth::PInputs::PInputMap::createDefault();
        mService.setInputMap(map.get());
    }

    // One world update: the input service, then the local users.
    void frame()
    {
        mService.update();
        EXPECT_EQ(mUsers.update(), Plinth::PE_OK);
    }
    void plugPad(uint32_t pad, bool connected = true) { mDevices.m_states.m_pads[pad].m_connected = connected; }
    // Plugs the pads in and lets them join under a default name.
    void joinPads(std::initializer_list<uint32_t> pads)
    {
        EXPECT_EQ(mUsers.setDefaultName("Player"), Plinth::PE_OK);
        for (uint32_t pad : pads)
            plugPad(pad);
        frame();
        frame();
    }
    Input::InputOwner* userOfPad(int32_t pad) const { return mUsers.findUser(pad, Input::UserKey::PadIndex); }
    InputActionRouter& router() { return mService.getRouter(); }

    Plinth::Testing::InputDevices mDevices;
    TestInputPlatform mPlatform{mDevices.m_states};
    Input::InputOwnerList mUsers{mPlatform};
    InputService mService{mDevices.m_mapper, mUsers, mPlatform};
};

// Writes "<what> <value> <user>" lines, the user named by its pad ("kb" for the keyboard and mouse).
class EventLog {
public:
    void add(const char* what, float value, const Input::InputOwner* user)
    {
        char line[96];
        std::snprintf(line, sizeof line, "%s %g %s", what, double(value), userName(user).c_str());
        mLines.push_back(line);
    }
    void add2d(const DeviceEvent2d& event)
    {
        char line[96];
        std::snprintf(line, sizeof line, "2d %.4g %.4g %s", double(event.mX), double(event.mY),
                      userName(event.mUser).c_str());
        mLines.push_back(line);
    }
    // The lines since the last take.
    std::vector<std::string> take() { return std::exchange(mLines, {}); }

private:
    static std::string userName(const Input::InputOwner* user)
    {
        if (!user)
            return "none";
        return user->mPadIndex < 0 ? std::string("kb") : "pad" + std::to_string(user->mPadIndex);
    }

    std::vector<std::string> mLines;
};

} // namespace Vornak::Input::Testing
