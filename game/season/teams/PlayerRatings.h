#pragma once
// A player's nine skill ratings by name, each 0..1, as the save stores them and as the match reads
// a line-up entry's current (effective) skills.
#include <array>
#include <cstdint>
#include <span>

#include "game/season/teams/Lineup.h"
#include "game/sql/DbQueryResult.h"

namespace Vornak::dov {

struct PlayerRatings {
    // Same order as `Skill`.
    static PlayerRatings fromSkills(const SkillSet& skills);
    SkillSet toSkills() const;

    float mPower = 0.0f;
    float mContact = 0.0f;
    float mSpeed = 0.0f;
    float mFielding = 0.0f;
    // A pitcher's is derived from his velocity.
    float mArm = 0.0f;
    float mMojo = 0.0f;
    float mVelocity = 0.0f;
    float mJunk = 0.0f;
    float mAccuracy = 0.0f;
};

// One row's ratings by column name. With `deriveArm` the arm is (1 - velocity) * 0.8 + velocity
// instead of the "arm" column; every rating is then limited to 0..1, so an out-of-range velocity
// still yields an arm within range.
PlayerRatings readRatings(const Game::DbQueryResult& result, uint32_t row, bool deriveArm);

// The nine ratings of every player added up; callers form their averages from it.
float sumPlayerRatings(std::span<const PlayerRatings* const> players);

// A rating by its index in `Skill` order.
struct RankedRating {
    uint32_t mIndex = 0;
    float mValue = 0.0f;
};
// The nine ratings, largest first; equal ratings come in no promised order.
std::array<RankedRating, kSkillCount> sortedRatings(const PlayerRatings& ratings);

// The skills the entry plays with now.
inline PlayerRatings currentRatings(const LineupEntry& entry)
{
    return PlayerRatings::fromSkills(entry.mSkills.mCurrentSkills);
}

} // namespace Vornak::dov
