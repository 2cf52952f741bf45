/*
 * Looks batters up by scanning the line-up's entries and edits them in place, exchanging one field
 * between two entries while the entries stay where they are. Slots count from 1, and an edit finds
 * both batters before it writes, so a refused edit leaves the line-up as it was. The finders
 * answer null for no match, which the edits and the pitching check test for; the row texts are
 * built straight from an entry.
 */
#include "game/screens/lineup/LineupEdits.h"

#include <algorithm>
#include <utility>

#include "game/match/state/Roster.h"
#include "game/season/teams/Lineup.h"

namespace Vornak::dov {

namespace {

bool isBattingSlot(int32_t slot) { return slot >= 1 && slot <= kBattingSlots; }

} // namespace

int32_t wrapBattingSlot(int32_t slot)
{
    // The remainder keeps the sign of the dividend: slot 0 gives index -1, which becomes 8 and so
    // slot 9; slot 10 gives 9 % 9 = 0 and so slot 1.
    const int32_t index = (slot - 1) % kBattingSlots;
    return (index < 0 ? index + kBattingSlots : index) + 1;
}

LineupEntry* findByBattingOrder(Lineup& lineup, int32_t order)
{
    std::vector<LineupEntry>& entries = lineup.getEntries();
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [order](const LineupEntry& entry) { return entry.mBattingOrder == order; });
    return found == entries.end() ? nullptr : &*found;
}

LineupEntry* findBatterByKey(Lineup& lineup, const PlayerKey& key)
{
    std::vector<LineupEntry>& entries = lineup.getEntries();
    const auto found = std::find_if(entries.begin(), entries.end(), [&key](const LineupEntry& entry) {
        // An entry with an order below 1 holds no batting slot, so a match of the key alone is not
        // enough.
        return entry.mBattingOrder >= 1 && entry.getKey().denotesSamePlayer(key);
    });
    return found == entries.end() ? nullptr : &*found;
}

bool shiftBattingOrder(Lineup& lineup, int32_t slot, bool downwards)
{
    if (!isBattingSlot(slot))
        return false;
    LineupEntry* moved = findByBattingOrder(lineup, slot);
    LineupEntry* neighbour = findByBattingOrder(lineup, wrapBattingSlot(slot + (downwards ? 1 : -1)));
    if (!moved || !neighbour)
        return false;
    std::swap(moved->mBattingOrder, neighbour->mBattingOrder);
    // The order numbers have just changed, so the table is rebuilt before a caller can read it.
    lineup.rebuildBattingTable();
    return true;
}

bool swapDefensivePositions(Lineup& lineup, int32_t first, int32_t second)
{
    if (!isBattingSlot(first) || !isBattingSlot(second) || first == second)
        return false;
    LineupEntry* a = findByBattingOrder(lineup, first);
    LineupEntry* b = findByBattingOrder(lineup, second);
    if (!a || !b)
        return false;
    std::swap(a->mPosition, b->mPosition);
    return true;
}

LineupEntry* findPlayingPitcher(Lineup& lineup)
{
    for (LineupEntry& entry : lineup.getEntries()) {
        const bool playing = entry.mGameState == GameState::Starting || entry.mGameState == GameState::Substitute;
        if (playing && entry.mPosition == kPitcherPosition && isBattingSlot(entry.mBattingOrder))
            return &entry;
    }
    return nullptr;
}

bool needsPitchingChange(Lineup& lineup)
{
    const LineupEntry* onMound = findPlayingPitcher(lineup);
    return onMound && !onMound->isPitcher();
}

std::string battingRowPosition(const Lineup& lineup, const LineupEntry& entry)
{
    if (entry.mPosition == kPitcherPosition && !entry.isPitcher())
        return "PH";
    // A negative position would become a huge index when cast to unsigned, so it is read as 0.
    return lineup.getPositionAbbreviation(uint32_t(std::max(entry.mPosition, 0)));
}

std::string benchRowRole(const Lineup& lineup, const LineupEntry& entry)
{
    if (entry.isPitcher())
        return std::string(pitcherRoleAbbreviation(pitcherRole(entry)));
    return lineup.getPositionAbbreviation(uint32_t(std::max(entry.mPrimaryPositionID, 0))) + "/" +
           lineup.getPositionAbbreviation(uint32_t(std::max(entry.mSecondaryPositionID, 0)));
}

std::string inningOrdinal(uint32_t inning)
{
    static constexpr const char* kSuffixes[] = {"th", "st", "nd", "rd"};
    const uint32_t lastTwo = inning % 100;
    const uint32_t last = inning % 10;
    // 112 ends in 12 and takes "th"; 22 ends in 2 and takes "nd"; 20 and 24 both use index 0, "th"
    // again.
    const bool teen = lastTwo >= 11 && lastTwo <= 13;
    return std::to_string(inning) + kSuffixes[!teen && last <= 3 ? last : 0];
}

} // namespace Vornak::dov
