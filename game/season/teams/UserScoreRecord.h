#pragma once
// The star points each local user has earned in a match: one record per user, made the first time
// he earns any, holding a copy of his slot (his controller word and four egos) and his two totals.
#include <cstdint>
#include <vector>

#include "game/season/teams/MatchTeam.h"

namespace Vornak::dov {

struct UserScoreRecord {
    UserSlot mSlot;
    // The points as awarded, and the points each weighed by the side score of its award.
    uint32_t mPoints = 0;
    uint32_t mScoredPoints = 0;
};

// The record whose controller word is the slot's whole word; otherwise a new record at the end,
// made of the slot with both totals 0. The reference holds until the list next grows.
UserScoreRecord& findOrAddEntry(std::vector<UserScoreRecord>& records, const UserSlot& slot);

} // namespace Vornak::dov
