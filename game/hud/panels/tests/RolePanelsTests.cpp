// The role panels over the test HUD's windows: nothing in a game of one local player; with three,
// each panel names its player's role and fades in one after another at a new at-bat, pulses with
// its sound and fades out; a fielder may greet again once his panel has been gone five seconds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/gui/Animation.h"
#include "game/hud/panels/HudRolePanels.h"
#include "game/hud/panels/tests/HudPanelsFixture.h"

namespace Vornak::dov {
namespace {

std::string panelName(uint32_t index) { return "InGameHUD/RolesContainer/P" + std::to_string(index + 1) + "Role"; }

class RolePanelsTest : public Testing::HudPanelsTest {
protected:
    bool panelShown(uint32_t index) { return isShown(panelName(index).c_str()); }
    // Frames until the first in which the panel shows; -1 when it does not within `limit`.
    int framesUntilShown(uint32_t index, int limit)
    {
        for (int frame = 0; frame < limit; ++frame) {
            if (panelShown(index))
                return frame;
            frames(1);
        }
        return -1;
    }
    void seat(UserRole role, uint32_t user) { teams().mSlots[uint32_t(role)].mUser = user; }
};

TEST_F(RolePanelsTest, OneLocalPlayerAgainstTheComputerNeverSeesTheRolePanels)
{
    HudRolePanels roles(context());
    home().mSlots[0].mUser = 2;
    seat(UserRole::Pitching, 2);
    seat(UserRole::Fielding, 2);
    roles.onPlayStarted(PlayStarted(), true);
    frames(300);
    for (uint32_t index = 0; index < HudRolePanels::kPanelCount; ++index)
        EXPECT_FALSE(panelShown(index)) << index;
    EXPECT_TRUE(sounds().empty());
}

TEST_F(RolePanelsTest, ThreeLocalPlayersSeeTheirRolesOneAfterAnotherAtANewAtBat)
{
    HudRolePanels roles(context());
    home().mSlots[0].mUser = 2;
    home().mSlots[1].mUser = 3;
    away().mSlots[0].mUser = 4;
    seat(UserRole::Pitching, 2);
    seat(UserRole::Fielding, 3);
    seat(UserRole::Batting, 4);
    seat(UserRole::Baserunning, 4);
    roles.onPlayStarted(PlayStarted(), true);

    const struct {
        const char* label;
        const char* icon;
        uint32_t ego;
    } expected[] = {
        {"pitching", "MultiplayerRoles/Pitching", 2},
        {"fielding", "MultiplayerRoles/Fielding", 3},
        {"batting", "MultiplayerRoles/Batting", 0},
    };
    for (uint32_t index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(textOf((panelName(index) + "/Label").c_str()), expected[index].label);
        EXPECT_EQ(propertyOf((panelName(index) + "/Icon").c_str(), "Image"), expected[index].icon);
        EXPECT_EQ(roles.mPanels[index].mEgo.mEgoChoice, expected[index].ego);
    }
    EXPECT_FALSE(panelShown(3));
    // Each fades in 0.75 s after the one before, pulses with its sound 0.3 s later and fades out
    // 3 s after that; the frame that joins the timers comes first.
    std::vector<int> shownAt(3, -1);
    std::vector<int> pulses;
    for (int frame = 0; frame < 400; ++frame) {
        for (uint32_t index = 0; index < 3; ++index) {
            if (shownAt[index] < 0 && panelShown(index))
                shownAt[index] = frame;
        }
        for (int32_t sound : sounds()) {
            EXPECT_EQ(sound, 180);
            pulses.push_back(frame);
        }
        // The first pulsed at about frame 19: it fades out about 180 frames later.
        if (frame == 190 || frame == 205) {
            EXPECT_EQ(windowOf(panelName(0).c_str()).getAnimation("AlphaFadeOut")->isRunning(), frame == 205);
        }
        frames(1);
    }
    ASSERT_EQ(pulses.size(), 3u);
    for (uint32_t index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        EXPECT_NEAR(shownAt[index], 1 + int(index) * 45, 1);
        EXPECT_NEAR(pulses[index], shownAt[index] + 18, 1);
    }
    EXPECT_FALSE(panelShown(3));

    roles.onBallPitched(BallPitched());
    for (uint32_t index = 0; index < 3; ++index)
        EXPECT_FALSE(panelShown(index)) << index;
}

TEST_F(RolePanelsTest, AFielderGreetsAgainOnlyOnceHisPanelHasBeenGoneFiveSeconds)
{
    HudRolePanels roles(context());
    home().mSlots[0].mUser = 2;
    home().mSlots[1].mUser = 3;
    seat(UserRole::Pitching, 2);
    seat(UserRole::Fielding, 3);
    // Not a new at-bat: the panels stay hidden until a greeting.
    roles.onPlayStarted(PlayStarted(), false);
    HudRolePanels::Panel& fielder = roles.mPanels[1];
    EXPECT_TRUE(fielder.mGreets);
    EXPECT_FALSE(roles.mPanels[0].mGreets);
    frames(240);
    fielder.onGreeting(nullptr);
    EXPECT_FALSE(panelShown(1));
    frames(70);
    fielder.onGreeting(nullptr);
    EXPECT_TRUE(panelShown(1));
    EXPECT_FLOAT_EQ(fielder.mElapsed_s, 0.0f);
    frames(30);
    EXPECT_EQ(sounds(), std::vector<int32_t>{180});
    // At once again: too soon.
    roles.hide();
    fielder.onGreeting(nullptr);
    EXPECT_FALSE(panelShown(1));
}

} // namespace
} // namespace Vornak::dov
