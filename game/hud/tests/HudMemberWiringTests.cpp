// The overlay's members reached through the match's posted events: the pitch read-out after a
// ruling, the moods on the intro's timers, and the star points at the at-bats of a game against
// the computer; the diamond's view of the match, which the HUD outlives by a few frames.
#include <gtest/gtest.h>

#include <string>

#include "game/hud/diamond/DiamondMatch.h"
#include "game/hud/testsupport/HudTestWorld.h"
#include "game/match/state/RunnerTable.h"
#include "game/season/teams/Lineup.h"

namespace Vornak::dov {
namespace {

using Testing::HudTestWorld;

constexpr const char* kPitcherMood = "InGameHUD/Pitcher/PitcherImage/Clipper/Mugshot/state";
constexpr const char* kBatterMood = "InGameHUD/Batter/BatterImage/Clipper/Mugshot/state";

void addPlayer(MatchTeam& side, int32_t id, int32_t position, int32_t battingOrder, float mojo)
{
    LineupEntry& entry = side.mLineup.getEntries().emplace_back();
    entry.mPlayerID = id;
    entry.mPosition = position;
    entry.mPrimaryPositionID = position;
    entry.mBattingOrder = battingOrder;
    entry.mLastName = "Player";
    entry.mSkills.mCurrentSkills.fill(0.6f);
    entry.mSkills.mBaseSkills.fill(0.6f);
    entry.mSkills.mCurrentSkills[uint32_t(Skill::Mojo)] = mojo;
}

TEST(HudMemberWiring, ARulingShowsTheSpeedOfThePitchBeforeItButAFoulDoesNot)
{
    HudTestWorld world;
    ASSERT_NE(world.root, nullptr);
    constexpr const char* kSpeed = "InGameHUD/PitchSpeedInfo/Text";
    // 40 m/s is 89.5 mph.
    world.post(BallPitched(Vector4(0.0f, 24.0f, 32.0f, 0.0f)));
    EXPECT_EQ(world.text(kSpeed), "");
    world.post(BallRuled(1));
    EXPECT_EQ(world.text(kSpeed), "89 MPH");
    world.post(BallPitched(Vector4(0.0f, 0.0f, 45.0f, 0.0f)));
    world.post(StrikeRuled(1, kFoulStrikeKind));
    EXPECT_EQ(world.text(kSpeed), "89 MPH");
    world.post(StrikeRuled(2, 0));
    EXPECT_EQ(world.text(kSpeed), "101 MPH!!");
}

TEST(HudMemberWiring, TheIntrosEndShowsThePitchersMoodAtOnceAndTheBattersAfterAThirdOfASecond)
{
    HudTestWorld world;
    ASSERT_NE(world.root, nullptr);
    // The home side fields in the top half with the bases loaded on three balls.
    addPlayer(*getMatchSetup().mHomeTeam, 11, kPitcherPosition, 9, 0.1f);
    addPlayer(*getMatchSetup().mAwayTeam, 21, 6, 1, 0.9f);
    world.root->getSituation().mBalls = 3;
    world.root->getSituation().mRunnerCount = 3;
    world.hud.setSideOverride(false);

    // The first play waits for its intro.
    world.post(PlayStarted());
    world.step(0.4f);
    EXPECT_EQ(world.text(kPitcherMood), "");
    world.step(0.2f);
    EXPECT_EQ(world.text(kPitcherMood), "panicked");
    EXPECT_EQ(world.text(kBatterMood), "");
    world.step(0.3f);
    EXPECT_EQ(world.text(kBatterMood), "confident");

    // A play after a pitch without a batted ball empties them and shows them again at once.
    world.sounds();
    world.post(PlayStarted());
    EXPECT_EQ(world.text(kPitcherMood), "");
    EXPECT_FALSE(world.story("HUDIntroRight")->isActive());
    world.step(0.05f);
    EXPECT_EQ(world.text(kPitcherMood), "panicked");
    EXPECT_EQ(world.sounds(), std::vector<int32_t>{178});
    world.step(0.2f);
    EXPECT_EQ(world.text(kBatterMood), "");
    world.step(0.1f);
    EXPECT_EQ(world.text(kBatterMood), "confident");
}

TEST(HudMemberWiring, TheStarPointsComeWithEachAtBatOnlyInAGameAgainstTheComputer)
{
    const char* const containers[] = {HudStarPoints::kPointsContainer, HudStarPoints::kScoreContainer,
                                      HudStarPoints::kTopScoreContainer};
    for (const Testing::HudTestPlayers players :
         {Testing::HudTestPlayers::OneOnTheHomeSide, Testing::HudTestPlayers::None}) {
        const bool againstComputer = players == Testing::HudTestPlayers::OneOnTheHomeSide;
        SCOPED_TRACE(againstComputer);
        HudTestWorld world(Testing::kFrameHudWindows, Testing::kFrameHudStories, players);
        ASSERT_NE(world.root, nullptr);
        // The half-inning's cinematic takes them away, the next at-bat brings them back.
        world.post(CinematicStarting(int32_t(CinematicKind::HalfInningStart), false));
        for (const char* container : containers)
            EXPECT_FALSE(world.visible(container)) << container;
        world.post(AtBatStarting(PlayerKey{}));
        for (const char* container : containers)
            EXPECT_EQ(world.visible(container), againstComputer) << container;
        EXPECT_EQ(world.text(HudStarPoints::kBottomName), againstComputer ? "Pad Player (ego 12)" : "");

        world.post(PlayerScoreUpdated(StarPointAward{100, 1500, 2, "Patience"}));
        world.step(HudStarPoints::kFirstAwardDelay_s + 0.05f);
        EXPECT_EQ(world.text(HudStarPoints::kBarDescription), againstComputer ? "Patience" : "");
        EXPECT_EQ(world.text(HudStarPoints::kBarMultiplier), againstComputer ? "x2" : "");
    }
}

// The match is released when its level goes, the HUD a few frames later: from then on the
// diamond's view answers as a match without runners and reads nothing of the match.
TEST(HudMemberWiring, TheDiamondsViewOfTheMatchAnswersNothingOnceTheMatchIsReleased)
{
    HudTestWorld world;
    ASSERT_NE(world.root, nullptr);
    // A runner the view only compares, never reads.
    int standIn = 0;
    const auto* runner = reinterpret_cast<const BaseballPlayerSim*>(&standIn);
    RunnerRecord line;
    line.player = const_cast<BaseballPlayerSim*>(runner);
    line.base = BaseId::First;
    line.onBase = true;
    world.root->getRunnerTable().insertAt(0, line);
    const RootMatchView view(*world.root);
    EXPECT_EQ(view.findRunner(runner), &world.root->getRunnerTable()[0]);
    EXPECT_TRUE(view.hasBaserunners());
    world.root->release();
    EXPECT_EQ(view.findRunner(runner), nullptr);
    EXPECT_FALSE(view.hasBaserunners());
    EXPECT_FALSE(view.runnerSpeedOnBase(1).has_value());
    EXPECT_FALSE(view.catcherArm().has_value());
    EXPECT_FALSE(view.selectingColour(true).has_value());
}

} // namespace
} // namespace Vornak::dov
