/*
 * Moves a player along a path of two or three waypoints and holds him in this state until an event
 * ends it. Entering builds the path, readies body, drawing and animation, and remembers target,
 * destination and speed. Those three are what a substitute copies from the player he replaces. A
 * cinematic's end or a play's end changes to the target state. An out instead enters this same
 * state again with the dugout as destination, which replaces the path under way.
 */
#include "game/players/PlayerTransition.h"

#include <cmath>

#include "game/animation/BTFSMNode.h"
#include "game/characters/StateMachineData.h"
#include "game/match/field/BasePathGeometry.h"
#include "game/match/field/FieldSpotTable.h"
#include "game/physics/CharacterController.h"
#include "game/players/BaseballPlayerSim.h"
#include "game/season/teams/Lineup.h"

namespace Vornak::dov {

namespace {

using Vectormath::Scalar::Aos::Vector2;
using Vectormath::Scalar::Aos::Vector3;

constexpr float kWalkBlend_s = 0.2f;
// The near ends of the two dugouts, where a player put out on his way walks to.
constexpr int32_t kDugoutEndSpots[2] = {14, 16};
constexpr float kWalkOffSpeed = 0.5f;

// Drops the height: paths are laid out in x and y, and waypoint() puts them back at height 0.
Vector2 ground(const Vector3& v) { return {v.getX(), v.getY()}; }

PathWaypoint waypoint(const Vector2& at, const Vector2& heading, float speed)
{
    return PathWaypoint(Vector3(at.getX(), at.getY(), 0.0f), heading, speed);
}

} // namespace

void PlayerTransition::enter(PlayerStateId, const StateEntryParams& params)
{
    BaseballPlayerSim& player = *mPlayer;
    mTarget = params.nextState;
    mToSpot = params.toSpot;
    // A speed within 0.0001 of zero counts as not given, so the default of StateEntryParams leads
    // to 0.9 here.
    mSpeed = std::fabs(params.speed) <= 0.0001f ? kDefaultSpeed : params.speed;

    const FieldSpotTable& spots = getFieldSpotTable();
    const FieldSpot& to = spots.getSpot(params.toSpot);
    const Vector2 b = ground(to.mPosition);
    Vector<PathWaypoint>& path = player.getPath();
    // Entering can happen in the middle of a walk, so the old waypoints go first.
    path.setCount(0);
    Physics::CharacterController* controller = player.getController();
    const bool fromSpot = params.fromSpot != 0;
    if (fromSpot) {
        const FieldSpot& from = spots.getSpot(params.fromSpot);
        const Vector2 a = ground(from.mPosition);
        // The start lies `fraction` of the way along the line: with spots 20 apart and a fraction
        // of 0.25 he starts 5 from the first.
        const Vector2 start = a + normalizeSafe(b - a) * (params.fraction * length(b - a));
        path.add(waypoint(start, ground(from.mFacing), mSpeed));
        path.add(waypoint(b, ground(to.mFacing), mSpeed));
    } else {
        const Vector2 here = player.position2d();
        const Vector3 velocity3 = controller ? controller->getVelocity() : Vector3(0.0f, 0.0f, 0.0f);
        const Vector2 velocity = ground(velocity3);
        // The point he would reach in one second at his present velocity. Passing through it lets
        // a moving player carry on before he turns to the destination; for one standing still it
        // is where he stands.
        const Vector2 ahead = here + velocity;
        const Vector2 heading = normalizeSafe(b - ahead);
        path.add(waypoint(here, normalizeSafe(velocity), mSpeed));
        path.add(waypoint(ahead, heading, mSpeed));
        path.add(waypoint(b, heading, mSpeed));
    }
    if (controller && !controller->isInWorld()) {
        player.warpToSpot(params.fromSpot);
        player.setBodyInWorld(true);
    }
    player.setTreeActive(true);
    player.setDrawn(true);
    player.followPath(fromSpot);
    PlayerStateMachineData* data = player.animation();
    // A walk from a spot starts its movement animation without a blend; one from where he stands
    // blends out of what he was doing.
    if (data && data->topStates)
        data->topStates->setStateByIdWithParam(AnimationId::kMovement, fromSpot ? 0.0f : kWalkBlend_s);
    if (mTarget == PlayerStateId::IdleFielder) {
        const bool catcher = player.rosterEntry().mPosition == kCatcherPosition;
        player.setOutfit(catcher ? 4 : 1);
        if (data)
            data->setMirrored(player.throwsLeftHanded());
    }
}

void PlayerTransition::exit(PlayerStateId)
{
    // The controller outlives this state, so its path is cleared lest the next state inherit the
    // walk.
    if (Physics::CharacterController* controller = mPlayer->getController())
        controller->clearPath();
}

void PlayerTransition::onPlayerChanged(BaseballPlayerSim& other)
{
    if (other.currentStateId() != PlayerStateId::PlayerTransition)
        return;
    // The cast relies on the state table, which makes a PlayerTransition for this id.
    const auto& walk = static_cast<const PlayerTransition&>(other.state(PlayerStateId::PlayerTransition));
    StateEntryParams params;
    params.nextState = walk.mTarget;
    params.toSpot = walk.mToSpot;
    params.speed = walk.mSpeed;
    // Called directly, without a state change. `fromSpot` stays 0, so the new walk starts at this
    // player's own position and velocity.
    enter(PlayerStateId::PlayerTransition, params);
}

void PlayerTransition::finish()
{
    // A walk taken over from nobody has nowhere to finish but the bench.
    mPlayer->changeState(isPlayerState(mTarget) ? mTarget : PlayerStateId::Inactive);
}

void PlayerTransition::onCinematicEnding(CinematicEnding) { finish(); }

void PlayerTransition::onPlayEnding(PlayEnding) { finish(); }

void PlayerTransition::onOutRuled(OutRuled event)
{
    // The event names one player; anyone else keeps walking.
    if (!mPlayer->isNamedBy(event.player))
        return;
    StateEntryParams params;
    params.nextState = PlayerStateId::Inactive;
    params.toSpot = kDugoutEndSpots[mPlayer->side()];
    params.speed = kWalkOffSpeed;
    enter(PlayerStateId::PlayerTransition, params);
}

} // namespace Vornak::dov
