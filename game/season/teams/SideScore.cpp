/*
 * Scores one user slot from 1 to 100 in an ego category. A power curve maps the ego, or the lowest
 * of a group, to 0..1; a weaker partner pulls that down, and a second curve spreads it over the
 * score range.
 */
#include "game/season/teams/SideScore.h"

#include <algorithm>
#include <cmath>

namespace Vornak::dov {

namespace {

constexpr float kEgoCurveExponent = 1.35f;
constexpr float kScoreExponent = 1.65f;
constexpr float kLowestScore = 1.0f;
constexpr float kHighestScore = 100.0f;

float curve(uint32_t ego) { return std::pow(float(ego) / float(kLargestEgo), kEgoCurveExponent); }

// The clamp matters at the top: u = 1 gives 101 and is cut to 100.
float scoreOf(float u) { return std::clamp(std::pow(u, kScoreExponent) * 100.0f + 1.0f, kLowestScore, kHighestScore); }

} // namespace

float egoCurveOfSlot(const UserSlot& slot, uint32_t category)
{
    const Egos& egos = slot.mEgos;
    switch (EgoCategory(category)) {
    case EgoCategory::Batting:
    case EgoCategory::Baserunning:
    case EgoCategory::Pitching:
    case EgoCategory::Fielding:
        return curve(egos[category]);
    case EgoCategory::Offense:
        return curve(std::min(egos[0], egos[1]));
    case EgoCategory::Defense:
        return curve(std::min(egos[2], egos[3]));
    case EgoCategory::Lowest:
        return curve(*std::min_element(egos.begin(), egos.end()));
    }
    // An unknown category ends here, which gives the lowest score, 1.
    return 0.0f;
}

float computeSideScore(const LineupHolder& holder, uint32_t slot, uint32_t category)
{
    if (slot >= MatchTeam::kSlotCount)
        return kLowestScore;
    const float own = egoCurveOfSlot(holder.mSlots[slot], category);
    // The slot check above keeps 1 - slot within the two slots.
    const UserSlot& other = holder.mSlots[1 - slot];
    if (!other.isEmpty()) {
        const float theirs = egoCurveOfSlot(other, category);
        // Only a weaker partner counts, and by half the gap: 1.0 beside 0.5 is scored as 0.75,
        // about 63 points.
        if (theirs < own)
            return scoreOf((own - theirs) * 0.5f + theirs);
    }
    return scoreOf(own);
}

} // namespace Vornak::dov
