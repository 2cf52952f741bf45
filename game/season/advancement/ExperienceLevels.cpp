/*
 * Computes the level curve from two nested powers: curve maps an ego or level to 0 to 1, and score
 * maps that to 1 to 100. Level costs and the experience share both rest on them.
 */
#include "game/season/advancement/ExperienceLevels.h"

#include <algorithm>
#include <cmath>

namespace Vornak::dov {

namespace {

constexpr double kCurveExponent = 1.350000023841858;
constexpr double kScoreExponent = 1.649999976158142;
constexpr float kSecondCurveFactor = 0.35f;
constexpr float kExperienceScale = 10000.0f;
constexpr float kEgoScale = 99.0f;
constexpr uint32_t kFirstLevelSlots = 22;
constexpr uint32_t kEvenLevelSlots = 3;
constexpr uint32_t kLastLevelWithSlots = 98;
constexpr uint32_t kAllSlots = 126;
constexpr double kEgoBelowLevelWidth = -0.0128;

// An ego or a level, 0 to 99, on the shared curve.
float curve(float value) { return float(std::pow(double(value / kEgoScale), kCurveExponent)); }

float score(float curveValue)
{
    return std::clamp(float(std::pow(double(curveValue), kScoreExponent)) * 100.0f + 1.0f, 1.0f, 100.0f);
}

// Level 2 has a width of 10035 and a height of about 1.00063, which gives 10041 experience after
// truncation.
uint32_t levelIncrement(uint32_t level)
{
    if (level < 2)
        return 0;
    const float base = curve(float(level - 1));
    const uint32_t width = uint32_t(int64_t(score(base) * kExperienceScale));
    const float height = score(base * kSecondCurveFactor);
    return uint32_t(int64_t(double(height) * double(width)));
}

} // namespace

uint32_t experienceForLevel(uint32_t level)
{
    uint32_t total = 0;
    for (uint32_t i = 2; i <= level; ++i)
        total += levelIncrement(i);
    return total;
}

// The cap takes effect at level 70, where 22 + 35 * 3 = 127 is cut to 126.
uint32_t modifierSlotsForLevel(uint32_t level)
{
    uint32_t slots = level >= 1 ? kFirstLevelSlots : 0;
    for (uint32_t i = 2; i <= std::min(level, kLastLevelWithSlots); i += 2)
        slots += kEvenLevelSlots;
    return std::min(slots, kAllSlots);
}

// An ego below the level falls off as a bell curve; above it, 99 at level 50 gives about 0.45.
float experienceMultiplier(uint32_t ego, uint32_t level)
{
    const float played = curve(float(ego));
    const float reached = curve(float(level));
    const float gap = std::fabs(played - reached);
    if (played < reached)
        return float(std::pow(2.7182817459106445, double(gap * gap) / kEgoBelowLevelWidth));
    const float full = score(played);
    if (!(full > 0.0f))
        return 1.0f;
    return std::clamp(score(gap * kSecondCurveFactor + reached) / full, 0.0f, 1.0f);
}

// Needs a level of at least 1 and xp not below its start, as the unsigned difference would wrap.
float levelProgress(uint32_t level, uint32_t xp)
{
    const uint32_t start = experienceForLevel(level);
    return float(xp - start) / float(experienceForLevel(level + 1) - start);
}

} // namespace Vornak::dov
