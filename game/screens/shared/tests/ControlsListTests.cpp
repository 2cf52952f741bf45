// The controls help: the table of actions and the three-column list built from it with each
// action's bindings, rebuilt rather than appended.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <CEGUI/CEGUI.h>

#include "engine/core/vocabulary/PInputCodeSemantic.h"
#include "engine/input/PInputSource.h"
#include "game/menus/testsupport/MenuTestHost.h"
#include "game/screens/shared/ControlsList.h"

namespace Vornak::dov {
namespace {

using Plinth::PInputs::PInputKeySemantic;
using Plinth::PInputs::PInputMouseButtonSemantic;

// Each key is named after its virtual-key code ("vk41" for A); the left bracket key is "[{".
class TestKeyNames final : public KeyNameSource {
public:
    // Passes the virtual-key code through as the scan code, so that nameOf can recover it and the
    // names do not depend on the machine's keyboard layout.
    uint32_t scanCodeOf(uint32_t virtualKey) const override { return virtualKey; }
    std::string nameOf(int32_t keyParameter) const override
    {
        // The code sits in bits 16 to 23 of the parameter, where Windows key messages carry the
        // scan code: 0x00410000 gives 0x41 and so the name "vk41".
        const uint32_t virtualKey = (uint32_t(keyParameter) >> 16) & 0xFF;
        if (virtualKey == 0xDB)
            return "[{";
        char name[16];
        std::snprintf(name, sizeof name, "vk%02X", virtualKey);
        return name;
    }
    uint32_t codePage() const override { return 1252; }
};

PInputKeySemantic* key(const char* name)
{
    return PInputKeySemantic::findByName(name);
}

std::string cellText(const CEGUI::MultiColumnList& list, uint32_t row, uint32_t column)
{
    const CEGUI::ListboxItem* cell = list.getItemAtGridReference(CEGUI::MCLGridRef(row, column));
    return cell ? cell->getText().c_str() : "<none>";
}

TEST(InputActionHelpTable, FourSectionsHoldTheFortyActionsInDisplayOrder)
{
    InputActionHelpTable table;
    buildInputActionHelpTable(table);
    ASSERT_EQ(table.size(), 4u);
    const struct {
        const char* name;
        size_t entries;
        const char* first;
        const char* last;
    } expected[] = {{"Batting", 10, "CONTACT_SWING", "SUBSTITUTION_BATTING"},
                    {"Pitching", 14, "CYCLE_PITCH_TYPE", "SUBSTITUTION_PITCHING"},
                    {"Baserunning", 8, "SEND_ALL_RUNNERS", "SELECT_SEND_RUNNER"},
                    {"Fielding", 8, "BALL_TO_BASE_M", "MOVE_FIELDER_KEYS_Y"}};
    // The number of entries is asserted before front() and back() are read, since neither may be
    // called on an empty vector.
    for (size_t section = 0; section < 4; ++section) {
        EXPECT_EQ(table[section].mName, expected[section].name);
        ASSERT_EQ(table[section].mEntries.size(), expected[section].entries) << expected[section].name;
        EXPECT_EQ(table[section].mEntries.front().mActionName, expected[section].first);
        EXPECT_EQ(table[section].mEntries.back().mActionName, expected[section].last);
    }
    // Refers into the table's own storage, so it is used only before the second build below, which
    // appends sections and may move the existing ones.
    const std::vector<InputActionHelpEntry>& pitching = table[1].mEntries;
    const char* pitchNames[] = {"Slider",    "Cut Fastball", "4 Seam Fastball", "2 Seam Fastball",
                                "Screwball", "Change-up",    "Forkball",        "Curve"};
    // Four other actions come first, so the eight pitches are entries 4 to 11. The checks below
    // pin the action names at both ends.
    for (size_t pitch = 0; pitch < 8; ++pitch)
        EXPECT_EQ(pitching[4 + pitch].mDisplayText, pitchNames[pitch]) << pitch;
    EXPECT_EQ(pitching[4].mActionName, "SELECT_PITCH_TYPE_W");
    EXPECT_EQ(pitching[11].mActionName, "SELECT_PITCH_TYPE_SW");
    // The axis halves: the second key of a pair for "Move left", "Move down" and "Cycle pitch right".
    const struct {
        const InputActionHelpEntry& entry;
        const char* text;
        int32_t negativeHalf;
    } halves[] = {{pitching[0], "Cycle pitch right", 1}, {pitching[1], "Cycle pitch left", 0},
                  {table[3].mEntries[4], "Move left", 1},  {table[3].mEntries[5], "Move right", 0},
                  {table[3].mEntries[6], "Move up", 0},    {table[3].mEntries[7], "Move down", 1}};
    for (const auto& half : halves) {
        EXPECT_EQ(half.entry.mDisplayText, half.text);
        EXPECT_EQ(half.entry.mNegativeHalf, half.negativeHalf) << half.text;
        EXPECT_FALSE(half.entry.mIsButton) << half.text;
    }
    EXPECT_TRUE(table[0].mEntries[1].mIsButton);
    EXPECT_EQ(table[0].mEntries[1].mActionName, "POWER_SING");
    // Appending again adds four more sections.
    buildInputActionHelpTable(table);
    // Building appends to the table and does not clear it, so a caller that wants a single copy
    // has to start from an empty one.
    EXPECT_EQ(table.size(), 8u);
    EXPECT_EQ(table[4].mEntries.size(), 10u);
}

class ControlsListTest : public ::testing::Test {
protected:
    // Prepares what populate needs: the key names, a grid bound to the layout's list window, and a
    // map with bindings for one button action and one axis. Every other action stays unbound, such
    // as "Bunt", whose binding cell is expected to be empty.
    ControlsListTest()
    {
        mKeyNames.build(TestKeyNames());
        mGrid.mGrid.initialise(mMenu.layout(), "Menu/Grid", nullptr, nullptr, mConnections);
        using Plinth::PInputs::PInputSourceKey;
        using Plinth::PInputs::PInputSourceMouseButton;
        // A key, a mouse button and a pad button (not shown) for a swing.
        mMap->addInputSource("CONTACT_SWING", PInputSourceKey(key("Key_A")));
        // The bindings are listed in the order they are added. The pad button stands between the
        // two mouse buttons, so leaving it out must neither end the list early nor leave an empty
        // place between commas.
        mMap->addInputSource("CONTACT_SWING", PInputSourceMouseButton(PInputMouseButtonSemantic::findByName("Button_LeftMB")));
        mMap->addInputSource("CONTACT_SWING", Plinth::PInputs::PInputSourceJoypadButton());
        mMap->addInputSource("CONTACT_SWING", PInputSourceMouseButton(PInputMouseButtonSemantic::findByName("Button_RightMB")));
        // The X pair: right on the positive key, left on the negative one.
        mMap->addInputSource("MOVE_FIELDER_KEYS_X", PInputSourceKey(key("Key_D"), key("Key_LeftBracket")));
        // A second pair on the same axis: each half lists one key from each pair, so "Move right"
        // reads "vk44, vk27" and "Move left" takes the bracket key and vk25.
        mMap->addInputSource("MOVE_FIELDER_KEYS_X", PInputSourceKey(key("Key_Right"), key("Key_Left")));
    }
    CEGUI::MultiColumnList& list() { return *mGrid.mGrid.getMultiColumnList(); }
    // The row of the action shown with that text.
    int32_t rowOf(const char* text)
    {
        // Item ID 2 marks an action's row and 1 a section header, so a header with the same text
        // is never taken for an action.
        for (uint32_t row = 0; row < list().getRowCount(); ++row)
            if (cellText(list(), row, 0) == text && list().getItemAtGridReference(CEGUI::MCLGridRef(row, 0))->getID() == 2)
                return int32_t(row);
        // Stands for "not found" and is no valid row; turned into an unsigned row it would lie far
        // past the end of the list.
        return -1;
    }

