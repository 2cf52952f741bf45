// The HUD's star points over the HUD test world's layout: a member made there for the viewer of
// each case, its story stepped with the world's frames and its timers on the world's clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/gui/Window.h"
#include "game/hud/starpoints/HudStarPoints.h"
#include "game/hud/testsupport/HudTestWorld.h"
#include "game/match/setup/MatchSetup.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/screens/shared/session/SlotUsers.h"

namespace Vornak::dov {
namespace {

// The world's star-point story lasts this long.
constexpr float kBarStory_s = 2.0f;

// One case's fixture: the default world with its HUD windows and timed stories, and a star-points
// member built directly on them, so the tests call its handlers themselves instead of posting
// events.
struct StarPointsRig {
    explicit StarPointsRig(const StarPointsViewer& viewer)
        : starPoints(std::make_unique<HudStarPoints>(*world.hud.getHudLayout(), *world.story(HudStarPoints::kStory),
                                                     world.entity().simulation(), viewer))
    {
    }

    std::string text(const char* name) { return world.text(name); }
    bool shown(const char* name) { return world.visible(name); }
    // Frames until `seconds` have passed.
    void run(float seconds)
    {
        // Adding 0.5 rounds to the nearest whole frame, so a quotient that falls just short of a
        // whole number does not lose a frame.
        for (int frame = int(seconds / Testing::kFrame_s + 0.5f); frame > 0; --frame)
            world.frame();
    }

