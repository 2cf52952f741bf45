/*
 * Checks how lesson text turns into display markup, how the lessons are composed of pages, and how
 * the viewer plays them. The viewer starts a story, then reveals a line with each advance until
 * the page is full, turns to the next page, and refuses to advance once the last line is out.
 * Colour placeholders left by the markup step are filled in by the viewer, which recolours the
 * lines as the highlight moves on.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/screens/help/HelpStories.h"
#include "game/screens/help/StoryViewerModel.h"

using namespace Vornak::dov::help;

namespace {

// An invisible image one unit wide and 28 high, the same height as the glyphs, which keeps a line
// of plain text as tall as one with a button in it.
const std::string kSpacer = "[image-size='w:1 h:28'][image='Xbox360ControllerWidgets/Spacer']";

} // namespace

TEST(HelpStories, GlyphsAndKeysBecomeMarkupAndPlainLinesKeepTheirHeight)
{
    // A name in braces becomes a white glyph and a name in angle brackets a grey key in square
    // brackets. The opening bracket is escaped because a bare one would start a markup tag.
    // RESTORE_COLOR_TAG stands for the line's own colour, which is not known until the viewer
    // shows the line.
    EXPECT_EQ(expandLineMarkup("Aim: {ThumbStickL} <MOUSE>"),
              "Aim: [colour='FFFFFFFF'][image-size='w:28 h:28'][image='Xbox360ControllerWidgets/ThumbStickL']"
              "[colour='RESTORE_COLOR_TAG'] \\[[colour='FF888888']MOUSE[colour='RESTORE_COLOR_TAG']]");
    EXPECT_EQ(expandLineMarkup("{ShoulderLeft}{ButtonStart}"),
              "[colour='FFFFFFFF'][image-size='w:40 h:28'][image='Xbox360ControllerWidgets/ShoulderLeft']"
              "[colour='RESTORE_COLOR_TAG'][colour='FFFFFFFF'][image-size='w:63 h:28']"
              "[image='Xbox360ControllerWidgets/ButtonStart'][colour='RESTORE_COLOR_TAG']");
    EXPECT_EQ(expandLineMarkup("Foul bunts are always strikes!"), "Foul bunts are always strikes!" + kSpacer);
}

TEST(HelpStories, TheRoleSummariesAreMadeOfTheSingleLessonsPages)
{
    const auto& stories = helpStories();
    ASSERT_EQ(stories.size(), kStoryCount);
    struct Case {
        uint32_t mStory;
        std::vector<const char*> mTitles;
    };
    const Case cases[] = {
        {13, {"normal pitching (vs-cpu)", "power pitching (vs-cpu)", "versus pitching"}},
        {14, {"contact swing", "power swing", "bunting", "basestealing"}},
        {15, {"fielding", "throwing", "jumping and diving", "relays/cutoffs"}},
        {16, {"single baserunner", "all baserunners"}},
        {18, {"Substitutions"}},
    };
    for (const Case& c : cases) {
        // The page count is asserted first, because the loop below indexes the pages by the
        // expected titles.
        ASSERT_EQ(stories[c.mStory].mPages.size(), c.mTitles.size()) << c.mStory;
        for (size_t page = 0; page < c.mTitles.size(); ++page)
            EXPECT_EQ(stories[c.mStory].mPages[page].mTitle, c.mTitles[page]) << c.mStory;
    }
    const HelpLine& bunt = stories[5].mPages[0].mLines[0];
    EXPECT_EQ(bunt.mLabel, 6u);
    EXPECT_EQ(bunt.mPicture, "set:HelpSheet01 image:bunting_squared_around");
    EXPECT_TRUE(stories[5].mPages[0].mLines[2].mPicture.empty());
    EXPECT_FLOAT_EQ(bunt.mDelay_s, 600.0f);
}

TEST(StoryViewer, LinesShowOneANextTheNewestHighlightedNumberedOnlyWhenTheyPointAtAControl)
{
    // Power swing: numbered, numbered, unnumbered on the right stick, numbered without a control.
    StoryViewerModel viewer;
    viewer.start(helpStories()[4]);
    ASSERT_TRUE(viewer.advance());
    EXPECT_EQ(viewer.mTitle, "power swing");
    EXPECT_EQ(viewer.mPageNumber, "");
    EXPECT_EQ(viewer.mLines[0].rfind("[colour='FFFFCA37']1. Load (Gather power): hold [colour='FFFFFFFF']", 0), 0u);
    // No placeholder may reach the window: the viewer has replaced each one with the colour of the
    // line.
    EXPECT_EQ(viewer.mLines[0].find("RESTORE_COLOR_TAG"), std::string::npos);
    EXPECT_EQ(viewer.mLitLabel, 7u);
    EXPECT_EQ(viewer.mLabelNumber, "1");
    EXPECT_EQ(viewer.mPicture, "set:HelpSheet01 image:power_swing_meter");

    ASSERT_TRUE(viewer.advance());
    EXPECT_EQ(viewer.mLines[1].rfind("[colour='FFFFCA37']2. Swing", 0), 0u);
    // The earlier line is white again, glyph colours included.
    EXPECT_EQ(viewer.mLines[0].find("FFFFCA37"), std::string::npos);
    EXPECT_EQ(viewer.mLines[0].rfind("[colour='FFFFFFFF']1. Load", 0), 0u);

    // The third line lights label 2 but carries no number, so it is indented by three spaces and
    // the label's number is empty.
    ASSERT_TRUE(viewer.advance());
    EXPECT_EQ(viewer.mLines[2].rfind("[colour='FFFFCA37']   (alternate)", 0), 0u);
    EXPECT_EQ(viewer.mLitLabel, 2u);
    EXPECT_EQ(viewer.mLabelNumber, "");

    ASSERT_TRUE(viewer.advance());
    EXPECT_EQ(viewer.mLines[3], "[colour='FFFFCA37']   The closer the number is to 100, the more powerful the swing!" +
                                    std::string("[image-size='w:1 h:28'][image='Xbox360ControllerWidgets/Spacer']"));
    // With no control to point at, the line loses its number although its data has one. It is also
    // the last line of the only page, so the prompt reads "done" and a further advance returns
    // false.
    EXPECT_EQ(viewer.mLitLabel, kNoLabel);
    EXPECT_STREQ(viewer.nextLabel(), "done");
    EXPECT_FALSE(viewer.advance());
}

TEST(StoryViewer, PagesCountAndBackStartsThePreviousPageAgain)
{
    StoryViewerModel viewer;
    viewer.start(helpStories()[16]);
    ASSERT_TRUE(viewer.advance());
    EXPECT_EQ(viewer.mPageNumber, "1/2");
    EXPECT_FALSE(viewer.back());
    // Counting starts at 1 because the first line is already out. Four more advances complete the
    // five lines, and the one after them turns the page.
    for (int line = 1; line < 5; ++line)
        ASSERT_TRUE(viewer.advance());
    EXPECT_STREQ(viewer.nextLabel(), "next");
    ASSERT_TRUE(viewer.advance());
    EXPECT_EQ(viewer.mTitle, "all baserunners");
    EXPECT_EQ(viewer.mPageNumber, "2/2");
    EXPECT_EQ(viewer.mLines[1], "");
    EXPECT_EQ(viewer.mLines[0].rfind("[colour='FFFFCA37']1. Advance all", 0), 0u);

    // Back drops the second page and restarts the first at its opening line, not at the fifth line
    // where it was left, so the pages started go back to 1 and line two is empty.
    ASSERT_TRUE(viewer.back());
    EXPECT_EQ(viewer.mTitle, "single baserunner");
    EXPECT_EQ(viewer.mPageNumber, "1/2");
    EXPECT_EQ(viewer.getPagesStarted(), 1u);
    EXPECT_EQ(viewer.mLines[0].rfind("[colour='FFFFCA37']1. select runner", 0), 0u);
    EXPECT_EQ(viewer.mLines[1], "");
}
