/*
 * Sends the fielder once, on entry, to a spot beyond the catch point, then checks on a repeating
 * tick whether backing is still of use. The target is not updated during the run; a change of plan
 * comes only through the coverage reassessment.
 */
#include "game/players/defense/BackingCatch.h"

#include "game/SimulationComponent.h"
#include "game/match/field/BasePathGeometry.h"
#include "game/match/state/GameStateDefense.h"
#include "game/match/state/GameStateRoot.h"
#include "game/players/BaseballPlayerSim.h"
#include "game/players/defense/BackingSpots.h"

namespace Vornak::dov {

using Vectormath::Scalar::Aos::Vector2;

void BackingCatch::enter(PlayerStateId previous, const StateEntryParams& params)
{
    Defense::enter(previous, params);
    mBackedFielder = params.fielder;
    const Vector2 spot = backingCatchSpot(Vector2(params.targetX, params.targetY), mPlayer->position2d());
    // Home plate is the origin, so the negated spot points from there to home and he arrives
    // facing the play.
    const Vector2 towardsHome = -normalizeSafe(spot);
    MoveRequest request;
    request.targetX = spot.getX();
    request.targetY = spot.getY();
    request.headingX = towardsHome.getX();
    request.headingY = towardsHome.getY();
    request.speed = kSpeed;
    mPlayer->moveTo(request);
    mPlayer->getOwner()->connectRepeating(kCheckPeriod_s, &BackingCatch::onCheckDue, this, true);
    if (FielderRecord* fielder = record())
        fielder->mUpdated = true;
}

void BackingCatch::exit(PlayerStateId next)
{
    Defense::exit(next);
    // Otherwise the check could reassess his coverage from within a later state.
    mPlayer->getOwner()->disconnectTick(&BackingCatch::onCheckDue, this);
}

void BackingCatch::onCheckDue(float)
{
    const GameStateRoot* root = getGameStateRoot();
    // Without a game state he keeps backing, as there is nothing to judge by.
    if (root && !root->getDefense().mayTakeOver(fieldingPosition(), mBackedFielder))
        reassessCoverage();
}

} // namespace Vornak::dov
