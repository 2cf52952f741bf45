// The controllers as the match makes them, in the match world: the computer's take the roles no
// user holds at each play's start and are off from its end or a cinematic's start; with local
// players a controller binds its actions for its role owner's local user only, a missing action
// is reported once and the others still bind, an entity switched off hears nothing, and a role
// whose user has left is the computer's from the next play's start until he joins again.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/testsupport/CapturingSink.h"
#include "game/ActivateableComponent.h"
#include "game/ObjectIterators.h"
#include "game/input/DeviceEvent.h"
#include "game/match/Controller.h"
#include "game/match/state/GameStateTeams.h"
#include "game/players/testsupport/PlayerMatchWorld.h"

namespace Vornak::dov::Testing {

// Binds three actions for the user it is given, one of which the input map lacks, and the mouse's
// two axes; logs what reaches it.
class ProbeController : public Controller {
public:
    PLINTH_REFLECTED_CLASS(ProbeController);
    static void reflectRegister() {}

    Plinth::PResult bindFor(Input::InputOwner& owner)
    {
        static constexpr OwnerAction<ProbeController> kActions[] = {
            {"BASIC_PITCH", Input::kInputPressed, &ProbeController::onBasicPitch},
            {"NO_SUCH_ACTION", Input::kInputPressed, &ProbeController::onBasicPitch},
            {"STEP_OUT", Input::kInputReleased, &ProbeController::onStepOut},
        };
        const Plinth::PResult result = bindOwnerActions<ProbeController>(owner, kActions, *this);
        EXPECT_EQ(bindOwnerAxes("MOUSE_BATTING_TARGET_X", "MOUSE_BATTING_TARGET_Y", Input::kInputValue,
                                &ProbeController::onAim, *this),
                  Plinth::PE_OK);
        return result;
    }
    void switchOn(bool on) { setEntityActive(on); }

    void onBasicPitch(const Input::DeviceEvent* event) { log("pitch", event->mUser); }
    void onStepOut(const Input::DeviceEvent* event) { log("step out", event->mUser); }
    void onAim(const Input::DeviceEvent2d* event)
    {
        if (event->mX != 0.0f || event->mY != 0.0f)
            log("aim", event->mUser);
    }

    std::vector<std::string> take() { return std::exchange(mLines, {}); }

private:
    void log(const char* what, const Input::InputOwner* user)
    {
        mLines.push_back(std::string(what) + " " + (user->mPadIndex < 0 ? "kbm" : "pad" + std::to_string(user->mPadIndex)));
    }

    std::vector<std::string> mLines;
};

PLINTH_CLASS_DESCRIPTOR(gProbeControllerClass,
                        Plinth::PCompiledClassDescriptor<ProbeController, Controller>("ProbeController"));

namespace {

using Lines = std::vector<std::string>;

bool isSwitchedOn(const Game::SimulationLogic& controller)
{
    const auto* activateable = Game::findComponent<Game::ActivateableComponent>(*controller.getOwner()->getEntity());
    return activateable && activateable->isActive();
}

// The computer's four controllers, without local players: a user slot stands for a human whose
// controller is not there.
class ComputerControllers : public PlayerMatchWorld {
public:
    static constexpr const char* kNames[] = {"AIBatting", "AIPitching", "AIFielding", "AIBaserunning"};

    void SetUp() override
    {
        PlayerMatchWorld::SetUp();
        for (const char* name : kNames)
            mControllers[name] = createController(name);
        post(AtBatStarting());
    }
    // The names of the controllers that are on.
    std::vector<std::string> switchedOn() const
    {
        std::vector<std::string> on;
        for (const char* name : kNames) {
            if (isSwitchedOn(*mControllers.at(name)))
                on.push_back(name);
        }
        return on;
    }

    std::map<std::string, Game::SimulationLogic*> mControllers;
};

TEST_F(ComputerControllers, AtEachPlaysStartTheComputerTakesTheRolesNoUserHolds)
{
    EXPECT_EQ(switchedOn(), Lines{});
    struct Case {
        const char* name;
        uint32_t batter;
        uint32_t pitcher;
        Lines on;
    };
    const Case cases[] = {
        {"the computer on both sides", 0, 0, {"AIBatting", "AIPitching"}},
        {"a human bats", 2, 0, {"AIPitching"}},
        {"a human pitches", 0, 3, {"AIBatting"}},
        {"humans on both sides", 2, 3, {}},
    };
    GameStateTeams& teams = mRoot->getTeams();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        teams.mSlots[uint32_t(UserRole::Batting)].mUser = c.batter;
        teams.mSlots[uint32_t(UserRole::Pitching)].mUser = c.pitcher;
        post(PlayStarting());
        EXPECT_EQ(switchedOn(), c.on);
        post(PlayEnding());
        EXPECT_EQ(switchedOn(), Lines{});
    }
}

TEST_F(ComputerControllers, ACinematicInAPlaySwitchesThemOffUntilTheNextPlayStarts)
{
    post(PlayStarting());
    EXPECT_EQ(switchedOn(), (Lines{"AIBatting", "AIPitching"}));
    post(CinematicStarting(3, true));
    EXPECT_EQ(switchedOn(), Lines{});
    post(CinematicEnding(3, true));
    EXPECT_EQ(switchedOn(), Lines{});
    // Switching off what is off changes nothing.
    post(PlayEnding());
    post(PlayEnding());
    EXPECT_EQ(switchedOn(), Lines{});
    post(PlayStarting());
    EXPECT_EQ(switchedOn(), (Lines{"AIBatting", "AIPitching"}));
}

class ControllerInput : public PlayerMatchWorld {
public:
    void SetUp() override
    {
        PlayerMatchWorld::SetUp();
        registerAndInitialise({&Plinth::getClassDescriptorFor<ProbeController>()});
        ASSERT_EQ(Plinth::PNamespace::computeHierarchyIndices(), Plinth::PE_OK);
        attachLocalInput();
        mProbe = static_cast<ProbeController*>(createController("ProbeController"));
        ASSERT_NE(mProbe, nullptr);
        mComputerPitching = createController("AIPitching");
        mPad1 = mInput.seat(0, 1);
        mPad2 = mInput.seat(1, 2);
        mKeyboard = mInput.seat(1, MatchInput::kKeyboardAndMouse);
        ASSERT_TRUE(mPad1 && mPad2 && mKeyboard);
    }