    Testing::MenuTestHost mHost;
    Testing::MenuLayout mMenu{Testing::window("MenuTests/List", "Grid", "{{0,100},{0,100},{0,500},{0,400}}")};
    Event::ConnectionManager mConnections;
    KeyNameTable mKeyNames;
    // Maps go when their last holder lets go.
    Plinth::PInputs::PInputMapReference mMap{new Plinth::PInputs::PInputMap()};
    // Declared last and so destroyed first, while the windows, the connections and the map it uses
    // still exist.
    InputMappingGrid mGrid;
};

TEST_F(ControlsListTest, EachSectionHasAHeaderRowAndEachActionARowWithItsBindingsAndClear)
{
    ControlsList::populate(mGrid, mMap.get(), mKeyNames);
    ASSERT_EQ(list().getColumnCount(), 3u);
    // The widths are shares of the list's width, and together they fill it: 0.4 + 0.4 + 0.2 = 1.
    for (const auto& [column, width] : {std::pair<uint32_t, float>{0, 0.4f}, {1, 0.4f}, {2, 0.2f}})
        EXPECT_FLOAT_EQ(list().getColumnHeaderWidth(column).d_scale, width) << column;
    // The header's text is formatting tags alone, a colour and a font, with no words after them.
    // getText gives the tags back unparsed.
    EXPECT_EQ(list().getHeaderSegmentForColumn(1).getText(), "[colour='FFffca37'][font='DadizIzero_Tiny_Tight']");
    EXPECT_EQ(list().getSelectionMode(), CEGUI::MultiColumnList::CellSingle);
    // Forty actions and four section headers. Each header lies one row past the actions of the
    // section before it: 0 + 10 + 1 = 11, 11 + 14 + 1 = 26 and 26 + 8 + 1 = 35.
    ASSERT_EQ(list().getRowCount(), 44u);

    // Section headers: Batting first, Fielding 10 + 14 + 8 + 3 rows further.
    for (const auto& [row, name] : {std::pair<uint32_t, const char*>{0, "Batting"}, {11, "Pitching"},
                                    {26, "Baserunning"}, {35, "Fielding"}}) {
        // The cast is needed for getTextColours, which the base ListboxItem lacks, and it requires
        // header cells to be made as ListboxTextItem.
        const auto& header = *static_cast<const CEGUI::ListboxTextItem*>(
            list().getItemAtGridReference(CEGUI::MCLGridRef(row, 0)));
        EXPECT_EQ(cellText(list(), row, 0), name);
        EXPECT_EQ(header.getID(), 1u) << name;
        EXPECT_EQ(header.getTextColours().d_top_left.getARGB(), 0xFFffe706u) << name;
        EXPECT_EQ(cellText(list(), row, 1), "") << name;
        EXPECT_EQ(cellText(list(), row, 2), "") << name;
    }

    const struct {
        const char* action;
        const char* bindings;
    } cases[] = {
        // Keys by name, the mouse buttons by theirs, the pad button left out.
        {"Contact Swing", "vk41, MOUSE_LB, MOUSE_RB"},
        // The negative half takes each pair's second key; a "[" shows literally.
        {"Move left", "\\[{, vk25"},
        {"Move right", "vk44, vk27"},
        {"Bunt", ""},
    };
    for (const auto& c : cases) {
        const int32_t row = rowOf(c.action);
        ASSERT_GE(row, 0) << c.action;
        EXPECT_EQ(cellText(list(), uint32_t(row), 1), c.bindings) << c.action;
        // The clear cell is there even for an action with nothing bound, such as "Bunt".
        EXPECT_EQ(cellText(list(), uint32_t(row), 2), "clear") << c.action;
        const CEGUI::ListboxItem& binding = *list().getItemAtGridReference(CEGUI::MCLGridRef(uint32_t(row), 1));
        EXPECT_EQ(binding.getSelectionColours().d_top_left.getARGB(), CEGUI::Colour(0.0f, 0.0f, 1.0f, 0.25f).getARGB());
        // The action row carries its entry for the rebinding.
        const auto* entry = static_cast<const InputActionHelpEntry*>(
            list().getItemAtGridReference(CEGUI::MCLGridRef(uint32_t(row), 0))->getUserData());
        ASSERT_NE(entry, nullptr) << c.action;
        EXPECT_EQ(entry->mDisplayText, c.action);
    }
}

TEST_F(ControlsListTest, PopulatingTwiceLeavesOneCopyOfEachRowAndTheGridHoldsTheNewMap)
{
    ControlsList::populate(mGrid, mMap.get(), mKeyNames);
    // Puts the grid in the middle of a rebinding. The entry pointed at belongs to the table the
    // second populate replaces, so both the pointer and the flag have to be cleared or the grid
    // would go on with an entry that is gone.
    mGrid.mCurrentEntry = &mGrid.mHelpTable[0].mEntries[0];
    mGrid.mRebinding = true;
    const Plinth::PInputs::PInputMapReference other(new Plinth::PInputs::PInputMap());
    ControlsList::populate(mGrid, other.get(), mKeyNames);
    EXPECT_EQ(list().getColumnCount(), 3u);
    EXPECT_EQ(list().getRowCount(), 44u);
    ASSERT_EQ(mGrid.mHelpTable.size(), 4u);
    EXPECT_EQ(mGrid.mHelpTable[3].mEntries.size(), 8u);
    EXPECT_EQ(mGrid.mCurrentEntry, nullptr);
    EXPECT_FALSE(mGrid.mRebinding);
    EXPECT_EQ(mGrid.mInputMap.get(), other.get());
    // The two holders are the local reference and the grid. The first map is back to one, the
    // fixture's, so the grid let go of it when it took the new one.
    EXPECT_EQ(other->getReferenceCount(), 2);
    EXPECT_EQ(mMap->getReferenceCount(), 1);
    // The other map binds nothing; the rows' entries are the new table's.
    EXPECT_EQ(cellText(list(), uint32_t(rowOf("Contact Swing")), 1), "");
    // Row 0 is the "Batting" header, so row 1 is the first action. Comparing addresses, not texts,
    // shows that the row points into the table the grid holds now.
    EXPECT_EQ(list().getItemAtGridReference(CEGUI::MCLGridRef(1, 0))->getUserData(), &mGrid.mHelpTable[0].mEntries[0]);
    // Emptying the grid's reference gives its hold back, and only the local one is left.
    mGrid.mInputMap = {};
    EXPECT_EQ(other->getReferenceCount(), 1);
}

} // namespace
} // namespace Vornak::dov
