#pragma once
// The screen transitions that close a play or a cinematic: a wipe into the next batter while the
// half-inning goes on, a quick fade otherwise. The flow moves on `lead_s` before the transition's
// end, when the screen is covered.
#include "events/GameEventCodes.h"
#include "game/match/state/GameStateSituation.h"
#include "game/match/state/MatchRules.h"

namespace Vornak::dov {

struct PlayTransition {
    TransitionStyle mStyle;
    float mDuration_s;
    float mLead_s;
};

constexpr PlayTransition kNextBatterTransition{TransitionStyle::Wipe, 0.8f, 0.24f};
constexpr PlayTransition kQuickTransition{TransitionStyle::BlackFade, 0.26666668f, 0.13333334f};

// The at-bat is over, the half-inning goes on and the game is not over.
inline bool nextBatterFollows(const GameStateSituation& situation)
{
    return situation.mAtBatOver && situation.mOuts < kOutLimit && !situation.isGameOver();
}

inline const PlayTransition& closingTransition(const GameStateSituation& situation)
{
    return nextBatterFollows(situation) ? kNextBatterTransition : kQuickTransition;
}

} // namespace Vornak::dov
