#pragma once
// The runners on base, a plain list that the baserunning code keeps, and the count of pitches run
// on in this half-inning, which the steal decisions read.
#include <array>
#include <cstdint>
#include <vector>

#include "events/PlayerKey.h"

namespace Vornak::dov {

class BaseballPlayerSim;

// Bases 0 first, 1 second, 2 third, 3 home; 4 or more means none.
constexpr uint32_t kNoBase = 4;

struct BaserunnerEntry {
    PlayerKey mRunner;
    BaseballPlayerSim* mRunnerSim = nullptr;
    // Where the runner stood when the play began, and the base he holds now.
    uint32_t mStartBase = kNoBase;
    uint32_t mHeldBase = kNoBase;
};

class GameStateBaserunners {
public:
    // First, second and third: whether some runner holds that base.
    std::array<bool, 3> getOccupiedBases() const;
    // Whether some runner holds a base other than the one he started the play from.
    bool hasRunnerChangedBase() const;

    std::vector<BaserunnerEntry> mRunners;
    // Cleared at each half-inning; raised at each play after a pitch that runners ran on.
    uint32_t mPitchesRunOn = 0;
};

} // namespace Vornak::dov
