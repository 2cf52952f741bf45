/*
 * Moves the line-up screen's cursors and keeps them in range: slots wrap through wrapBattingSlot,
 * and the bench window scrolls just far enough to hold its cursor. Nothing is drawn here; a caller
 * moves a cursor and then reads the getters. A change of list resets the bench cursor, so the list
 * has to be settled before the bench is moved.
 */
#include "game/screens/lineup/LineupSelection.h"

#include "game/screens/lineup/LineupEdits.h"
#include "game/season/teams/Lineup.h"

namespace Vornak::dov {

uint32_t attributeMask(const LineupEntry& entry, LineupMode mode)
{
    const uint32_t bars = entry.isPitcher() && mode != LineupMode::Batting ? attributes::kPitcher : attributes::kBatter;
    // A pitcher's bars sum to 455 and a batter's to 63; in game the stress bit makes them 967 and
    // 575.
    return bars | (isInGame(mode) ? attributes::kStress : 0);
}

void LineupSelection::reset(LineupMode mode, int32_t slot, bool bullpenShown)
{
    mMode = mode;
    mSelectedSlot = wrapBattingSlot(slot);
    mSwapSlot = wrapBattingSlot(mSelectedSlot + 1);
    mBenchCursor = 0;
    mBenchTop = 0;
    mBullpenShown = bullpenShown;
}

void LineupSelection::moveLineupCursor(Lineup& lineup, int32_t delta)
{
    mSelectedSlot = wrapBattingSlot(mSelectedSlot + delta);
    const LineupEntry* entry = findByBattingOrder(lineup, mSelectedSlot);
    // A zero move is a redraw, so it keeps the list the user toggled to.
    if (delta != 0 && entry)
        setBullpenShown(mMode != LineupMode::Batting && entry->isPitcher());
}

void LineupSelection::setBullpenShown(bool shown)
{
    if (shown != mBullpenShown)
        mBenchCursor = mBenchTop = 0;
    mBullpenShown = shown;
}

void LineupSelection::moveSwapCursor(Lineup& lineup, int32_t delta, bool skipPitchers)
{
    const int32_t step = delta < 0 ? -1 : 1;
    int32_t move = delta;
    // Nine slots, one of them the selected one: a tenth step has seen every slot.
    for (int32_t tries = 0; tries <= kBattingSlots; ++tries) {
        // The first try moves by the full delta, later ones by a single step. With slot 4 selected
        // and the target on 3, +1 lands on 4 and goes on to 5; a zero delta stays put when its
        // slot is allowed.
        mSwapSlot = wrapBattingSlot(mSwapSlot + move);
        move = step;
        const LineupEntry* target = findByBattingOrder(lineup, mSwapSlot);
        const bool pitching = target && target->mPosition == kPitcherPosition;
        if (mSwapSlot != mSelectedSlot && !(skipPitchers && pitching))
            return;
    }
}

bool LineupSelection::moveBenchCursor(int32_t delta, uint32_t count)
{
    if (count == 0)
        return false;
    // Worked out in 64 bits, as an unsigned 0 - 1 would wrap. Past the end means 0, so a cursor of
    // 8 on a list that has shrunk to 8 goes to the top even with delta 0.
    const int64_t moved = int64_t(mBenchCursor) + delta;
    mBenchCursor = moved < 0 ? count - 1 : moved > int64_t(count) - 1 ? 0 : uint32_t(moved);
    followBenchCursor();
    return true;
}

bool LineupSelection::pointBenchRow(uint32_t row, uint32_t count)
{
    if (row >= kBenchRows || mBenchTop + row >= count)
        return false;
    mBenchCursor = mBenchTop + row;
    return true;
}

void LineupSelection::followBenchCursor()
{
    if (mBenchCursor < mBenchTop)
        mBenchTop = mBenchCursor;
    else if (mBenchCursor >= mBenchTop + kBenchRows)
        mBenchTop = mBenchCursor - (kBenchRows - 1);
}

bool LineupSelection::canToggleBenchList(Lineup& lineup) const
{
    const LineupEntry* entry = findByBattingOrder(lineup, mSelectedSlot);
    return mMode == LineupMode::Batting && entry && entry->mPosition == kPitcherPosition;
}

const Roster::EntryList& LineupSelection::lowerList(Roster& roster) const
{
    return mBullpenShown ? roster.collectAvailablePitchers() : roster.collectAvailablePositionPlayers();
}

} // namespace Vornak::dov
