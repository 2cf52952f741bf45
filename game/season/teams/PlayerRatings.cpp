/*
 * Reads a player's ratings from a query row and turns them from named fields into a skill-indexed
 * array and back, so that summing and ranking can loop over them. The column names, both
 * conversions and Skill are matched by position alone and must keep one order.
 */
#include "game/season/teams/PlayerRatings.h"

#include <algorithm>
#include <numeric>

namespace Vornak::dov {

namespace {

constexpr const char* kRatingColumns[kSkillCount] = {"power", "contact", "speed", "fielding", "arm",
                                                    "mojo",  "velocity", "junk",  "accuracy"};

} // namespace

PlayerRatings PlayerRatings::fromSkills(const SkillSet& skills)
{
    return {skills[0], skills[1], skills[2], skills[3], skills[4], skills[5], skills[6], skills[7], skills[8]};
}

SkillSet PlayerRatings::toSkills() const
{
    return {mPower, mContact, mSpeed, mFielding, mArm, mMojo, mVelocity, mJunk, mAccuracy};
}

PlayerRatings readRatings(const Game::DbQueryResult& result, uint32_t row, bool deriveArm)
{
    SkillSet ratings{};
    for (uint32_t i = 0; i < kSkillCount; ++i) {
        // With deriveArm the arm column is not looked up; its entry stays 0 until the velocity has
        // been read.
        if (i != uint32_t(Skill::Arm) || !deriveArm)
            ratings[i] = float(result.getValue(row, kRatingColumns[i]).getReal());
    }
    if (deriveArm) {
        const float velocity = ratings[uint32_t(Skill::Velocity)];
        // This equals 0.8 + 0.2 * velocity: 0.5 gives 0.9. A velocity of 2 gives 1.2, which the
        // clamp below cuts to 1, so the clamp has to come last.
        ratings[uint32_t(Skill::Arm)] = (1.0f - velocity) * 0.8f + velocity;
    }
    for (float& rating : ratings)
        rating = std::clamp(rating, 0.0f, 1.0f);
    return PlayerRatings::fromSkills(ratings);
}

float sumPlayerRatings(std::span<const PlayerRatings* const> players)
{
    float sum = 0.0f;
    // Every pointer must be valid; an empty span adds up to 0.
    for (const PlayerRatings* player : players) {
        const SkillSet ratings = player->toSkills();
        sum = std::accumulate(ratings.begin(), ratings.end(), sum);
    }
    return sum;
}

std::array<RankedRating, kSkillCount> sortedRatings(const PlayerRatings& ratings)
{
    const SkillSet values = ratings.toSkills();
    std::array<RankedRating, kSkillCount> ranked;
    for (uint32_t i = 0; i < kSkillCount; ++i)
        ranked[i] = {i, values[i]};
    // The comparison must stay strict, since std::sort requires that equal values do not order
    // before each other.
    std::sort(ranked.begin(), ranked.end(),
              [](const RankedRating& left, const RankedRating& right) { return left.mValue > right.mValue; });
    return ranked;
}

} // namespace Vornak::dov
