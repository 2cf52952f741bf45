#pragma once
// Three small checks the presentation and the screens ask of a match's records: the lowest of a
// player's four ratings, whether a playoff series is decided, and whether recent frames kept to
// the target frame time.
#include <cstdint>
#include <span>

#include "game/season/records/PlayoffTournament.h"
#include "game/season/records/SeasonRecords.h"

namespace Vornak::dov {

// The smallest of the four ratings (0 to 99).
uint32_t lowestRating(const Egos& ratings);
// A team has n / 2 + 1 wins of a best-of-n series (and is set); false for a series without games.
bool hasMajorityWin(const PlayoffSeries& series);
// The mean of the ring's durations without its three largest (spikes) is at most 1.1 x the target.
// Every slot counts, filled or not; a ring of three slots or fewer has nothing to judge and passes.
bool frameTimeWithinTarget(std::span<const double> durations_s, double target_s);

} // namespace Vornak::dov
