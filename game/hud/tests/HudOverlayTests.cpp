// The HUD overlay over posted match events and a stepped clock: the play cycle (the intro on a
// new at-bat and after a ball in play, the containers shown and hidden), the side rule and its
// override, substitutions, the two full-screen transitions, hiding on pause, the entity the match
// makes, and the HUD running on through a missing story, a missing window and an unknown
// transition.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ActivateableComponent.h"
#include "game/gui/GuiComponent.h"
#include "game/hud/testsupport/HudTestWorld.h"
#include "game/input/InputComponent.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/presentation/CameraCut.h"
#include "game/sql/DbComponent.h"

namespace Vornak::dov {
namespace {

using Testing::HudTestWorld;
using Side = HudOverlay::Side;

bool introPlaying(HudTestWorld& world, const char* name) { return world.story(name)->isActive(); }

TEST(HudOverlay, TheFirstPlayRunsTheIntroAndAPlayAfterAPitchWithoutABattedBallDoesNot)
{
    HudTestWorld world;
    ASSERT_NE(world.root, nullptr);
    // An override of false means the right side, which fixes the story's name for the whole test
    // whatever the teams' flags say.
    world.hud.setSideOverride(false);
    // The layout is hidden first so that finding it shown later proves that the play's start shows
    // it.
    world.entity().layout(HudOverlay::kHudLayout)->hide();
    EXPECT_TRUE(world.hud.isNewAtBat());
    world.post(PlayStarted());
    EXPECT_TRUE(introPlaying(world, "HUDIntroRight"));
    EXPECT_FALSE(world.hud.isNewAtBat());
    EXPECT_TRUE(world.shown(HudOverlay::kHudLayout));
    EXPECT_TRUE(world.visible("InGameHUD/MainContainer"));
    EXPECT_TRUE(world.visible("InGameHUD/Baserunning"));
    // A full second lets the story run out. Otherwise the next check could see the old run still
    // active and take it for a new one.
    world.step(1.0f);
    EXPECT_FALSE(introPlaying(world, "HUDIntroRight"));

    // The first play has used up the new at-bat and no ball was hit since, so nothing asks for the
    // intro here.
    world.post(PlayStarted());
    EXPECT_FALSE(introPlaying(world, "HUDIntroRight"));

    // A batted ball plays its story and brings the intro back at the next play.
    world.post(BallHit(false));
    EXPECT_TRUE(introPlaying(world, "HUDBallHitRight"));
    EXPECT_TRUE(world.hud.isBallInPlay());
    world.step(1.0f);
    // This play's start does two things with the ball in play: it runs the intro because of it and
    // then clears it, so a further play without a hit would not run the intro again.
    world.post(PlayStarted());
    EXPECT_TRUE(introPlaying(world, "HUDIntroRight"));
    EXPECT_FALSE(world.hud.isBallInPlay());
    world.step(1.0f);

    // The at-bat alone must bring the intro back, as the ball in play was already cleared by the
    // play before it.
    world.post(AtBatStarting(PlayerKey{}));
    world.post(PlayStarted());
    EXPECT_TRUE(introPlaying(world, "HUDIntroRight"));
}

TEST(HudOverlay, AnInactiveEntityKeepsTheHudHiddenAtAPlaysStart)
{
    HudTestWorld world;
    ASSERT_NE(world.root, nullptr);
    world.entity().layout(HudOverlay::kHudLayout)->hide();
    // The deactivation is asserted, since with an entity still active the hidden layout below
    // would say nothing about the rule.
    ASSERT_EQ(world.entity().activateable().deactivate(), Plinth::PE_OK);
    world.post(PlayStarted());
    EXPECT_FALSE(world.shown(HudOverlay::kHudLayout));
}

TEST(HudOverlay, TheSideFollowsTheOverrideElseTheBatterOrThePitcherByWhoIsHuman)
{
    struct Case {
        bool humanPitches;
        bool humanBats;
        bool battingFlag;
        bool pitchingFlag;
        Side side;
    };
    // With both sides human or neither, the batting flag decides, and true means left. With only
    // the pitcher human the pitching flag decides, so the fourth case is right although its
    // batting flag is true.
    const Case cases[] = {
        {false, false, true, false, Side::Left},  {false, false, false, true, Side::Right},
        {true, true, true, false, Side::Left},    {true, false, true, false, Side::Right},
        {true, false, false, true, Side::Left},
    };
    HudTestWorld world;
    ASSERT_NE(world.root, nullptr);
    GameStateTeams& teams = world.root->getTeams();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.humanPitches << c.humanBats << c.battingFlag << c.pitchingFlag);
        // A user of 0 stands for a side without a human and any other number for one with a human.
        // The teams are held by reference, so the HUD sees each case's values at once.
        teams.mSlots[uint32_t(UserRole::Pitching)].mUser = c.humanPitches ? 2 : 0;
        teams.mSlots[uint32_t(UserRole::Batting)].mUser = c.humanBats ? 3 : 0;
        teams.mBattingHandFlag = c.battingFlag;
        teams.mPitchingHandFlag = c.pitchingFlag;
        EXPECT_EQ(world.hud.computeSide(), c.side);
        // Both override values are tried on every case, so at least one of them contradicts the
        // side that the flags give and has to win over it.
        for (const bool value : {false, true}) {
            world.hud.setSideOverride(value);
            EXPECT_EQ(world.hud.computeSide(), value ? Side::Left : Side::Right);
        }
        // All cases share one world, so an override left in place would decide the next case
        // instead of its flags.
        world.hud.clearSideOverride();
    }
}

