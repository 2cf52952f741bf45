/*
 * Answers questions about the bases by scanning the runner list on each call, with no state of its
 * own.
 */
#include "game/match/GameStateBaserunners.h"

namespace Vornak::dov {

std::array<bool, 3> GameStateBaserunners::getOccupiedBases() const
{
    std::array<bool, 3> occupied{};
    for (const BaserunnerEntry& runner : mRunners) {
        // Home and none fall outside the three entries.
        if (runner.mHeldBase < occupied.size())
            occupied[runner.mHeldBase] = true;
    }
    return occupied;
}

bool GameStateBaserunners::hasRunnerChangedBase() const
{
    for (const BaserunnerEntry& runner : mRunners) {
        // Third to home (2 to 3) counts as a change; a runner without a base at either end does
        // not.
        if (runner.mStartBase < kNoBase && runner.mHeldBase < kNoBase && runner.mStartBase != runner.mHeldBase)
            return true;
    }
    return false;
}

} // namespace Vornak::dov
