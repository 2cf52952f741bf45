#pragma once
// The line-up screen's edits of a side's roster and the texts its rows show: the batting order
// and the fielding positions change between two batting slots, and nothing else moves.
#include <cstdint>
#include <string>

namespace Vornak::dov {

class Lineup;
struct LineupEntry;
struct PlayerKey;

constexpr int32_t kBattingSlots = 9;

// The slot 1-9 a slot number lands on, counting round the order (0 is 9, 10 is 1).
int32_t wrapBattingSlot(int32_t slot);
// The first entry with that batting-order number; null when none has it.
LineupEntry* findByBattingOrder(Lineup& lineup, int32_t order);
// The batter of the match's player key (a runner's, say); null when the line-up has none.
LineupEntry* findBatterByKey(Lineup& lineup, const PlayerKey& key);
// The batter in the slot changes places in the order with the next one down (9 with 1) or up
// (1 with 9). False, nothing changed, for a slot outside 1-9 or a slot without its batter.
bool shiftBattingOrder(Lineup& lineup, int32_t slot, bool downwards);
// The batters of the two slots exchange fielding positions. False, nothing changed, for a slot
// outside 1-9, equal slots, or a slot without its batter.
bool swapDefensivePositions(Lineup& lineup, int32_t first, int32_t second);

// The player on the mound, null when nobody in the game plays pitcher.
LineupEntry* findPlayingPitcher(Lineup& lineup);
// The side must bring a pitcher in: whoever stands on the mound is no pitcher (a pinch hitter
// stayed in the pitcher's place).
bool needsPitchingChange(Lineup& lineup);

// A batting row's position: the fielding position's abbreviation, "PH" for a non-pitcher
// standing in the pitcher's place.
std::string battingRowPosition(const Lineup& lineup, const LineupEntry& entry);
// A bench row's role: "SP", "RP" or "CP" for a pitcher (empty without a role), else the primary
// and secondary positions as "C/1B".
std::string benchRowRole(const Lineup& lineup, const LineupEntry& entry);
// "1st", "2nd", "3rd", "4th" ... "11th", "12th", "13th", "21st".
std::string inningOrdinal(uint32_t inning);

} // namespace Vornak::dov
