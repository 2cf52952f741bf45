// The line score's columns: numbered before the first pitch with the scheduled innings gold, the
// runs of each half-inning, the eleventh inning on the first column, and the cell being played;
// and the board's rows on a small layout.
#include <gtest/gtest.h>

#include "game/gui/Window.h"
#include "game/menus/testsupport/GameLooks.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/screens/postgame/LineScoreBoard.h"
#include "game/screens/testsupport/EgoControlLooks.h"

namespace Vornak::dov {
namespace {

TEST(LineScoreColumns, BeforeTheFirstPitchEveryColumnIsNumberedAndTheScheduledOnesAreGold)
{
    // The home side's runs come first, then the away side's, then the scheduled innings. Both
    // lists are empty here, as no half-inning has begun.
    const LineScoreColumns columns = lineScoreColumns({}, {}, 7);
    for (uint32_t column = 0; column < kLineScoreColumns; ++column) {
        EXPECT_EQ(columns.mHeaders[column], std::to_string(column + 1));
        EXPECT_EQ(columns.mAway[column], "");
        // Columns 0 to 6 stand for the seven scheduled innings. The later ones keep their numbers
        // but are not marked as shown.
        EXPECT_EQ(columns.mShown[column], column < 7) << column;
    }
    EXPECT_EQ(columns.mCurrentColumn, 0u);
    EXPECT_FALSE(columns.mCurrentIsAway);
}

TEST(LineScoreColumns, RunsFillTheirInningsAndTheEleventhInningTakesTheFirstColumn)
{
    // The top of the third is being played.
    const LineScoreColumns third = lineScoreColumns({0, 2}, {1, 0, 3}, 9);
    EXPECT_EQ(third.mAway[2], "3");
    EXPECT_EQ(third.mHome[1], "2");
    // A half-inning not yet played stays blank; "0" would claim that the side had batted without
    // scoring.
    EXPECT_EQ(third.mHome[2], "");
    // The current cell follows from the list lengths: away has three entries and home two, so away
    // is batting in the third, at index 2.
    EXPECT_EQ(third.mCurrentColumn, 2u);
    EXPECT_TRUE(third.mCurrentIsAway);

    const std::vector<uint32_t> away{0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 4};
    const std::vector<uint32_t> home{0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2};
    // Both lists hold 11 entries. The eleventh has index 10, past the last column, and wraps to
    // column 0, replacing the number and runs of the first inning, while column 1 still shows
    // inning 2. Column 9 is shown although only 9 innings were scheduled, because a tenth was
    // played. With equal lengths the home side is the one batting.
    const LineScoreColumns extra = lineScoreColumns(home, away, 9);
    EXPECT_EQ(extra.mHeaders[0], "11");
    EXPECT_EQ(extra.mAway[0], "4");
    EXPECT_EQ(extra.mHome[0], "2");
    EXPECT_EQ(extra.mHeaders[1], "2");
    EXPECT_EQ(extra.mHeaders[9], "10");
    EXPECT_TRUE(extra.mShown[9]);
    EXPECT_EQ(extra.mCurrentColumn, 0u);
    EXPECT_FALSE(extra.mCurrentIsAway);
}

TEST(LineScoreBoard, ARowShowsTheNameLiterallyItsOneUserCentredAndTheRunsAndNoLabelWindowsLeaveThemOff)
{
    using dov::Testing::window;
    const std::string prefix = "Menu/Box";
    std::string boxes;
    for (const char* side : {"Home", "Away"}) {
        const std::string name = side;
        boxes += window("MenuTests/Panel", name + "_Team", "{{0,0},{0.2,0},{0,200},{0.4,0}}") +
                 window("MenuTests/Panel", name + "_Total", "{{0,900},{0,0},{0,950},{0,40}}");
        // Only the home side gets label windows, so the board is tested both with and without them
        // in one layout.
        if (name == "Home")
            boxes += window("EgoTests/PlayerLabel", name + "_EgoControl_1", "{{0,220},{0,0},{0,320},{0.1,0}}") +
                     window("EgoTests/PlayerLabel", name + "_EgoControl_2", "{{0,220},{0.5,0},{0,320},{0.6,0}}");
    }
    for (uint32_t column = 1; column <= kLineScoreColumns; ++column)
        boxes += window("Harvo/CentredLabel", std::to_string(column), "{{0,0},{0,0},{0,10},{0,10}}") +
                 window("MenuTests/Panel", "Away_Score_" + std::to_string(column), "{{0,0},{0,0},{0,10},{0,10}}") +
                 window("MenuTests/Panel", "Home_Score_" + std::to_string(column), "{{0,0},{0,0},{0,10},{0,10}}");
    dov::Testing::MenuTestHost host;
    dov::Testing::EgoControlLooks looks;
    dov::Testing::loadGameLooks({"Harvo/CentredLabel"});
    dov::Testing::MenuLayout menu{window("DefaultWindow", "Box", "{{0,0},{0,0},{0,1000},{0,200}}", boxes)};
    LineScoreBoard board;
    board.setup(menu.layout(), prefix.c_str());
    EXPECT_TRUE(board.mHome.mHasLabels);
    EXPECT_FALSE(board.mAway.mHasLabels);

    CEGUI::URect base;
    // Read before fillRow, which moves the label, so that the horizontal position can be compared
    // afterwards.
    board.mHome.mLabels[0].mLabelWindow->getArea(base);
    MatchTeam team;
    // The only user sits in slot 1, not slot 0, yet must appear in the first label: labels are
    // handed out to users in turn, not matched to slot numbers.
    team.mSlots[1].mUser = 7;
    board.fillRow(board.mHome, "[b]Bats", &team, 12);
    // A row without label windows can be filled without a team.
    board.fillRow(board.mAway, "Owls", nullptr, 3);
    EXPECT_STREQ(board.mHome.mTeam->getText(), "\\[b]Bats");
    EXPECT_STREQ(board.mHome.mTotal->getText(), "12");
    EXPECT_STREQ(board.mAway.mTotal->getText(), "3");
    // The label points at the team's own slot, not at a copy, so the team has to outlive any use
    // of that pointer.
    EXPECT_EQ(board.mHome.mLabels[0].mSlot, &team.mSlots[1]);
    EXPECT_TRUE(board.mHome.mLabels[0].mLabelWindow->getWindow()->isVisible());
    EXPECT_FALSE(board.mHome.mLabels[1].mLabelWindow->getWindow()->isVisible());
    CEGUI::URect area;
    board.mHome.mLabels[0].mLabelWindow->getArea(area);
    // The team's box runs from 0.2 to 0.4 of the height and the label is 0.1 high, so centring
    // puts its top at 0.2 + (0.2 - 0.1) / 2 = 0.25. In the layout it started at 0.
    EXPECT_FLOAT_EQ(area.d_min.d_y.d_scale, 0.2f + (0.2f - 0.1f) / 2.0f);
    EXPECT_EQ(area.d_min.d_x, base.d_min.d_x);
    // The row is too low for the label's large name.
    CEGUI::String font;
    board.mHome.mLabels[0].mLabelWindow->getProperty(font, "PlayerLabelFont");
    EXPECT_EQ(font, CEGUI::String(LineScoreBoard::kLabelNameFont));

    Gui::Window* current = nullptr;
    // Home has one entry and away two, so away is batting in the second inning. Its cell, index 1,
    // shows the 2 runs and is handed back through the last argument.
    board.fillInnings({1}, {0, 2}, 9, &current);
    EXPECT_STREQ(board.mAwayCells[1]->getText(), "2");
    EXPECT_EQ(current, board.mAwayCells[1]);
}

} // namespace
} // namespace Vornak::dov
