/*
 * Reads a player's ratings from a query row and converts them between named fields and an array
 * indexed by skill. The column names, fromSkills and toSkills must all keep the same order.
 */
#include "game/season/PlayerRatings.h"

#include <algorithm>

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
        if (i != uint32_t(Skill::Arm) || !deriveArm)
            ratings[i] = float(result.getValue(row, kRatingColumns[i]).getReal());
    }
    // Runs after the loop because velocity is read later than arm. A velocity of 0.5 gives 0.5 *
    // 0.8 + 0.5 = 0.9, and 0 gives 0.8.
    if (deriveArm) {
        const float velocity = ratings[uint32_t(Skill::Velocity)];
        ratings[uint32_t(Skill::Arm)] = (1.0f - velocity) * 0.8f + velocity;
    }
    // Clamping last also bounds the derived arm.
    for (float& rating : ratings)
        rating = std::clamp(rating, 0.0f, 1.0f);
    return PlayerRatings::fromSkills(ratings);
}

} // namespace Vornak::dov
