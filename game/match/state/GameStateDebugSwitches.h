#pragma once
// The developer switches the match consults, process-wide and all off in normal play.
#include <cstdint>

namespace Vornak::dov {

struct GameStateDebugSwitches {
    // Outs are ruled and posted, but the counters of outs do not rise.
    bool mNoOuts = false;
    // The fielding user takes over the baserunning role when the fielding slot is empty.
    bool mFieldingSwap = false;
    // Each side's hand flag, when its override is on, is the negation of the value byte.
    bool mPitchingHandOverride = false;
    bool mPitchingHandValue = false;
    bool mBattingHandOverride = false;
    bool mBattingHandValue = false;
    // Stops the computer pitcher from starting its pitch timer.
    bool mDeveloperPause = false;
};

GameStateDebugSwitches& getGameStateDebugSwitches();

} // namespace Vornak::dov
