/*
 * Turns a fixed list of rows into the sectioned table of actions for the controls help. The rows
 * are compile-time data, and the one function walks them in order, opening a section whenever the
 * section name changes and appending an entry to the last one. Row order is therefore the order of
 * sections and entries in the result. A pitch direction carries no text of its own and takes its
 * name from the pitch type table.
 */
#include "game/screens/shared/InputActionHelpTable.h"

#include <string_view>

#include "game/match/computer/PitchSelection.h"

namespace Vornak::dov {

namespace {

struct HelpRow {
    std::string_view mSection;
    // Empty for a pitch direction, which shows the name of its pitch type.
    std::string_view mText;
    // The key of the input map's action, copied as it stands into the entry.
    std::string_view mAction;
    int32_t mNegativeHalf;
    bool mIsButton;
    // Index into kPitchTypeTable, read only when mText is empty; the 0 in rows with a text has no
    // effect.
    uint32_t mPitchType;
};

// Rows of one section must stay together: the builder compares with the last section only, so a
// stray row would open a second section of the same name.
constexpr HelpRow kHelpRows[] = {
    {"Batting", "Contact Swing", "CONTACT_SWING", 0, true, 0},
    {"Batting", "Power Swing", "POWER_SING", 0, true, 0},
    {"Batting", "Bunt", "BUNT", 0, true, 0},
    {"Batting", "Step Out", "STEP_OUT", 0, true, 0},
    {"Batting", "Steal 2nd", "INITIATE_STEAL_1", 0, true, 0},
    {"Batting", "Steal 3rd", "INITIATE_STEAL_2", 0, true, 0},
    {"Batting", "Steal home", "INITIATE_STEAL_3", 0, true, 0},
    {"Batting", "Steal all", "INITIATE_STEAL_ALL", 0, true, 0},
    {"Batting", "Cancel Steals", "CANCEL_STEALS", 0, true, 0},
    {"Batting", "substitution", "SUBSTITUTION_BATTING", 0, true, 0},
    {"Pitching", "Cycle pitch right", "CYCLE_PITCH_TYPE", 1, false, 0},
    {"Pitching", "Cycle pitch left", "CYCLE_PITCH_TYPE", 0, false, 0},
    {"Pitching", "Basic Pitch", "BASIC_PITCH", 0, true, 0},
    {"Pitching", "Power Pitch", "POWER_PITCH", 0, true, 0},
    {"Pitching", "", "SELECT_PITCH_TYPE_W", 0, true, 0},
    {"Pitching", "", "SELECT_PITCH_TYPE_NW", 0, true, 1},
    {"Pitching", "", "SELECT_PITCH_TYPE_N", 0, true, 2},
    {"Pitching", "", "SELECT_PITCH_TYPE_NE", 0, true, 3},
    {"Pitching", "", "SELECT_PITCH_TYPE_E", 0, true, 4},
    {"Pitching", "", "SELECT_PITCH_TYPE_SE", 0, true, 5},
    {"Pitching", "", "SELECT_PITCH_TYPE_S", 0, true, 6},
    {"Pitching", "", "SELECT_PITCH_TYPE_SW", 0, true, 7},
    {"Pitching", "meatball", "SELECT_PITCH_TYPE_NIL", 0, true, 0},
    {"Pitching", "substitution", "SUBSTITUTION_PITCHING", 0, true, 0},
    {"Baserunning", "Send All", "SEND_ALL_RUNNERS", 0, true, 0},
    {"Baserunning", "Return All", "HOLD_ALL_RUNNERS", 0, true, 0},
    {"Baserunning", "Send to 1st", "SEND_RUNNER_TO_BASE_1", 0, true, 0},
    {"Baserunning", "Send to 2nd", "SEND_RUNNER_TO_BASE_2", 0, true, 0},
    {"Baserunning", "Send to 3rd", "SEND_RUNNER_TO_BASE_3", 0, true, 0},
    {"Baserunning", "Send home", "SEND_RUNNER_TO_BASE_4", 0, true, 0},
    {"Baserunning", "Freeze Runner", "FREEZE_RUNNER", 0, true, 0},
    {"Baserunning", "select send runner", "SELECT_SEND_RUNNER", 0, true, 0},
    {"Fielding", "Throw to base", "BALL_TO_BASE_M", 0, true, 0},
    {"Fielding", "Throw to cutoff", "BALL_TO_CUTOFF", 0, true, 0},
    {"Fielding", "Jump", "JUMP_CATCH", 0, true, 0},
    {"Fielding", "Dive", "DIVE_CATCH", 0, true, 0},
    {"Fielding", "Move left", "MOVE_FIELDER_KEYS_X", 1, false, 0},
    {"Fielding", "Move right", "MOVE_FIELDER_KEYS_X", 0, false, 0},
    {"Fielding", "Move up", "MOVE_FIELDER_KEYS_Y", 0, false, 0},
    {"Fielding", "Move down", "MOVE_FIELDER_KEYS_Y", 1, false, 0},
};

} // namespace

void buildInputActionHelpTable(InputActionHelpTable& table)
{
    const size_t first = table.size();
    for (const HelpRow& row : kHelpRows) {
        // The size test opens a section for the first row even if the caller's table already ends
        // in one of that name, and keeps back() from being called on an empty table.
        if (table.size() == first || table.back().mName != row.mSection)
            table.push_back({std::string(row.mSection), {}});
        // The SELECT_PITCH_TYPE_NW row, for example, has no text and pitch type 1, so it shows
        // kPitchTypeTable[1].mName.
        const std::string_view text = row.mText.empty() ? kPitchTypeTable[row.mPitchType].mName : row.mText;
        table.back().mEntries.push_back(
            {std::string(text), std::string(row.mAction), row.mNegativeHalf, row.mIsButton});
    }
}

} // namespace Vornak::dov