TEST(HudOverlay, ACinematicHidesTheContainersUntilThePlayStarts)
{
    HudTestWorld world;
    ASSERT_NE(world.root, nullptr);
    // The play's start shows the containers first, so that the cinematic has something to hide.
    world.post(PlayStarted());
    world.post(CinematicStarting(2, false));
    EXPECT_FALSE(world.visible("InGameHUD/MainContainer"));
    EXPECT_FALSE(world.visible("InGameHUD/Baserunning"));
    world.post(PlayStarted());
    EXPECT_TRUE(world.visible("InGameHUD/MainContainer"));
}

TEST(HudOverlay, OnlyASubstitutionThatAppliesNowReplaysTheIntro)
{
    HudTestWorld world;
    ASSERT_NE(world.root, nullptr);
    // An override of true selects the left intro, and the last check makes sure that the right one
    // was not started beside it.
    world.hud.setSideOverride(true);
    world.post(PlayStarted());
    // The first play's intro has to end here, or the substitution that does not apply yet would
    // seem to have started it.
    world.step(1.0f);
    world.post(SubstitutionMade(0, 0, SubstitutionChange{}, false));
    EXPECT_FALSE(introPlaying(world, "HUDIntroLeft"));
    world.post(SubstitutionMade(0, 0, SubstitutionChange{}, true));
    EXPECT_TRUE(introPlaying(world, "HUDIntroLeft"));
    EXPECT_FALSE(introPlaying(world, "HUDIntroRight"));
}

TEST(HudOverlay, APitchStoresItsReleaseSpeed)
{
    HudTestWorld world;
    ASSERT_NE(world.root, nullptr);
    // Only x, y and z count: 3, 0 and 4 give a length of 5. With the 9 in w included it would be
    // about 10.3.
    world.post(BallPitched(Vector4(3.0f, 0.0f, 4.0f, 9.0f)));
    EXPECT_FLOAT_EQ(world.hud.getPitchSpeed(), 5.0f);
}

TEST(HudOverlay, AwardsMoveTheScoreTargetOnlyWhileTheScoreDisplayShows)
{
    // The star points show their score display in a game against the computer.
    HudTestWorld world(Testing::kFrameHudWindows, Testing::kFrameHudStories, Testing::HudTestPlayers::OneOnTheHomeSide);
    ASSERT_NE(world.root, nullptr);
    // The at-bat brings up the star points' score display, without which the award after it would
    // not move the target.
    world.post(AtBatStarting(PlayerKey{}));
    // The target follows the award's second number, the total of 1500, and not the 100 points of
    // the award itself.
    world.post(PlayerScoreUpdated(StarPointAward{100, 1500, 1, "Patience"}));
    EXPECT_EQ(world.text("InGameHUD/ScoreTarget/Name"), ScoreTarget::kHighscore);
    EXPECT_EQ(world.text("InGameHUD/ScoreTarget/Value"), "1,500");
    // Hiding the container by hand leaves everything else as it was, so the ignored 1600 can only
    // be due to the display not showing.
    world.window("InGameHUD/ScoreContainer")->hide();
    world.post(PlayerScoreUpdated(StarPointAward{100, 1600, 1, "Patience"}));
    EXPECT_EQ(world.text("InGameHUD/ScoreTarget/Value"), "1,500");
    // The stored best is checked beside the text, because a stale label could hide a target that
    // had moved on.
    EXPECT_EQ(world.hud.getScoreTarget().mTarget.getBest(), 1500);
}

