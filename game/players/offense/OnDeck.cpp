/*
 * Moves the waiting batter through his stay in the on-deck circle: entering dresses him, gives him
 * the bat and puts him on his side's spot. From there a new batter's cinematic makes him the
 * batter in the box, or the inning's last out walks him to the dugout.
 */
#include "game/players/offense/OnDeck.h"

#include "game/animation/BTFSMNode.h"
#include "game/characters/StateMachineData.h"
#include "game/players/BaseballPlayerSim.h"

namespace Vornak::dov {

namespace {

// The on-deck circles, home side first.
constexpr int32_t kOnDeckSpots[2] = {12, 13};
constexpr uint32_t kOutsPerInning = 3;
constexpr float kIdleRate = 1.2f;
constexpr float kIdleBlend_s = 0.2f;

} // namespace

void OnDeck::enter(PlayerStateId, const StateEntryParams&)
{
    BaseballPlayerSim& player = *mPlayer;
    prepareBatterLook();
    player.attachBatToHand(batsLeft());
    // side() indexes the table directly, so it must be 0 (home, spot 12) or 1 (spot 13).
    player.warpToSpot(kOnDeckSpots[player.side()]);
    player.setBodyInWorld(true);
    player.setTreeActive(true);
    player.setDrawn(true);
    if (PlayerStateMachineData* data = player.animation(); data && data->topStates)
        data->topStates->setStateById(AnimationId::kMovement);
}

void OnDeck::onCinematicStarting(CinematicStarting event)
{
    if (event.kind != int32_t(CinematicKind::NewBatter))
        return;
    BaseballPlayerSim& player = *mPlayer;
    // Batting is entered while he still stands in the circle; then he is placed in the box.
    player.changeState(PlayerStateId::Batting);
    player.warpToSpot(battersBoxSpot());
    if (PlayerStateMachineData* data = player.animation(); data && data->topStates && data->batter) {
        data->topStates->setStateById(AnimationId::kBatter);
        data->batter->mTimeScaleFactor = 1.0f;
        data->batter->setStateById(AnimationId::kEnterBox);
        // Queued rather than set, so that the idle follows the step into the box instead of
        // replacing it at once.
        data->batter->queueState(AnimationId::kBatterIdle, kIdleRate, 0.0f, kIdleBlend_s);
    }
    setMood(player.face(), Mood::kNeutral, false);
}

void OnDeck::onOutRuled(OutRuled event)
{
    if (uint32_t(event.outs) != kOutsPerInning)
        return;
    walkToDugout(0.0f);
}

} // namespace Vornak::dov
