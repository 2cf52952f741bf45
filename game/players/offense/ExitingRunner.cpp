/*
 * Moves a runner who is done with the bases, by one of two paths chosen once on entry. Index 0
 * starts a timer that later sends him to the closer end of his dugout; a run's number sends him at
 * once to a place in the greeting line. The index is kept because the celebration camera may later
 * snap him into the pose for that number.
 */
#include "game/players/offense/ExitingRunner.h"

#include <algorithm>

#include "base/GlobalRandomState.h"
#include "game/animation/BTFSMNode.h"
#include "game/characters/AnimationNodeIds.h"
#include "game/characters/StateMachineData.h"
#include "game/match/field/BasePathGeometry.h"
#include "game/match/field/FieldSpotTable.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateSituation.h"
#include "game/match/state/GameStateTeams.h"
#include "game/players/BaseballPlayerSim.h"

namespace Vornak::dov {

namespace {

using Vectormath::Scalar::Aos::Vector2;

constexpr int32_t kCelebrationAngle = 415;
// The dugout's near and far ends, home side first.
constexpr int32_t kDugoutEnds[2][2] = {{14, 15}, {16, 17}};
constexpr float kGreetingSpeed = 0.5f;
constexpr float kWalkOffSpeed = 0.8f;
constexpr float kClearance = 3.0f;
// Beyond these the walker's way to the dugout passes first or third.
constexpr float kPassesBase = 15.0f;

} // namespace

void ExitingRunner::enter(PlayerStateId, const StateEntryParams& params)
{
    mIndex = params.index;
    if (mIndex == 0) {
        // A negative delay is raised to 0. The walk's target is chosen when the timer fires, from
        // where he stands by then.
        mPlayer->getOwner()->connectOnce(std::max(params.speed, 0.0f), &ExitingRunner::onWalkOff, this, true);
        return;
    }
    const PlayerStateMachineData* data = mPlayer->animation();
    // He is already posed by poseForCelebration, and a move request would pull him out of it.
    if (data && data->topStates && data->topStates->isInAnimationState(AnimationId::kHomeRun))
        return;
    // Side by side 4 m apart, 10 to 12 m behind the plate, the first run on the left.
    const float r1 = randomFloat01(getGlobalRandomState());
    const float r2 = randomFloat01(getGlobalRandomState());
    // Index 1 lands at x from -4 to -2, index 2 from 0 to 2 and index 3 from 4 to 6, so the random
    // shift never makes neighbours overlap.
    const Vector2 target(2.0f * r1 + float(mIndex - 2) * 4.0f, 2.0f * r2 - 12.0f);
    MoveRequest request = MoveRequest::facingHome(target, kGreetingSpeed);
    request.fromHere = true;
    request.clearance = kClearance;
    mPlayer->moveTo(request);
}

// The timer may still be pending, for instance when the play ends first; it must not start a walk
// in the next state.
void ExitingRunner::exit(PlayerStateId) { mPlayer->getOwner()->disconnectTick(&ExitingRunner::onWalkOff, this); }

void ExitingRunner::onCameraAngleChanged(CameraAngleChanged event)
{
    if (event.angle == kCelebrationAngle)
        poseForCelebration(mIndex);
}

void ExitingRunner::onPlayEnding(PlayEnding)
{
    StateEntryParams benched;
    benched.base = BaseId::None;
    mPlayer->changeState(PlayerStateId::Inactive, benched);
}

void ExitingRunner::onWalkOff(float)
{
    const Vector2 at = mPlayer->position2d();
    const FieldSpotTable& spots = getFieldSpotTable();
    const int32_t* ends = kDugoutEnds[mPlayer->team().mIsHome ? 0 : 1];
    const Vectormath::Scalar::Aos::Vector3 nearSpot = spots.getSpot(ends[0]).mPosition;
    const Vectormath::Scalar::Aos::Vector3 farSpot = spots.getSpot(ends[1]).mPosition;
    const Vector2 nearEnd(nearSpot.getX(), nearSpot.getY());
    const Vector2 farEnd(farSpot.getX(), farSpot.getY());
    const Vector2 target = length(nearEnd - at) < length(farEnd - at) ? nearEnd : farEnd;
    MoveRequest request;
    request.targetX = target.getX();
    request.targetY = target.getY();
    request.speed = kWalkOffSpeed;
    request.clearance = kClearance;
    const GameStateRoot* root = getGameStateRoot();
    // With three outs, or no game state, the request keeps the plain 3 m clearance and no base is
    // singled out.
    if (root && root->getSituation().mOuts < 3) {
        // Play goes on: he keeps clear of the base he passes.
        const BaseId passed = target.getX() > kPassesBase   ? BaseId::First
                              : target.getY() > kPassesBase ? BaseId::Third
                                                            : BaseId::Home;
        const Vector2 avoid = touchPoint(passed);
        request.avoidX = avoid.getX();
        request.avoidY = avoid.getY();
        // The clearance is his present distance from the base, so he does not start inside the
        // circle he must avoid: 1.2 m away gives 1.2, while standing on the bag gives the 0.5
        // minimum.
        request.clearance = std::clamp(length(at - avoid), 0.5f, 5.0f);
    }
    mPlayer->moveTo(request);
}

} // namespace Vornak::dov