TEST(HudOverlay, ABlackTransitionShowsAtOnceAsksForTheCutHalfwayAndHidesAtItsEnd)
{
    HudTestWorld world;
    ASSERT_NE(world.root, nullptr);
    EXPECT_FALSE(world.shown(HudOverlay::kBlackLayout));
    EXPECT_FALSE(world.shown(HudOverlay::kSwipeLayout));
    // The request is read through a free function and not through the world, so one left pending
    // earlier is taken here. Otherwise the check before the halfway point could see it.
    takeCameraCutRequest();
    const float duration = 0.4f;
    world.post(ShowTransition(0, duration));
    EXPECT_TRUE(world.shown(HudOverlay::kBlackLayout));
    // Its timers join the clock at the next step and run from there.
    world.frame();
    // Half of 0.4 s is 0.2 s. The clock is stopped two frames before it, at about 0.167 s, and
    // then moved onto it, which brackets the cut; the same two steps bracket the hiding at 0.4 s.
    world.step(duration / 2.0f - 2.0f / 60.0f);
    EXPECT_FALSE(takeCameraCutRequest());
    world.step(2.0f / 60.0f);
    EXPECT_TRUE(takeCameraCutRequest());
    world.step(duration / 2.0f - 2.0f / 60.0f);
    EXPECT_TRUE(world.shown(HudOverlay::kBlackLayout));
    world.step(2.0f / 60.0f);
    EXPECT_FALSE(world.shown(HudOverlay::kBlackLayout));
    EXPECT_TRUE(world.sounds().empty());
}

TEST(HudOverlay, ASwipeSoundsShowsTheBattingTeamsLogoPlaysItsStoryOverTheDurationAndHides)
{
    HudTestWorld world;
    ASSERT_NE(world.root, nullptr);
    // The third number picks the logo: 7 for the visitors, who bat in the top half, and 3 for the
    // home side. They differ so that the wrong team's logo would be noticed.
    getMatchSetup().mAwayTeam->setTeam(0, 0, 7);
    getMatchSetup().mHomeTeam->setTeam(0, 0, 3);
    world.post(ShowTransition(1, 0.8f));
    EXPECT_EQ(world.sounds(), std::vector<int32_t>{HudOverlay::kSwipeSound});
    EXPECT_TRUE(world.shown(HudOverlay::kSwipeLayout));
    EXPECT_FALSE(world.shown(HudOverlay::kBlackLayout));
    EXPECT_EQ(world.property("SwipeTransition/TeamLogoContainer/TeamLogo", "Image"), "TeamLogos/7");
    EXPECT_TRUE(world.story("SwipeTransition")->isActive());
    world.frame();
    // After the frame in which the timer joins the clock, this stops one frame before the 0.8 s
    // are over, so the next single frame has to hide the swipe.
    world.step(0.8f - 1.0f / 60.0f);
    EXPECT_TRUE(world.shown(HudOverlay::kSwipeLayout));
    world.frame();
    EXPECT_FALSE(world.shown(HudOverlay::kSwipeLayout));
    // The bottom half makes the home side the batting team, and the logo is chosen anew when the
    // next swipe is posted.
    world.root->getSituation().mTopHalf = false;
    world.step(0.1f);
    world.post(ShowTransition(1, 0.8f));
    EXPECT_EQ(world.property("SwipeTransition/TeamLogoContainer/TeamLogo", "Image"), "TeamLogos/3");
}

TEST(HudOverlay, TheWholeHudHidesWhileTheGameIsPaused)
{
    HudTestWorld world;
    ASSERT_NE(world.root, nullptr);
    EXPECT_TRUE(world.entity().gui().mHideOnPause);
    world.post(PlayStarted());
    // The pause is made on the entity's GUI component directly. Resuming must bring the layout
    // back without another play's start.
    world.entity().gui().pause();
    EXPECT_FALSE(world.shown(HudOverlay::kHudLayout));
    world.entity().gui().resume();
    EXPECT_TRUE(world.shown(HudOverlay::kHudLayout));
}

