#pragma once
// The plays both statistics gatherers count alike: the batter's hits and home runs, the pitcher's
// strikeouts and the fielder's diving catches, each only when the side of the credited role is
// played by a human. A gatherer names its own counter for each and counts for the controller.
#include <cstdint>

#include "events/GameEvents.h"
#include "game/SimulationComponent.h"
#include "game/match/state/HumanSides.h"

namespace Vornak::dov {

template <typename Counter>
struct CommonStatCounters {
    Counter mHits;
    Counter mHomeRuns;
    Counter mStrikeouts;
    Counter mDivingCatches;
};

inline constexpr int32_t kHomeRunBases = 4;

// count(controller, counter) for what the play credits.
template <typename Counter, typename Count>
void countCommonPlay(const CommonStatCounters<Counter>& counters, HitRuled event, Count&& count)
{
    if (!isBattingSideHuman())
        return;
    if (event.firstHitOfPlay)
        count(batterController(), counters.mHits);
    if (event.bases == kHomeRunBases)
        count(batterController(), counters.mHomeRuns);
}

template <typename Counter, typename Count>
void countCommonPlay(const CommonStatCounters<Counter>& counters, StrikeoutRuled, Count&& count)
{
    if (isFieldingSideHuman())
        count(pitcherController(), counters.mStrikeouts);
}

template <typename Counter, typename Count>
void countCommonPlay(const CommonStatCounters<Counter>& counters, DivingCatchMade, Count&& count)
{
    if (isFieldingSideHuman())
        count(fielderController(), counters.mDivingCatches);
}

// Subscribes the gatherer's onCommonPlay for each of these plays at the component.
template <typename Gatherer>
void subscribeCommonPlays(Game::SimulationComponent& component, Gatherer* gatherer)
{
    component.subscribe(&Gatherer::template onCommonPlay<HitRuled>, gatherer);
    component.subscribe(&Gatherer::template onCommonPlay<StrikeoutRuled>, gatherer);
    component.subscribe(&Gatherer::template onCommonPlay<DivingCatchMade>, gatherer);
}

} // namespace Vornak::dov
