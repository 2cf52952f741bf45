// The team-advancement lists over CEGUI's null renderer: the staff and player fills, the cursor's
// modes and edges, the pointer, the marks of one staff member's slots and the assign preview.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include <CEGUI/CEGUI.h>

#include "game/gui/Window.h"
#include "game/menus/lists/ListCells.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/screens/advancement/GridFilters.h"
#include "game/screens/advancement/HighlightedRows.h"
#include "game/screens/advancement/TeamAdvancementStaffViewGrids.h"
#include "game/screens/advancement/TeamAvancementPlayerViewGrid.h"
#include "game/season/advancement/ModifierSystem.h"

namespace Vornak::dov {
namespace {

using Testing::window;

// The two colours differ so that a test can tell from a cell's selection colour whether it was
// marked as part of a row or as the cell itself.
const CEGUI::Colour kRowColour(0.0f, 0.0f, 1.0f, 0.5f);
const CEGUI::Colour kCellColour(1.0f, 1.0f, 0.0f, 0.5f);

// Sets only what the lists read for the icon and the category. The effects keep their defaults,
// which the expected qualities below count as 0.
ModifierRank makeRank(int32_t id, int32_t category, int32_t rank, const char* icon)
{
    ModifierRank made;
    made.mModifierRankID = id;
    made.mCategoryID = category;
    made.mRank = rank;
    made.mIconName = icon;
    return made;
}

// Without a rank the slot is an empty one of its category; the staff ID ties a filled slot to the
// member who gave the modifier.
ModifierSlot makeSlot(int32_t category, const ModifierRank* rank = nullptr, int32_t staffID = 0)
{
    ModifierSlot slot;
    slot.mModifiersCategoryID = category;
    slot.mEffect.mRank = rank;
    slot.mEffect.mStaffID = staffID;
    return slot;
}

// Holds one list with its two arrow buttons, a lineup and two ranks. The grids are made in the
// tests and keep pointers to this data, so it must outlive them, which a fixture member does.
class TeamAdvancementGridTest : public ::testing::Test {
protected:
    TeamAdvancementGridTest()
    {
        // The body runs after mHost and mMenu are built, so what they start is up when the
        // singleton is fetched. The check is needed because CEGUI's create() throws when the name
        // is already taken.
        CEGUI::ImageManager& images = CEGUI::ImageManager::getSingleton();
        if (!images.isDefined("Fences/GenericBrush"))
            images.create("BasicImage", "Fences/GenericBrush");
        // The tests count rows and index entries from 0, so the lineup has to start empty.
        mLineup.getEntries().clear();
    }

    GridSetup setup()
    {
        // The paths begin with "Menu/", the root under which the test layout puts its windows.
        return {&mMenu.layout(), "Menu/Grid", "Menu/Up", "Menu/Down", kRowColour, kCellColour};
    }
    // Uses the position as both the primary and the current one; a test that needs a secondary
    // position sets it afterwards.
    LineupEntry& addPlayer(int32_t id, const char* first, const char* last, int32_t position, int32_t order)
    {
        LineupEntry& player = mLineup.getEntries().emplace_back();
        player.mPlayerID = id;
        player.mFirstName = first;
        player.mLastName = last;
        player.mPrimaryPositionID = position;
        player.mPosition = position;
        player.mBattingOrder = order;
        return player;
    }
    // Makes a member whose quality is given by the effect alone: a copy of the rank carries it in
    // its first effect, and the rank itself adds 0. The seed at which he was listed gives the time
    // column, so 5 seen from seed 9 shows "4".
    StaffMemberForHireRef candidate(int32_t id, float effect, uint32_t listedAt, const ModifierRank* rank)
    {
        StaffMemberForHireRef member(new StaffMemberForHire);
        member->mID = id;
        member->mFirstName = "Ann" + std::to_string(id);
        member->mLastName = "Lee";
        member->mContractLength = 4;
        member->mSeed = listedAt;
        // A copy, so that the effect set on it does not change the shared glove or drill.
        ModifierRank& shelved = mRanks.emplace_back(*rank);
        shelved.mEffects[0] = effect;
        // The null third rank stands for a missing modifier, whose cell shows an empty image.
        member->mRanks = {&shelved, rank, nullptr};
        return member;
    }
    CEGUI::MultiColumnList& list(TeamAdvancementGridBase& grid) { return *grid.getList(); }
    // Gives "(none)" for a cell without an item, which keeps it apart from an item with empty
    // text. The row and column must exist, as CEGUI throws for a reference outside the list.
    static std::string text(TeamAdvancementGridBase& grid, uint32_t row, uint32_t column)
    {
        const CEGUI::ListboxItem* item = grid.getList()->getItemAtGridReference(CEGUI::MCLGridRef(row, column));
        return item ? item->getText().c_str() : "(none)";
    }