    // Must stay declared before starPoints: the constructor reads the world's layout, story and
    // simulation, and reverse destruction removes the member while these still exist.
    Testing::HudTestWorld world;
    std::unique_ptr<HudStarPoints> starPoints;
};

// `points` is what the bar shows, while `total` is the account score after the award, so
// successive totals must add up: 1100, then 1100 + 250 = 1350, then 1390.
PlayerScoreUpdated award(int32_t points, int32_t total, int32_t multiplier, const char* name)
{
    return PlayerScoreUpdated(StarPointAward{points, total, multiplier, name});
}

TEST(HudStarPoints, ThreeAwardsInOneFrameShowOneAfterAnother)
{
    // The bracket in the name would open a CEGUI markup tag, so the windows must hold it with a
    // backslash before it. Only the bottom name carries the ego level.
    StarPointsRig rig({.mAgainstComputer = true, .mName = "Ann [b]", .mEgoLevel = 12});
    EXPECT_EQ(rig.text(HudStarPoints::kBottomName), "Ann \\[b] (ego 12)");
    EXPECT_EQ(rig.text(HudStarPoints::kTopName), "Ann \\[b]");
    EXPECT_EQ(rig.text(HudStarPoints::kTopScore), "0");
    EXPECT_FLOAT_EQ(rig.world.window(HudStarPoints::kPointsContainer)->alpha(), 0.0f);

    // No frame runs between the three calls. The first award fills the bar's texts at once and the
    // other two queue, hence two waiting.
    rig.starPoints->onPlayerScoreUpdated(award(100, 1100, 2, "Base hit"));
    rig.starPoints->onPlayerScoreUpdated(award(250, 1350, 3, "Double"));
    rig.starPoints->onPlayerScoreUpdated(award(40, 1390, 1, "Walk"));
    EXPECT_EQ(rig.starPoints->getWaitingAwards(), 2u);
    EXPECT_EQ(rig.text(HudStarPoints::kBarDescription), "Base hit");
    EXPECT_EQ(rig.text(HudStarPoints::kBarMultiplier), "x2");
    EXPECT_EQ(rig.text(HudStarPoints::kBarScore), "100");

    Gui::AnimationStoryInstance* story = rig.world.story(HudStarPoints::kStory);
    // The first of the burst waits before its bar plays.
    rig.run(0.55f);
    // The start is bracketed between 0.55 s and 0.65 s, so the story begins at about 0.6 s and
    // ends at about 2.6 s.
    EXPECT_FALSE(story->isActive());
    rig.run(0.1f);
    EXPECT_TRUE(story->isActive());
    // The user's counter counts the first award's account score up.
    rig.run(1.5f);
    // At 2.15 s the counters have reached the first award's own total, not the burst's final
    // 1,390, though its bar is still up.
    EXPECT_EQ(rig.text(HudStarPoints::kBottomScore), "1,100");
    EXPECT_EQ(rig.text(HudStarPoints::kTopScore), "1,100");
    EXPECT_EQ(rig.text(HudStarPoints::kBarDescription), "Base hit");

    // The second follows the first's story at once, the third the second's.
    rig.run(0.5f);
    // Now 2.65 s, just past the first story's end. The second bar then runs from about 2.6 s to
    // 4.6 s: 4.45 s still reads "Double" and 4.65 s reads "Walk". Another lead-in wait would leave
    // "Double" up at the last check.
    EXPECT_EQ(rig.text(HudStarPoints::kBarDescription), "Double");
    EXPECT_EQ(rig.text(HudStarPoints::kBarMultiplier), "x3");
    EXPECT_EQ(rig.starPoints->getWaitingAwards(), 1u);
    rig.run(kBarStory_s - 0.2f);
    EXPECT_EQ(rig.text(HudStarPoints::kBarDescription), "Double");
    rig.run(0.2f);
    EXPECT_EQ(rig.text(HudStarPoints::kBarDescription), "Walk");
    EXPECT_EQ(rig.text(HudStarPoints::kBarScore), "40");
    rig.run(kBarStory_s + 0.5f);
    EXPECT_FALSE(rig.starPoints->isShowingAward());
    EXPECT_EQ(rig.text(HudStarPoints::kBottomScore), "1,390");
    EXPECT_EQ(rig.text(HudStarPoints::kTopScore), "1,390");

    // A later award starts a new burst; one that comes while it shows follows it at once.
    rig.starPoints->onPlayerScoreUpdated(award(10, 1400, 1, "Single"));
    // The queue ran empty, so the lead-in wait applies again: inactive at 0.3 s, active at 0.7 s.
    rig.run(0.3f);
    EXPECT_FALSE(story->isActive());
    rig.run(0.4f);
    EXPECT_TRUE(story->isActive());
    rig.starPoints->onPlayerScoreUpdated(award(5, 1405, 1, "Steal"));
    rig.run(kBarStory_s - 0.2f);
    EXPECT_EQ(rig.text(HudStarPoints::kBarDescription), "Single");
    rig.run(0.2f);
    EXPECT_EQ(rig.text(HudStarPoints::kBarDescription), "Steal");
    // The same story instance has to be playing again for the second award, not merely have its
    // texts changed.
    EXPECT_TRUE(story->isActive());
}

TEST(HudStarPoints, TheContainersFollowTheAtBatsOnlyInAGameAgainstTheComputer)
{
    const char* containers[] = {HudStarPoints::kPointsContainer, HudStarPoints::kScoreContainer,
                                HudStarPoints::kTopScoreContainer};
    for (const bool againstComputer : {true, false}) {
        StarPointsRig rig({.mAgainstComputer = againstComputer, .mName = "Ann", .mEgoLevel = 15});
        // Each pass has its own rig, so no visibility or text carries over from the other kind of
        // game.
        rig.starPoints->onCinematicStarting(CinematicStarting(int32_t(CinematicKind::GameStart), false));
        rig.starPoints->onAtBatStarting(AtBatStarting(PlayerKey{}));
        for (const char* container : containers)
            EXPECT_EQ(rig.shown(container), againstComputer) << container;
        // A home run's cinematic comes in the middle of play and must leave the containers as the
        // at-bat set them.
        rig.starPoints->onCinematicStarting(CinematicStarting(int32_t(CinematicKind::HomeRun), true));
        for (const char* container : containers)
            EXPECT_EQ(rig.shown(container), againstComputer) << container;
        for (const CinematicKind kind : {CinematicKind::HalfInningStart, CinematicKind::GameEnd}) {
            // Shows the containers again before each cinematic; otherwise the second kind would
            // pass merely because the first had hidden them.
            rig.starPoints->onAtBatStarting(AtBatStarting(PlayerKey{}));
            rig.starPoints->onCinematicStarting(CinematicStarting(int32_t(kind), false));
            for (const char* container : containers)
                EXPECT_FALSE(rig.shown(container)) << container;
        }
        // With humans on both sides awards are not shown.
        rig.starPoints->onPlayerScoreUpdated(award(100, 1100, 2, "Base hit"));
        // One second is past the lead-in wait and well before the bar's end, so an accepted award
        // is still showing.
        rig.run(1.0f);
        EXPECT_EQ(rig.starPoints->isShowingAward(), againstComputer);
        EXPECT_EQ(rig.text(HudStarPoints::kBarDescription), againstComputer ? "Base hit" : "");
        EXPECT_EQ(rig.text(HudStarPoints::kBottomName), againstComputer ? "Ann (ego 15)" : "");
    }
}

TEST(HudStarPoints, TheViewerIsTheFirstLocalPlayerWithHisLowestEgo)
{
    Testing::MenuTestHost host;
    Input::InputOwner& pad = host.addUser(1);
    pad.mName.set("Pad Player");
    // One side with a user counts as against the computer, and both sides only in a season game.
    const struct {
        bool homeUser;
        bool awayUser;
        bool seasonGame;
        bool againstComputer;
    } cases[] = {
        {false, false, false, false}, {true, false, false, true}, {false, true, false, true},
        {true, true, false, false},   {true, true, true, true},
    };
    for (const auto& c : cases) {
        resetMatchSetup();
        MatchSetup& setup = getMatchSetup();
        // The away side claims first, yet the home side's ego is expected when both are taken, so
        // side order decides and not claim order. The same pad holds both sides, so only the ego
        // tells them apart. The lowest values, 22 and 12, stand second in their lists, so taking
        // the first would fail.
        if (c.awayUser)
            setup.side(1)->claimUserSlot(slotUserWord(&pad), Egos{40, 22, 35, 60});
        if (c.homeUser)
            setup.side(0)->claimUserSlot(slotUserWord(&pad), Egos{30, 12, 40, 50});
        const StarPointsViewer viewer = starPointsViewerOf(setup, c.seasonGame);
        EXPECT_EQ(viewer.mAgainstComputer, c.againstComputer) << c.homeUser << c.awayUser << c.seasonGame;
        EXPECT_EQ(viewer.mName, c.homeUser || c.awayUser ? "Pad Player" : "");
        EXPECT_EQ(viewer.mEgoLevel, c.homeUser ? 12 : c.awayUser ? 22 : 0);
    }
    // The setup is shared by the whole process, so the last case's claims must not reach later
    // tests.
    resetMatchSetup();
}

} // namespace
} // namespace Vornak::dov
