/*
 * Two of the checks pass straight through to the records' own helpers; the frame-time check
 * averages a sorted copy without its three largest durations.
 */
#include "game/match/MatchChecks.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace Vornak::dov {

namespace {

constexpr size_t kSpikesIgnored = 3;
constexpr double kFrameTimeAllowance = 1.1;

} // namespace

uint32_t lowestRating(const Egos& ratings) { return smallestEgo(ratings); }

bool hasMajorityWin(const PlayoffSeries& series) { return series.isDecided(); }

bool frameTimeWithinTarget(std::span<const double> durations_s, double target_s)
{
    if (durations_s.size() <= kSpikesIgnored)
        return true;
    std::vector<double> sorted(durations_s.begin(), durations_s.end());
    std::sort(sorted.begin(), sorted.end());
    const size_t kept = sorted.size() - kSpikesIgnored;
    // For 1, 1, 1, 9, 9, 9 against a target of 1, the three kept durations average 1 and pass.
    const double mean = std::accumulate(sorted.begin(), sorted.begin() + ptrdiff_t(kept), 0.0) / double(kept);
    return kFrameTimeAllowance * target_s >= mean;
}

} // namespace Vornak::dov
