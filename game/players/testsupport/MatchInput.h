#pragma once
// Local players for the match test world: the framework's input test world (device states as the
// device layer would set them, the input platform stand-in, the local users and the input
// service with the default bindings) made the world's and the host's input, so that the world's
// frames dispatch the input and the controllers' entities bind through its router. Keyboard and
// mouse are a player of their own: only a keyboard user carries them. Tests seat users in the
// sides' user slots and set the device states before each frame; a frame's mouse movement is
// spent by that frame.
#include <gtest/gtest.h>

#include "game/input/InputOwner.h"
#include "game/match/setup/MatchSetup.h"
#include "game/match/state/RoleOwners.h"
#include "game/season/teams/MatchTeam.h"
#include "game/testsupport/InputTestWorld.h"
#include "game/testsupport/MatchDriver.h"
#include "game/world/World.h"

namespace Vornak::dov::Testing {

class MatchInput {
public:
    static constexpr int32_t kKeyboardAndMouse = Input::InputOwner::kKeyboardAndMouse;

    MatchInput()
    {
        mInput.mUsers.setKeyboardMouseSeparate(true);
        EXPECT_EQ(mInput.mUsers.setDefaultName("Player"), Plinth::PE_OK);
    }

    // Entities wired from now on bind through the service's router.
    void attach(Game::World& world, TestMatchHost& host)
    {
        world.setLocalInput(&mInput.mService, &mInput.mUsers);
        host.setInputService(&mInput.mService);
    }
    void detach(Game::World& world, TestMatchHost& host)
    {
        world.setLocalInput(nullptr, nullptr);
        host.setInputService(nullptr);
    }

    // The joined user of the pad (plugged in) or of the keyboard and mouse (kKeyboardAndMouse),
    // made when there is none, seated in the first free user slot of the side (0 home, 1 away)
    // with the default egos. Null, failing the test, when the side's two slots are taken.
    Input::InputOwner* seat(uint32_t side, int32_t pad)
    {
        Input::InputOwner* user = join(pad);
        MatchTeam& team = side == 0 ? *getMatchSetup().mHomeTeam : *getMatchSetup().mAwayTeam;
        if (!user || team.claimUserSlot(userWordOf(user), UserSlot().mEgos) < 0) {
            ADD_FAILURE() << "cannot seat pad " << pad << " on side " << side;
            return nullptr;
        }
        return user;
    }
    // The pad's user joins, made when there is none; null when he cannot be made.
    Input::InputOwner* join(int32_t pad)
    {
        if (pad >= 0)
            mInput.plugPad(uint32_t(pad));
        Input::InputOwner* user = mInput.mUsers.findUser(pad, Input::UserKey::PadIndex);
        if (!user && mInput.mUsers.addUser(pad) == Plinth::PE_OK)
            user = mInput.mUsers.findUser(pad, Input::UserKey::PadIndex);
        return user;
    }
    // The pad goes (its user leaves at the next frame) or comes back (he joins again).
    void plugPad(uint32_t pad, bool connected) { mInput.plugPad(pad, connected); }

    Plinth::Testing::InputDevices& devices() { return mInput.mDevices; }
    // The next frame's mouse movement.
    void moveMouse(float dx, float dy)
    {
        mInput.mDevices.m_states.m_mouse.m_deltaX = dx;
        mInput.mDevices.m_states.m_mouse.m_deltaY = dy;
    }
    // After each frame: the movement is spent.
    void endFrame() { moveMouse(0.0f, 0.0f); }

    Input::InputOwnerList& users() { return mInput.mUsers; }
    Input::InputService& service() { return mInput.mService; }
    Input::InputActionRouter& router() { return mInput.router(); }

private:
    Input::Testing::InputTestWorld mInput;
};

} // namespace Vornak::dov::Testing
