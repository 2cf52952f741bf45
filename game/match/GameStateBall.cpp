/*
 * Keeps the facts about the ball for the current play and times the hit prediction. Both the start
 * and the end of a play reset the facts. When a flight path arrives, the prediction is computed at
 * once but posted later, through a one-shot callback on the match's component.
 */
#include "game/match/GameStateBall.h"

#include <algorithm>
#include <iterator>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "game/match/BallFlightPath.h"
#include "game/match/FlightPathQueries.h"
#include "game/match/GameStateRoot.h"
#include "game/match/GameStateTime.h"

namespace Vornak::dov {

GameStateBall::GameStateBall(GameStateRoot& root) : mRoot(root)
{
    reset();
    Game::SimulationComponent& component = root.getComponent();
    component.subscribe(&GameStateBall::resetOn<PlayStarting>, this);
    component.subscribe(&GameStateBall::resetOn<PlayEnding>, this);
    component.subscribe(&GameStateBall::onBallFlightPathAvailable, this);
}

// The ball, the flight path, the pitch prediction and the pitch location are left as they are.
void GameStateBall::reset()
{
    mHitPrediction.valid = false;
    mPassedPrediction = false;
    mThrowPlanned = 0;
    mForcedThrowKindSet = false;
    mForcedThrowKind = 5;
    std::fill(std::begin(mThrowWords), std::end(mThrowWords), 0u);
    std::fill(std::begin(mThrowResultWords), std::end(mThrowResultWords), 0u);
    mThrowFinished = 0;
    mBuntContact = false;
    ballDead = false;
    touchedByFielder = false;
    infieldFlyRuled = false;
    handlingFielder = 1;
}

template <typename E>
void GameStateBall::resetOn(E)
{
    reset();
}

void GameStateBall::onBallFlightPathAvailable(BallFlightPathAvailable event)
{
    const GameStateTime& time = mRoot.getTime();
    // A path that arrives outside an open play is dropped, and nothing is posted for it.
    if (!time.mPlayOpen || !event.path)
        return;
    computeHitPrediction(mHitPrediction, *event.path, time.mHitTime_s);
    // The time already gone since the hit is taken off the wait: 0.05 s after the contact leaves
    // 0.15 s, while 0.25 s after it gives -0.05, which is reported and then waits 0.
    const float delay_s = kHitPredictionDelay_s - (time.mPlayTime_s - time.mHitTime_s);
    if (delay_s < 0.0f)
        Plinth::PError::report(Plinth::PChannel::Error, "HitPrediction missed target time by %1.3fs\n", -delay_s);
    mRoot.getComponent().connectOnce(delay_s > 0.0f ? delay_s : 0.0f, &GameStateBall::onPredictionDue, this, true);
}

// The event carries a pointer to the member, so listeners read the prediction as it stands when
// posted.
void GameStateBall::onPredictionDue(float) { mRoot.post(HitPredictionAvailable(&mHitPrediction)); }

} // namespace Vornak::dov