// Bad input: what happens, and what is reported.
TEST(HudOverlay, TheHudRunsOnThroughAMissingStoryAMissingWindowAndAnUnknownTransition)
{
    // A null report means that nothing at all may be reported, while a given one has to appear at
    // least once, as the same name may be looked up repeatedly.
    struct Case {
        const char* name;
        std::vector<std::string> windows;
        std::vector<Testing::HudStory> stories;
        void (*post)(HudTestWorld&);
        const char* report;
    };
    // The shared list is copied without one entry, so the case lacks just this story and the other
    // cases keep the full set.
    std::vector<Testing::HudStory> withoutIntro;
    for (const Testing::HudStory& story : Testing::kFrameHudStories)
        if (std::string(story.mName) != "HUDIntroRight")
            withoutIntro.push_back(story);
    std::vector<std::string> withoutNotice;
    for (const std::string& path : Testing::kFrameHudWindows)
        if (path != "InGameHUD/NoticeLabel")
            withoutNotice.push_back(path);
    const Case cases[] = {
        {"a missing story", Testing::kFrameHudWindows, withoutIntro,
         [](HudTestWorld& w) {
             // The right side is forced because its intro is the story taken out. On the left side
             // the lookup would succeed and nothing would be reported.
             w.hud.setSideOverride(false);
             w.post(PlayStarted());
         },
         "Unable to find animation story 'HUDIntroRight'\n"},
        {"a missing window", withoutNotice, Testing::kFrameHudStories,
         [](HudTestWorld& w) {
             w.post(FoulBallRuled());
             // Three seconds take the notice through typing, its 1.25 s hold and being eaten, all
             // without a label to write to.
             w.step(3.0f);
         },
         "Window InGameHUD/NoticeLabel could not be found in layout"},
        {"transition kind 5", Testing::kFrameHudWindows, Testing::kFrameHudStories,
         [](HudTestWorld& w) {
             // Kinds 0 and 1 are the black and the swipe transition. Kind 5 shows neither layout
             // and reports nothing, and the step after it lets the duration pass in case something
             // was started.
             w.post(ShowTransition(5, 0.5f));
             EXPECT_FALSE(w.shown(HudOverlay::kBlackLayout));
             EXPECT_FALSE(w.shown(HudOverlay::kSwipeLayout));
             w.step(0.5f);
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HudTestWorld world(c.windows, c.stories);
        ASSERT_NE(world.root, nullptr);
        c.post(world);
        if (c.report)
            EXPECT_GE(world.reports.count(c.report), 1u) << world.reports.all();
        else
            EXPECT_EQ(world.reports.all(), "");
        // The play cycle goes on.
        world.entity().layout(HudOverlay::kHudLayout)->hide();
        world.post(PlayStarted());
        EXPECT_TRUE(world.shown(HudOverlay::kHudLayout));
    }
}

TEST(HudOverlay, TheMatchMakesTheHudsEntityWithItsComponentsActive)
{
    HudTestWorld world;
    ASSERT_NE(world.root, nullptr);
    HudOverlay* made = createHudOverlay();
    ASSERT_NE(made, nullptr);
    // The world has a HUD of its own, so finding one by name is not enough: it has to be the one
    // just made.
    EXPECT_EQ(Application::findLogicByEntityName<HudOverlay>(HudOverlay::kEntityName), made);
    const Plinth::PEntity* entity = entityOf(*made);
    ASSERT_NE(entity, nullptr);
    EXPECT_NE(Game::findComponent<Game::GuiComponent>(*entity), nullptr);
    EXPECT_NE(Game::findComponent<Game::InputComponent>(*entity), nullptr);
    EXPECT_NE(Game::findComponent<Game::DbComponent>(*entity), nullptr);
    const auto* activateable = Game::findComponent<Game::ActivateableComponent>(*entity);
    ASSERT_NE(activateable, nullptr);
    EXPECT_TRUE(activateable->mActiveOnAdd);
    EXPECT_TRUE(Game::findComponent<Game::GuiComponent>(*entity)->mHideOnPause);
    // The test made this HUD and so releases it itself, after the last use of the entity and its
    // components.
    made->release();
}

} // namespace
} // namespace Vornak::dov