    // One frame in which every user presses BASIC_PITCH and moves the mouse, then one in which
    // they let go and pad 1's user releases STEP_OUT.
    void pressEverything()
    {
        playInput(2, [](uint32_t frame, MatchInput& input) {
            const bool down = frame == 0;
            for (uint32_t pad : {1u, 2u})
                input.devices().pressPadButton(pad, "Button_Cross", down ? 1.0f : 0.0f);
            input.devices().pressPadButton(1, "Button_R2", down ? 1.0f : 0.0f);
            input.devices().pressMouseButton("Button_LeftMB", down);
            if (down)
                input.moveMouse(4.0f, -2.0f);
        });
    }

    ProbeController* mProbe = nullptr;
    Game::SimulationLogic* mComputerPitching = nullptr;
    Input::InputOwner* mPad1 = nullptr;
    Input::InputOwner* mPad2 = nullptr;
    Input::InputOwner* mKeyboard = nullptr;
};

TEST_F(ControllerInput, AControllerHearsOnlyItsOwnersDevicesAndAMissingActionLeavesTheOthersBound)
{
    mProbe->switchOn(true);
    Plinth::Testing::CapturingSink sink;
    EXPECT_EQ(mProbe->bindFor(*mPad1), Plinth::PE_NOT_FOUND);
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].channel, Plinth::PChannel::Warning);
    EXPECT_NE(sink.m_lines[0].text.find("'NO_SUCH_ACTION'"), std::string::npos) << sink.m_lines[0].text;
    EXPECT_EQ(mProbe->getBoundOwner(), mPad1);
    pressEverything();
    EXPECT_EQ(mProbe->take(), (Lines{"pitch pad1", "step out pad1"}));

    // A new owner takes the bindings over; the missing action is not reported again.
    EXPECT_EQ(mProbe->bindFor(*mKeyboard), Plinth::PE_NOT_FOUND);
    EXPECT_EQ(sink.m_lines.size(), 1u);
    // The axes' pair joins the router at the end of the next frame.
    advance(1);
    pressEverything();
    EXPECT_EQ(mProbe->take(), (Lines{"pitch kbm", "aim kbm"}));
}

TEST_F(ControllerInput, AControllerSwitchedOffHearsNothingUntilItIsOnAgain)
{
    mProbe->bindFor(*mPad2);
    pressEverything();
    EXPECT_EQ(mProbe->take(), Lines{});
    mProbe->switchOn(true);
    pressEverything();
    EXPECT_EQ(mProbe->take(), Lines{"pitch pad2"});
    post(PlayEnding());
    pressEverything();
    EXPECT_EQ(mProbe->take(), Lines{});
}

TEST_F(ControllerInput, ARoleWhoseUserLeftIsTheComputersFromTheNextPlayUntilHeJoinsAgain)
{
    GameStateTeams& teams = mRoot->getTeams();
    // The top half: the away side (pad 2's user first) bats, the home side (pad 1's) pitches.
    post(AtBatStarting());
    post(PlayStarting());
    EXPECT_EQ(teams.findRoleOwner(UserRole::Pitching), mPad1);
    EXPECT_EQ(teams.findRoleOwner(UserRole::Batting), mPad2);
    EXPECT_FALSE(isSwitchedOn(*mComputerPitching));
    post(PlayEnding());

    mInput.plugPad(1, false);
    advance(1);
    EXPECT_FALSE(mPad1->mJoined);
    // Until the next play starts the slot is his.
    EXPECT_TRUE(teams.isUserPlaying(UserRole::Pitching));
    EXPECT_EQ(teams.findRoleOwner(UserRole::Pitching), nullptr);
    // He would wait for his pitch for ever: the computer pitches.
    post(PlayStarting());
    EXPECT_FALSE(teams.isUserPlaying(UserRole::Pitching));
    EXPECT_FALSE(teams.isUserPlaying(UserRole::Fielding));
    EXPECT_EQ(teams.findRoleOwner(UserRole::Batting), mPad2);
    EXPECT_TRUE(isSwitchedOn(*mComputerPitching));
    post(PlayEnding());

    mInput.plugPad(1, true);
    advance(2);
    EXPECT_TRUE(mPad1->mJoined);
    EXPECT_FALSE(teams.isUserPlaying(UserRole::Pitching));
    post(PlayStarting());
    EXPECT_EQ(teams.findRoleOwner(UserRole::Pitching), mPad1);
    EXPECT_EQ(teams.findRoleOwner(UserRole::Fielding), mPad1);
    EXPECT_FALSE(isSwitchedOn(*mComputerPitching));
}

} // namespace
} // namespace Vornak::dov::Testing