    // Declared first so that it is destroyed last, after the menu's windows.
    Testing::MenuTestHost mHost;
    // The areas are pure pixel offsets: the list is 800 by 300, and the arrows stand to its right,
    // level with its top and bottom edges.
    Testing::MenuLayout mMenu{window("MenuTests/List", "Grid", "{{0,100},{0,100},{0,900},{0,400}}") +
                              window("MenuTests/Button", "Up", "{{0,950},{0,100},{0,990},{0,140}}") +
                              window("MenuTests/Button", "Down", "{{0,950},{0,360},{0,990},{0,400}}")};
    Lineup mLineup;
    // A deque, because members keep pointers to these ranks and adding at the end of a deque
    // leaves earlier elements where they are.
    std::deque<ModifierRank> mRanks;
    const ModifierRank mGlove = makeRank(1, kGearCategory, 2, "Glove");
    const ModifierRank mDrill = makeRank(2, kTrainingCategory, 3, "Drill");
};

TEST_F(TeamAdvancementGridTest, TheHireableListShowsTheBestFirstWithNewcomersAndModifierIcons)
{
    TeamAdvancementHireableStaffViewGrid grid;
    // Given out of order on purpose: by quality the rows must come out as members 2, 3 and 1.
    const std::vector<StaffMemberForHireRef> staff = {candidate(1, 0.02f, 3, &mGlove), candidate(2, 0.3f, 9, &mGlove),
                                                      candidate(3, 0.1f, 5, &mDrill)};
    // Gives the first member a third icon without changing his quality, as the glove's effects are
    // 0.
    staff[0]->mRanks[2] = &mGlove;
    // The two flags ask for the name column and for long headers; 9 is the current seed, so the
    // member listed at 9 is "new" and the one listed at 3 shows 9 - 3 = 6.
    grid.fillHireableStaffList(setup(), staff, nullptr, true, false, 9);

    ASSERT_EQ(list(grid).getColumnCount(), 7u);
    const char* headers[] = {"name", "time", "quality", "contract", "", "", ""};
    // The widths add up to 1: 0.25 + 3 x 0.17 + 3 x 0.08.
    const float widths[] = {0.25f, 0.17f, 0.17f, 0.17f, 0.08f, 0.08f, 0.08f};
    for (uint32_t column = 0; column < 7; ++column) {
        EXPECT_EQ(std::string(list(grid).getHeaderSegmentForColumn(column).getText().c_str()),
                  std::string("[colour='FFffca37'][font='DadizIzero_Tiny_Tight']") + headers[column]);
        EXPECT_FLOAT_EQ(list(grid).getColumnHeaderWidth(column).d_scale, widths[column]) << column;
    }
    // Quality is the ranks' effect sum x 100, truncated: 0.3 + 0, 0.1 + 0, 0.02 + 0 + 0.
    const struct {
        const char* name;
        const char* time;
        const char* quality;
        const char* second;
        const char* third;
    } rows[] = {
        {"A. Lee", "new", "30", "[image-size='w:28 h:28'][image='Modifiers_Micro_Silver/Glove']",
         "[image-size='w:28 h:28'][image='']"},
        {"A. Lee", "4", "10", "[image-size='w:28 h:28'][image='Modifiers_Micro_Gold/Drill']",
         "[image-size='w:28 h:28'][image='']"},
        {"A. Lee", "6", "2", "[image-size='w:28 h:28'][image='Modifiers_Micro_Silver/Glove']",
         "[image-size='w:28 h:28'][image='Modifiers_Micro_Silver/Glove']"},
    };
    ASSERT_EQ(list(grid).getRowCount(), 3u);
    // Columns 4 to 6 show ranks 0 to 2. Column 4 is left out here, as it only holds the copy that
    // carries the effect.
    for (uint32_t row = 0; row < 3; ++row) {
        EXPECT_EQ(text(grid, row, 0), rows[row].name) << row;
        EXPECT_EQ(text(grid, row, 1), rows[row].time) << row;
        EXPECT_EQ(text(grid, row, 2), rows[row].quality) << row;
        EXPECT_EQ(text(grid, row, 3), "4") << row;
        EXPECT_EQ(text(grid, row, 5), rows[row].second) << row;
        EXPECT_EQ(text(grid, row, 6), rows[row].third) << row;
    }
    // "new" sorts as 0.
    EXPECT_EQ(static_cast<const CountListboxItem*>(list(grid).getItemAtGridReference({0, 1}))->mValue, 0u);
    // The data of a text cell is the member himself, and the cursor cannot rest on it as a cell.
    const GridCellInfo* staffCell = grid.cellData(1, 2);
    EXPECT_EQ(staffCell->mKind, GridCellKind::Staff);
    EXPECT_EQ(staffCell->mData, staff[2].get());
    EXPECT_FALSE(staffCell->mSelectable);
    // The data of a modifier cell is the index of the rank within the member, so column 6 gives 6
    // - 4 = 2. Read it by the cell's kind, since mData is untyped.
    const GridCellInfo* modifierCell = grid.cellData(1, 6);
    EXPECT_EQ(modifierCell->mKind, GridCellKind::StaffModifier);
    EXPECT_EQ(*static_cast<const uint32_t*>(modifierCell->mData), 2u);
    EXPECT_TRUE(modifierCell->mSelectable);
    // A fill leaves the first row selected, so the best member is the current one.
    EXPECT_EQ(grid.selectedMember(), staff[1].get());
    EXPECT_TRUE(list(grid).getItemAtGridReference({0, 0})->isSelected());

    // Without names, with short headers and a filter of the training staff.
    const StaffCategoryFilter training(kTrainingCategory, false);
    // Filling the same grid again replaces its columns and rows. The only member with a training
    // modifier is the third, so one row stays.
    grid.fillHireableStaffList(setup(), staff, &training, false, true, 9);
    ASSERT_EQ(list(grid).getColumnCount(), 6u);
    EXPECT_EQ(std::string(list(grid).getHeaderSegmentForColumn(2).getText().c_str()),
              "[colour='FFffca37'][font='DadizIzero_Tiny_Tight']cl");
    // Three text columns of 0.2 and three modifier columns of 0.4 / 3 again make 1.
    EXPECT_FLOAT_EQ(list(grid).getColumnHeaderWidth(0).d_scale, 0.2f);
    EXPECT_FLOAT_EQ(list(grid).getColumnHeaderWidth(3).d_scale, 0.4f / 3.0f);
    ASSERT_EQ(list(grid).getRowCount(), 1u);
    EXPECT_EQ(grid.selectedMember(), staff[2].get());
}

TEST_F(TeamAdvancementGridTest, TheHiredListShowsTheContractLeftAndTheModifiersGivenAwayAsEmpty)
{
    TeamAdvancementHiredStaffViewGrid grid;
    // Hired at seed 10 for 5, so at seed 12 there are 10 + 5 - 12 = 3 left.
    StaffMemberHiredRef running(new StaffMemberHired);
    running->mID = 7;
    running->mContractLength = 5;
    running->mHiredAtSeed = 10;
    running->mRanks = {&mGlove, &mGlove, nullptr};
    // A join ID other than 0 marks the second modifier as given to a player's slot. Its cell then
    // shows an empty slot, although the rank is still set.
    running->mSlotJoinIDs = {0, 44, 0};
    // Ended long ago: 1 + 2 - 12 is -9, which must show as "0" and not wrap or go negative.
    StaffMemberHiredRef over(new StaffMemberHired);
    over->mID = 8;
    over->mContractLength = 2;
    over->mHiredAtSeed = 1;
    grid.fillHiredStaffList(setup(), {running, over}, nullptr, true, false, 12);
    ASSERT_EQ(list(grid).getColumnCount(), 6u);
    EXPECT_EQ(std::string(list(grid).getHeaderSegmentForColumn(2).getText().c_str()),
              "[colour='FFffca37'][font='DadizIzero_Tiny_Tight']remaining contract");
    EXPECT_FLOAT_EQ(list(grid).getColumnHeaderWidth(2).d_scale, 0.35f);
    ASSERT_EQ(list(grid).getRowCount(), 2u);
    EXPECT_EQ(text(grid, 0, 2), "3");
    EXPECT_EQ(text(grid, 1, 2), "0");
    EXPECT_EQ(text(grid, 0, 3), "[image-size='w:28 h:28'][image='Modifiers_Micro_Silver/Glove']");
    EXPECT_EQ(text(grid, 0, 4), "[image-size='w:28 h:28'][image='Modifiers_Micro_Bronze/EmptySlot']");
}

TEST_F(TeamAdvancementGridTest, ThePlayerListPlacesSlotsByCategoryAndSortsByPosition)
{
    LineupEntry& catcher = addPlayer(11, "Bo", "Reed", 2, 4);
    // The nine ratings fill columns 9 to 17 in this order. The last three, from column 15 on, are
    // the pitching ones.
    catcher.mSkills.mGameSkills = {0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 0.4f, 0.3f, 0.2f, 0.1f};
    // The slots are mixed on purpose. The grid groups them by category: slots 0 and 2 go to the
    // gear columns 1 and 2, and slot 1 to the training column 3.
    catcher.mSkills.mLoadout.slots() = {makeSlot(kGearCategory, &mGlove, 3), makeSlot(kTrainingCategory),
                                        makeSlot(kGearCategory)};
    LineupEntry& pitcher = addPlayer(12, "Cy", "Ames", kPitcherPosition, 0);
    pitcher.mSecondaryPositionID = 2;
    // 0.645 has to show as "65", so ratings are rounded, unlike the quality of the staff list,
    // which is cut off.
    pitcher.mSkills.mGameSkills = {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.645f, 0.5f, 0.5f};
    addPlayer(13, "Al", "Moss", 8, 1);

    TeamAvancementPlayerViewGrid grid;
    // The last flag restricts the cell cursor to the slot columns; the one before it asks for
    // short names.
    grid.fillPlayerList(setup(), mLineup, nullptr, false, true);
    CEGUI::MultiColumnList& shown = list(grid);
    // One name, seven slots, one position and nine ratings.
    ASSERT_EQ(shown.getColumnCount(), 18u);
    EXPECT_EQ(std::string(shown.getHeaderSegmentForColumn(8).getText().c_str()),
              "[colour='FFffca37'][font='DadizIzero_Tiny_Tight']Pos");
    EXPECT_EQ(std::string(shown.getHeaderSegmentForColumn(15).getText().c_str()),
              "[colour='FFffca37'][font='DadizIzero_Tiny_Tight']vel");
    float full = 0.0f;
    for (uint32_t column = 0; column < 18; ++column)
        full += shown.getColumnHeaderWidth(column).d_scale;
    EXPECT_NEAR(full, 0.25f + 7 * 0.0321f + 0.075f + 9 * 0.05f, 1e-5f);

    // Sorted by position: the batting order first ("1/CF", "4/C"), the pitcher's role after.
    ASSERT_EQ(shown.getRowCount(), 3u);
    EXPECT_EQ(text(grid, 0, 0), "Al Moss");
    EXPECT_EQ(text(grid, 1, 0), "Bo Reed");
    EXPECT_EQ(text(grid, 2, 0), "Cy Ames");
    EXPECT_EQ(text(grid, 2, 8), "RP");
    EXPECT_EQ(text(grid, 1, 9), "50");
    // The catcher does have a value of 0.3 here, but a position player's pitching ratings are not
    // shown.
    EXPECT_EQ(text(grid, 1, 15), "-");
    EXPECT_EQ(text(grid, 2, 15), "65");
    const char* catcherSlots[] = {
        "[image-size='w:28 h:28'][image='Modifiers_Micro_Silver/Glove']",
        "[image-size='w:28 h:28'][image='Modifiers_Micro_Bronze/EmptySlotGear']",
        "[image-size='w:28 h:28'][image='Modifiers_Micro_Bronze/EmptySlotTraining']",
        "[image-size='w:28 h:28'][image='Modifiers_Micro_Bronze/EmptySlot']",
    };
    // Columns 4 to 7 have no slot behind them in this row. They are filler cells of kind Other,
    // yet the cursor may rest on them.
    for (uint32_t column = 1; column <= 7; ++column) {
        const bool slot = column <= 3;
        EXPECT_EQ(text(grid, 1, column), catcherSlots[slot ? column - 1 : 3]) << column;
        EXPECT_EQ(grid.cellData(1, column)->mKind, slot ? GridCellKind::PlayerSlot : GridCellKind::Other) << column;
        EXPECT_TRUE(grid.cellData(1, column)->mSelectable) << column;
    }
    // The cells point at the slots in the player's own loadout, not at copies, so the loadout must
    // not be resized while the grid shows it.
    EXPECT_EQ(grid.cellData(1, 1)->mData, &catcher.mSkills.mLoadout.slots()[0]);
    EXPECT_EQ(grid.cellData(1, 2)->mData, &catcher.mSkills.mLoadout.slots()[2]);
    // With the cell flag set only the slots take the cursor.
    EXPECT_FALSE(grid.cellData(1, 0)->mSelectable);
    EXPECT_FALSE(grid.cellData(1, 9)->mSelectable);
    EXPECT_EQ(grid.firstSkillColumn(1), 9u);
    // Al Moss was added last but sorts first, so the selection has to follow the shown row and not
    // the index in the lineup.
    EXPECT_EQ(grid.selectedPlayer(), mLineup.getEntries().data() + 2);

    // Short names widen the ratings by 1/180 so that the columns still fill the list.
    grid.fillPlayerList(setup(), mLineup, nullptr, true, false);
    EXPECT_EQ(text(grid, 1, 0), "B. Reed");
    // Nine ratings gain 1/180 each, 0.05 in total.
    EXPECT_NEAR(list(grid).getColumnHeaderWidth(9).d_scale, 0.05f + 1.0f / 180.0f, 1e-6f);
    EXPECT_TRUE(grid.cellData(1, 0)->mSelectable);
}

TEST_F(TeamAdvancementGridTest, EachModeMovesTheCursorAndAnswersTheEdgeItMet)
{
    // The batting order follows the ID, so player 1 is row 0 and player 3 is row 2.
    for (int32_t id = 1; id <= 3; ++id)
        addPlayer(id, "P", "Layer", id + 1, id).mSkills.mLoadout.slots() = {makeSlot(kGearCategory)};
    TeamAvancementPlayerViewGrid grid;
    grid.fillPlayerList(setup(), mLineup, nullptr, false, true);
    grid.setSelectionMode(GridMode::Rows);
    const struct {
        GridDirection direction;
        GridEdge edge;
        uint32_t row;
    } rowMoves[] = {
        {GridDirection::Down, GridEdge::Inside, 1}, {GridDirection::Down, GridEdge::Inside, 2},
        {GridDirection::Down, GridEdge::Bottom, 0}, {GridDirection::Up, GridEdge::Top, 2},
        {GridDirection::Left, GridEdge::Left, 2},
    };
    // The moves build on one another. An answer other than Inside names the edge that was met:
    // down from row 2 gives Bottom and wraps to row 0, up from there gives Top and wraps back to
    // 2, and left leaves the row alone.
    for (const auto& move : rowMoves) {
        EXPECT_EQ(grid.onNavigate(move.direction), move.edge) << uint32_t(move.direction);
        EXPECT_EQ(grid.mSelectedRow, move.row);
    }

    // In cells mode, with a row's only selectable cell the first slot, left and right stay there.
    grid.setSelectionMode(GridMode::Cells);
    // Column 0 does not take the cell cursor under this fill, so entering the mode moves on to the
    // first slot.
    EXPECT_EQ(grid.mSelectedColumn, 1u);
    // Writes through the const pointer that cellData() returns, so that a test can open and close
    // cells without another fill.
    const auto setSelectable = [&grid](uint32_t column, bool selectable) {
        for (uint32_t row = 0; row < 3; ++row)
            const_cast<GridCellInfo*>(grid.cellData(row, column))->mSelectable = selectable;
    };
    for (uint32_t column = 2; column <= 7; ++column)
        setSelectable(column, false);
    // Taking the sounds empties the record, so the check below sees only those of the next move.
    mHost.takeSounds();
    EXPECT_EQ(grid.onNavigate(GridDirection::Right), GridEdge::Right);
    EXPECT_EQ(grid.mSelectedColumn, 1u);
    // The move sounds although the cursor ends on the cell it started from.
    EXPECT_EQ(mHost.takeSounds(), std::vector<int32_t>{73});
    // With another slot open, right moves on, and from the last wraps to the first.
    setSelectable(5, true);
    EXPECT_EQ(grid.onNavigate(GridDirection::Right), GridEdge::Inside);
    EXPECT_EQ(grid.mSelectedColumn, 5u);
    EXPECT_EQ(grid.onNavigate(GridDirection::Right), GridEdge::Right);
    EXPECT_EQ(grid.mSelectedColumn, 1u);
    EXPECT_EQ(grid.onNavigate(GridDirection::Left), GridEdge::Left);
    EXPECT_EQ(grid.mSelectedColumn, 5u);
    // Wrapping to the first row keeps column 5, which is selectable in the other rows too.
    EXPECT_EQ(grid.onNavigate(GridDirection::Down), GridEdge::Bottom);
    EXPECT_EQ(grid.mSelectedRow, 0u);
    EXPECT_EQ(grid.onNavigate(GridDirection::Down), GridEdge::Inside);
    EXPECT_EQ(grid.mSelectedRow, 1u);
    EXPECT_EQ(grid.mSelectedColumn, 5u);
    // In cells mode the whole row is marked, and only the current cell has the cell colour.
    const CEGUI::ListboxItem& cell = *list(grid).getItemAtGridReference({1, 5});
    EXPECT_EQ(cell.getSelectionColours().d_top_left.getARGB(), kCellColour.getARGB());
    EXPECT_EQ(list(grid).getItemAtGridReference({1, 0})->getSelectionColours().d_top_left.getARGB(),
              kRowColour.getARGB());
    // The filler cells take the cursor by default.
    grid.resetCellFlags();
    EXPECT_TRUE(grid.cellData(1, 6)->mSelectable);
    EXPECT_FALSE(grid.cellData(1, 0)->mSelectable);

    grid.setSelectionMode(GridMode::None);
    EXPECT_EQ(grid.onNavigate(GridDirection::Down), GridEdge::Inside);
    EXPECT_EQ(grid.mSelectedRow, 1u);
    // A grid that was never filled has no list, and moving in it must do nothing.
    TeamAdvancementGridBase unbound;
    EXPECT_EQ(unbound.onNavigate(GridDirection::Down), GridEdge::Inside);
}

TEST_F(TeamAdvancementGridTest, TheFirstSelectableCellIsFoundFromARowOnWrappingAround)
{
    for (int32_t id = 1; id <= 3; ++id)
        addPlayer(id, "P", "Layer", id + 1, id);
    TeamAvancementPlayerViewGrid grid;
    grid.fillPlayerList(setup(), mLineup, nullptr, false, true);
    const auto setSelectable = [&grid](uint32_t row, uint32_t column, bool selectable) {
        const_cast<GridCellInfo*>(grid.cellData(row, column))->mSelectable = selectable;
    };
    // With nothing selectable, the search has to end after one turn through the rows and leave the
    // selection as it was.
    for (uint32_t row = 0; row < 3; ++row)
        for (uint32_t column = 0; column < 18; ++column)
            setSelectable(row, column, false);
    grid.mSelectedRow = 1;
    grid.selectFirstSelectableFrom(2);
    EXPECT_EQ(grid.mSelectedRow, 1u);

    setSelectable(0, 4, true);
    setSelectable(0, 6, true);
    // Row 2 has no open cell, so the search wraps to row 0 and takes the leftmost one, column 4.
    grid.selectFirstSelectableFrom(2);
    EXPECT_EQ(grid.mSelectedRow, 0u);
    EXPECT_EQ(grid.mSelectedColumn, 4u);
    // A start far beyond the last row is accepted here, and the search still finds the rightmost
    // open cell.
    grid.selectLastSelectableFrom(99);
    EXPECT_EQ(grid.mSelectedColumn, 6u);
    // Row 3 is one past the end, and this search then does nothing; had it run, the column would
    // be 4 again.
    grid.selectFirstSelectableFrom(3);
    EXPECT_EQ(grid.mSelectedColumn, 6u);

    // A click on a cell that cannot be selected takes its row and keeps the column.
    grid.clickCell(2, 0);
    EXPECT_EQ(grid.mSelectedRow, 2u);
    EXPECT_EQ(grid.mSelectedColumn, 6u);
    grid.clickCell(0, 4);
    EXPECT_EQ(grid.mSelectedColumn, 4u);
}

TEST_F(TeamAdvancementGridTest, AChosenCellTellsTheScreenBeforeAndAfterTheSelectionChanges)
{
    for (int32_t id = 1; id <= 3; ++id)
        addPlayer(id, "P", "Layer", id + 1, id);
    // Writes down the order of the two hooks and of the event. The hooks record the selected row,
    // which shows on which side of the change they run.
    struct RecordingGrid : TeamAvancementPlayerViewGrid {
        void onBeforeSelect() override { mSteps.push_back("before " + std::to_string(mSelectedRow)); }
        void onAfterSelect() override { mSteps.push_back("after " + std::to_string(mSelectedRow)); }
        void onChosen(bool value) { mSteps.push_back(value ? "chosen" : "choosing"); }
        std::vector<std::string> mSteps;
    } grid;
    grid.fillPlayerList(setup(), mLineup, nullptr, false, false);
    // The event comes twice for one choice, first with false and then with true.
    Event::ConnectionHandle connection = grid.mCellChosen.connect(&RecordingGrid::onChosen, &grid);
    mHost.takeSounds();
    grid.clickCell(1, 9);
    // The row is still 0 in the first hook and 1 in the second, so the selection changes after the
    // "choosing" event and before onAfterSelect().
    EXPECT_EQ(grid.mSteps, (std::vector<std::string>{"before 0", "choosing", "after 1", "chosen"}));
    EXPECT_EQ(grid.mSelectedColumn, 9u);
    EXPECT_EQ(mHost.takeSounds(), std::vector<int32_t>{73});
    EXPECT_EQ(list(grid).getItemAtGridReference({1, 9})->getSelectionColours().d_top_left.getARGB(),
              kCellColour.getARGB());
    // The row that was selected before must lose its mark.
    EXPECT_FALSE(list(grid).getItemAtGridReference({0, 9})->isSelected());
}

TEST_F(TeamAdvancementGridTest, TheHoveredRowShowsGreenBesideTheFocusedCellAndLeavingRestoresIt)
{
    for (int32_t id = 1; id <= 3; ++id)
        addPlayer(id, "P", "Layer", id + 1, id);
    TeamAvancementPlayerViewGrid grid;
    grid.fillPlayerList(setup(), mLineup, nullptr, false, false);
    grid.setSelectionMode(GridMode::Cells);
    // Puts the cursor on a cell away from the first column, so that the cell colour and the hover
    // colour can be told apart in row 0.
    grid.selectCell(0, 9, true);
    const auto item = [this, &grid](uint32_t row, uint32_t column) -> const CEGUI::ListboxItem& {
        return *list(grid).getItemAtGridReference({row, column});
    };
    const uint32_t hover = TeamAdvancementGridBase::kHoverColour.getARGB();
    uint32_t left = 0;
    // Counts through a pointer, so the total lives in the test's own variable.
    struct Counter {
        void onLeft(bool) { ++*mCount; }
        uint32_t* mCount;
    } counter{&left};
    Event::ConnectionHandle connection = grid.mPointerLeft.connect(&Counter::onLeft, &counter);

    // Without the focus the hovered row is the only one shown, even the selected one.
    grid.hoverRow(0);
    EXPECT_EQ(item(0, 9).getSelectionColours().d_top_left.getARGB(), hover);
    EXPECT_TRUE(item(0, 9).isSelected());
    // With the focus the selected row keeps its own colours and the hovered one is shown beside
    // it.
    grid.mHasFocus = true;
    grid.hoverRow(2);
    EXPECT_EQ(item(0, 9).getSelectionColours().d_top_left.getARGB(), kCellColour.getARGB());
    EXPECT_EQ(item(2, 4).getSelectionColours().d_top_left.getARGB(), hover);
    EXPECT_TRUE(item(2, 4).isSelected());
    // Hovering the selected row does not turn it green, and it takes the mark off row 2.
    grid.hoverRow(0);
    EXPECT_EQ(item(0, 9).getSelectionColours().d_top_left.getARGB(), kCellColour.getARGB());
    EXPECT_FALSE(item(2, 4).isSelected());

    // The event's arguments are not needed, so null will do. Leaving tells the listener once.
    grid.onMouseLeave(nullptr);
    EXPECT_TRUE(item(0, 9).isSelected());
    EXPECT_EQ(left, 1u);
    // In mode 3 the pointer only clears the list.
    grid.setSelectionMode(GridMode::None);
    grid.hoverRow(1);
    grid.onMouseLeave(nullptr);
    EXPECT_FALSE(item(1, 0).isSelected());
    EXPECT_FALSE(item(0, 9).isSelected());
    // The count is still 1, so leaving in this mode does not raise the event.
    EXPECT_EQ(left, 1u);
}

TEST_F(TeamAdvancementGridTest, ColumnsModeWrapsAcrossTheColumnsAndTheScrollSoundsOnlyWhenItMoves)
{
    addPlayer(1, "P", "One", 2, 1);
    addPlayer(2, "P", "Two", 3, 2);
    TeamAvancementPlayerViewGrid grid;
    grid.fillPlayerList(setup(), mLineup, nullptr, false, false);
    grid.setSelectionMode(GridMode::Columns);
    // From column 0, left wraps to the last of the 18 columns and marks that column in both rows.
    EXPECT_EQ(grid.onNavigate(GridDirection::Left), GridEdge::Left);
    EXPECT_EQ(grid.mSelectedColumn, 17u);
    for (uint32_t row = 0; row < 2; ++row)
        EXPECT_TRUE(list(grid).getItemAtGridReference({row, 17})->isSelected()) << row;
    EXPECT_FALSE(list(grid).getItemAtGridReference({0, 16})->isSelected());
    EXPECT_EQ(grid.onNavigate(GridDirection::Right), GridEdge::Right);
    EXPECT_EQ(grid.mSelectedColumn, 0u);
    // There is nothing to move to vertically in this mode, so up only reports its edge.
    EXPECT_EQ(grid.onNavigate(GridDirection::Up), GridEdge::Top);

    CEGUI::Scrollbar& scrollbar = *list(grid).getVertScrollbar();
    const float page = list(grid).getListRenderArea().getHeight();
    scrollbar.setVisible(true);
    scrollbar.setPageSize(page);
    // Makes the content 40 pixels taller than the page, so the position can run from 0 to 40.
    scrollbar.setDocumentSize(page + 40.0f);
    mHost.takeSounds();
    // Already at the top, so the position does not change and the sound passed in stays silent.
    grid.scroll(-10.0f, 6);
    EXPECT_TRUE(mHost.takeSounds().empty());
    grid.scroll(10.0f, 5);
    EXPECT_EQ(mHost.takeSounds(), std::vector<int32_t>{5});
    EXPECT_TRUE(mMenu.cegui("Menu/Up")->isVisible());
    // The answer tells whether the position changed; a difference this small does not count as a
    // move.
    EXPECT_FALSE(grid.setScrollPosition(10.00001f));
    EXPECT_TRUE(grid.setScrollPosition(0.0f));
    // At the top there is nothing above, so the up arrow hides, while the 40 pixels below keep the
    // down arrow.
    EXPECT_FALSE(mMenu.cegui("Menu/Up")->isVisible());
    EXPECT_TRUE(mMenu.cegui("Menu/Down")->isVisible());
}

TEST_F(TeamAdvancementGridTest, OnlyTheStaffMembersSlotsKeepTheirMarks)
{
    LineupEntry& first = addPlayer(5, "P", "One", 2, 1);
    // The player's ID is 5 as well, so a match on the wrong kind of ID would show in the marks.
    first.mSkills.mLoadout.slots() = {makeSlot(kGearCategory, &mGlove, 5), makeSlot(kGearCategory, &mGlove, 6)};
    LineupEntry& second = addPlayer(6, "P", "Two", 3, 2);
    // The training slot stands in column 3 even though this player has one gear slot, so the gear
    // columns keep their places.
    second.mSkills.mLoadout.slots() = {makeSlot(kGearCategory), makeSlot(kTrainingCategory, &mDrill, 5)};
    addPlayer(7, "P", "Three", 4, 3);
    TeamAvancementPlayerViewGrid grid;
    grid.fillPlayerList(setup(), mLineup, nullptr, false, false);

    // Both rows of member 5 marked, his slots in the cell colour; player 5's own cells are no staff.
    EXPECT_EQ(highlightStaffRows(list(grid), 5, kRowColour, kCellColour), 2u);
    const auto item = [this, &grid](uint32_t row, uint32_t column) -> const CEGUI::ListboxItem& {
        return *list(grid).getItemAtGridReference({row, column});
    };
    EXPECT_TRUE(item(0, 0).isSelected());
    EXPECT_EQ(item(0, 0).getSelectionColours().d_top_left.getARGB(), kRowColour.getARGB());
    EXPECT_EQ(item(0, 1).getSelectionColours().d_top_left.getARGB(), kCellColour.getARGB());
    EXPECT_EQ(item(0, 2).getSelectionColours().d_top_left.getARGB(), kRowColour.getARGB());
    EXPECT_EQ(item(1, 3).getSelectionColours().d_top_left.getARGB(), kCellColour.getARGB());
    EXPECT_FALSE(item(2, 0).isSelected());

    grid.clearMarksExcept(5);
    for (uint32_t row = 0; row < 3; ++row)
        for (uint32_t column = 0; column < 18; ++column) {
            // The two slots filled by member 5 keep their marks. The rest of their rows loses
            // them, and so does the slot of member 6 in column 2.
            const bool kept = (row == 0 && column == 1) || (row == 1 && column == 3);
            EXPECT_EQ(item(row, column).isSelected(), kept) << row << " " << column;
        }
}

TEST_F(TeamAdvancementGridTest, ThePreviewShowsTheRatingsTheModifierWouldGiveInTheirColours)
{
    LineupEntry& player = addPlayer(5, "P", "One", 2, 1);
    // Expected with the effects below: 0.62 + 0.05 shows as 67 and 0.5 - 0.1 as 40. The other
    // ratings stay at 0.
    player.mSkills.mGameSkills[0] = 0.62f;
    player.mSkills.mGameSkills[1] = 0.5f;
    ModifierRank boost = makeRank(9, kGearCategory, 1, "Boost");
    boost.mEffects[0] = 0.05f;
    boost.mEffects[1] = -0.1f;
    TeamAvancementPlayerViewGrid grid;
    grid.fillPlayerList(setup(), mLineup, nullptr, false, false);
    // The cast holds only for columns whose items are text items, as the ratings are.
    const auto colour = [this, &grid](uint32_t column) {
        return static_cast<const CEGUI::ListboxTextItem*>(list(grid).getItemAtGridReference({0, column}))
            ->getTextColours()
            .d_top_left.getARGB();
    };
    EXPECT_EQ(text(grid, 0, 9), "62");

    ASSERT_TRUE(grid.previewSelected(boost, nullptr));
    EXPECT_EQ(text(grid, 0, 9), "67");
    EXPECT_EQ(colour(9), CEGUI::Colour(0.0f, 1.0f, 0.0f).getARGB());
    EXPECT_EQ(text(grid, 0, 10), "40");
    EXPECT_EQ(colour(10), CEGUI::Colour(1.0f, 0.0f, 0.0f).getARGB());
    // A rating the modifier does not touch keeps its value and stays white; green and red are for
    // a gain and a loss.
    EXPECT_EQ(text(grid, 0, 11), "0");
    EXPECT_EQ(colour(11), CEGUI::Colour(1.0f, 1.0f, 1.0f).getARGB());
    // A position player's pitching ratings stay "-".
    EXPECT_EQ(text(grid, 0, 15), "-");

    // The ratings come back from the player's skills, which the preview must not have changed.
    grid.clearPreviews();
    EXPECT_EQ(text(grid, 0, 9), "62");
    EXPECT_EQ(colour(9), CEGUI::Colour(1.0f, 1.0f, 1.0f).getARGB());
    // The list has a single row, so row 1 does not exist and nothing is previewed.
    EXPECT_FALSE(grid.previewRow(1, &boost, nullptr, false, false));
}

TEST_F(TeamAdvancementGridTest, TheCurrentRowsDetailsShowOnlyForARowInsideTheList)
{
    // Counts how often details are shown by counting calls of the hook.
    struct CountingGrid : TeamAdvancementGridBase {
        void onAfterSelect() override { ++mShown; }
        uint32_t mShown = 0;
    } grid;
    addPlayer(5, "P", "One", 2, 1);
    addPlayer(6, "P", "Two", 3, 2);
    grid.fillPlayerList(setup(), mLineup, nullptr, false, false);
    // Set directly, past the selection code, to put the row one beyond the last of the two.
    grid.mSelectedRow = 2;
    grid.showCurrentRowDetails();
    EXPECT_EQ(grid.mShown, 0u);
    grid.mSelectedRow = 1;
    grid.showCurrentRowDetails();
    EXPECT_EQ(grid.mShown, 1u);
    EXPECT_EQ(grid.selectedRowObject(), &mLineup.getEntries()[1]);
    uint32_t row = 0;
    EXPECT_TRUE(grid.findRow(&mLineup.getEntries()[1], row));
    EXPECT_EQ(row, 1u);
    // An object that no row holds is not found, whatever its type, since the search goes by
    // address.
    EXPECT_FALSE(grid.findRow(&mGlove, row));

    // Detaching drops the list and resets the selection. Calls made afterwards must find no list:
    // the count stays at 1 and cellData() answers null.
    grid.detach();
    EXPECT_EQ(grid.getList(), nullptr);
    EXPECT_EQ(grid.mSelectedRow, 0u);
    grid.showCurrentRowDetails();
    EXPECT_EQ(grid.mShown, 1u);
    EXPECT_EQ(grid.cellData(0, 0), nullptr);
}

} // namespace
} // namespace Vornak::dov
