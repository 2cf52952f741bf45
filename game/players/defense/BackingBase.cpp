/*
 * Halts the fielder on entry and sends him to his backing spot as soon as the play allows it. One
 * step method makes that decision and reports whether he was sent; it is tried at once near the
 * bag, and otherwise from a repeating tick that ends itself on the first success. Leaving the
 * state ends the tick too.
 */
#include "game/players/defense/BackingBase.h"

#include "game/SimulationComponent.h"
#include "game/match/ball/Ball.h"
#include "game/match/field/BasePathGeometry.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateSituation.h"
#include "game/physics/CharacterController.h"
#include "game/players/BaseballPlayerSim.h"
#include "game/players/defense/BackingSpots.h"
#include "game/season/teams/Lineup.h"

namespace Vornak::dov {

using Vectormath::Scalar::Aos::Vector2;

namespace {

const Vector2 kMiddle(kDiamondCentre, kDiamondCentre);

} // namespace

void BackingBase::enter(PlayerStateId previous, const StateEntryParams& params)
{
    Defense::enter(previous, params);
    mBase = params.base;
    if (Physics::CharacterController* controller = mPlayer->getController()) {
        controller->clearPath();
        controller->clearDesiredVelocity();
        // Facing the way he already looks stops a turn left over from the previous state.
        controller->setDesiredFacing(controller->getForward2d());
    }
    // The base is checked first so that no touch point is asked for when the parameters name none.
    const bool nearBag = isBase(mBase) && length(mPlayer->position2d() - touchPoint(mBase)) <= kNearBag;
    // The short circuit matters: away from the bag the step is not tried here, so he starts with
    // the tick.
    if (!nearBag || !backingStep())
        mPlayer->getOwner()->connectRepeating(kStepPeriod_s, &BackingBase::onBackingStepDue, this, true);
    if (FielderRecord* fielder = record()) {
        fielder->mUpdated = true;
        fielder->mBase = mBase;
    }
}

void BackingBase::exit(PlayerStateId next)
{
    Defense::exit(next);
    // Without this a later tick could send him to the backing spot while he is in another state.
    mPlayer->getOwner()->disconnectTick(&BackingBase::onBackingStepDue, this);
}

void BackingBase::onBackingStepDue(float)
{
    if (backingStep())
        mPlayer->getOwner()->disconnectTick(&BackingBase::onBackingStepDue, this);
}

bool BackingBase::backingStep()
{
    const GameStateRoot* root = getGameStateRoot();
    // False keeps the repeating tick alive, here and in the checks below, so a play that is not
    // yet live is simply looked at again.
    if (!root || !isBase(mBase))
        return false;
    const GameStateSituation& situation = root->getSituation();
    if (situation.mOuts >= 3 || !situation.mLiveBallPlay)
        return false;
    const Ball* ball = root->getBall().mBall;
    if (fieldingPosition() == kPitcherPosition && ball &&
        length(ball->getGroundPosition() - kMiddle) <= kPitcherWaitRadius)
        return false;
    const Vector2 spot = backingBaseSpot(mBase, fieldingPosition());
    const Vector2 bag = touchPoint(mBase);
    MoveRequest request;
    request.targetX = spot.getX();
    request.targetY = spot.getY();
    // The path is to keep clear of the bag, since the spot lies behind it and he may come from the
    // infield side.
    request.avoidX = bag.getX();
    request.avoidY = bag.getY();
    // He faces from his spot back towards (14, 14), where the play is.
    request.headingX = 14.0f - spot.getX();
    request.headingY = 14.0f - spot.getY();
    request.speed = kSpeed;
    mPlayer->moveTo(request);
    return true;
}

} // namespace Vornak::dov
