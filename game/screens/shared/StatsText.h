#pragma once
// The menus' texts of statistics: the phrase that sums up a batter's game or period ("2/4: HR, 2B,
// 2 RBI, R" or "2 for 4: home run, double, 2 RBI, run") and the three-letter names of the nine
// player ratings.
#include <cstdint>

#include "engine/core/containers/PStringBuilder.h"
#include "engine/core/diagnostics/PResult.h"
#include "game/season/statistics/PerformanceStatistics.h"

namespace Vornak::dov {

// The parts of a batter's phrase; the hits-for-at-bats prefix comes first, the others in the order
// of home runs, triples, doubles, singles, walks, strikeouts, runs batted in, runs, stolen bases and
// hit by pitch.
enum BattingPhraseFlags : uint32_t {
    kBattingPhraseSingles = 0x1,
    kBattingPhraseDoubles = 0x2,
    kBattingPhraseTriples = 0x4,
    kBattingPhraseHomeRuns = 0x8,
    kBattingPhraseWalks = 0x10,
    kBattingPhraseStrikeouts = 0x20,
    kBattingPhraseRunsBattedIn = 0x40,
    kBattingPhraseRuns = 0x80,
    kBattingPhraseStolenBases = 0x100,
    kBattingPhraseHitsForAtBats = 0x200,
    kBattingPhraseHitByPitch = 0x400,
};

namespace StatsText {

// Appends the chosen parts of the line, each only when its count is not 0 (singles are the hits
// that went for no extra base): the prefix "hits/at-bats" (slash form) or "hits for at-bats" when
// there were at-bats, then ": " and the items when both are there. Mode 1 writes the short forms.
// Nothing is appended when no part is left; PE_OUT_OF_MEMORY when the text cannot grow.
Plinth::PResult describeHits(const OffensiveStatistics& line, Plinth::PStringBuilder& text, uint32_t flags,
                             uint32_t mode, bool slashForm);

} // namespace StatsText

// "pow", "con", "spd", "fld", "arm", "moj", "vel", "jnk", "acc" for ratings 0 to 8 and the empty
// text for 9; any other index is refused: reported, the empty text.
const char* ratingAbbreviation(uint32_t index);

} // namespace Vornak::dov
