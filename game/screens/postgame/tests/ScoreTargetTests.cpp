// The score a player chases: the best score kept, the last listed target above it, "highscore" once
// every target is passed; the HUD's read-out, which follows the scores only while its display
// shows; and the star-point widget, which shows nothing but its caption until fed.
#include <gtest/gtest.h>

#include "game/gui/Window.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/screens/postgame/ScoreTarget.h"

namespace Vornak::dov {
namespace {

// Feeds scores to the target tracker alone, then to the two displays built on it, and reads back
// the targets and label texts. The tracker remembers its best score between updates, so the order
// of the calls matters in these tests. Both displays need their windows bound before they can show
// anything, and each then adds its own gate: the read-out looks at its display's visibility, the
// widget waits for the score feed.
TEST(ScoreTarget, TheTargetIsTheLastListedAboveTheBestScoreOrTheHighscore)
{
    ScoreTarget target({{5000, "legend"}, {2500, "star"}, {1000, "pro"}});
    // The steps share one tracker, so each best score builds on the rows before it. At 0 all three
    // targets lie above and the last listed, 1000, is chosen. A target must be strictly above the
    // best: reaching exactly 2500 moves on to 5000. Past the whole list, the value is the best
    // score itself.
    const struct {
        int64_t score;
        int64_t best;
        const char* name;
        int64_t value;
    } steps[] = {
        {0, 0, "pro", 1000},
        {1200, 1200, "star", 2500},
        // A lower score keeps the best.
        {300, 1200, "star", 2500},
        {2500, 2500, "legend", 5000},
        {7000, 7000, "highscore", 7000},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.score);
        target.update(step.score);
        EXPECT_EQ(target.getCurrent(), step.score);
        EXPECT_EQ(target.getBest(), step.best);
        EXPECT_EQ(target.targetName(), step.name);
        EXPECT_EQ(target.targetValue(), step.value);
    }
}

TEST(ScoreTargetReadout, OnlyWhileTheScoreDisplayShowsAScoreMovesTheTrackerAndItsLabels)
{
    using Testing::window;
    Testing::MenuTestHost host;
    Testing::MenuLayout menu{window("MenuTests/Panel", "ScoreContainer", "{{0,0},{0,0},{0,100},{0,20}}") +
                             window("MenuTests/Panel", "Name", "{{0,0},{0,20},{0,100},{0,40}}") +
                             window("MenuTests/Panel", "Value", "{{0,0},{0,40},{0,100},{0,60}}")};
    Gui::Layout& layout = menu.layout();
    Gui::Window* display = layout.getWindow("Menu/ScoreContainer");
    ScoreTargetReadout readout;
    readout.mTarget = ScoreTarget({{2000, "star"}, {1000, "pro"}});
    // Without a display nothing is active.
    EXPECT_FALSE(readout.update(500));
    readout.bind(display, layout.getWindow("Menu/Name"), layout.getWindow("Menu/Value"));
    // A hidden display drops the score altogether: the best stays 0 and the name label stays
    // empty.
    display->setVisibility(false);
    EXPECT_FALSE(readout.update(1500));
    EXPECT_EQ(readout.mTarget.getBest(), 0);
    EXPECT_STREQ(layout.getWindow("Menu/Name")->getText(), "");
    display->setVisibility(true);
    // The same 1500 now counts, which shows that the earlier call was not kept for later. It
    // passes 1000, so the 2000 target is next.
    EXPECT_TRUE(readout.update(1500));
    EXPECT_EQ(readout.mTarget.getBest(), 1500);
    EXPECT_STREQ(layout.getWindow("Menu/Name")->getText(), "star");
    EXPECT_STREQ(layout.getWindow("Menu/Value")->getText(), "2,000");
    // With 2000 passed no target is left, so the value label shows the new best.
    EXPECT_TRUE(readout.update(2500));
    EXPECT_STREQ(layout.getWindow("Menu/Name")->getText(), "highscore");
    EXPECT_STREQ(layout.getWindow("Menu/Value")->getText(), "2,500");
}

TEST(StarPointScoreWidget, OnceFedItShowsTheChosenScoreGroupedWithItsTarget)
{
    using Testing::window;
    Testing::MenuTestHost host;
    Testing::MenuLayout menu{window("MenuTests/Panel", "Name", "{{0,0},{0,0},{0,100},{0,20}}") +
                             window("MenuTests/Panel", "Best", "{{0,0},{0,20},{0,100},{0,40}}") +
                             window("MenuTests/Panel", "Score", "{{0,0},{0,40},{0,100},{0,60}}") +
                             window("MenuTests/Panel", "Caption", "{{0,0},{0,60},{0,100},{0,80}}")};
    Gui::Layout& layout = menu.layout();
    StarPointScoreWidget widget;
    // The single target lies between the two scores set below, so one choice leaves it ahead and
    // the other passes it.
    widget.mTarget = ScoreTarget({{10000, "pro"}});
    widget.bind(layout.getWindow("Menu/Name"), layout.getWindow("Menu/Best"), layout.getWindow("Menu/Score"),
                layout.getWindow("Menu/Caption"), "STAR POINTS");
    widget.setScores(1234, 56789);
    // The scores are already set, but a refresh before the feed is ready fills in only the
    // caption.
    widget.refresh();
    EXPECT_STREQ(layout.getWindow("Menu/Caption")->getText(), "STAR POINTS");
    EXPECT_STREQ(layout.getWindow("Menu/Score")->getText(), "");
    // False picks the first score, 1234, which is still below 10000.
    widget.onScoreFeedReady(false);
    EXPECT_STREQ(layout.getWindow("Menu/Name")->getText(), "pro");
    EXPECT_STREQ(layout.getWindow("Menu/Score")->getText(), "1,234");
    // True picks the second score, 56789; it beats the only target, so the name turns to the
    // highscore and the best label shows the same number.
    widget.onScoreFeedReady(true);
    EXPECT_STREQ(layout.getWindow("Menu/Name")->getText(), "highscore");
    EXPECT_STREQ(layout.getWindow("Menu/Best")->getText(), "56,789");
    EXPECT_STREQ(layout.getWindow("Menu/Score")->getText(), "56,789");
}

} // namespace
} // namespace Vornak::dov
