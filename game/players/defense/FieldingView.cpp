/*
 * Gives the fielding states null-tolerant access to the ball and clock, and steers the head-look
 * node with them. The look aims at a stored point, not at the ball itself: lookAtBall sets it
 * once, followBallWithLook has to be called repeatedly to keep it on a moving ball, and
 * releaseLook ends it.
 */
#include "game/players/defense/FieldingView.h"

#include "game/animation/BTLookAtNode.h"
#include "game/match/ball/Ball.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateTime.h"
#include "game/players/BaseballPlayerSim.h"

namespace Vornak::dov {

using Vectormath::Scalar::Aos::Vector2;
using Vectormath::Scalar::Aos::Vector3;

namespace {

const Ball* liveBall()
{
    const GameStateRoot* root = getGameStateRoot();
    return root ? root->getBall().mBall : nullptr;
}

Animation::BTLookAtNode* lookNode(BaseballPlayerSim& player)
{
    PlayerStateMachineData* animation = player.animation();
    return animation ? animation->lookAt : nullptr;
}

} // namespace

float playClock()
{
    const GameStateRoot* root = getGameStateRoot();
    return root ? root->getTime().mPlayTime_s : 0.0f;
}

Vector3 liveBallPosition()
{
    const Ball* ball = liveBall();
    return ball ? ball->getPosition() : Vector3(0.0f, 0.0f, 0.0f);
}

Vector3 liveBallVelocity()
{
    const GameStateRoot* root = getGameStateRoot();
    return root ? root->getBall().ballVelocity() : Vector3(0.0f, 0.0f, 0.0f);
}

// Drops the height: (3, 4, 2) becomes (3, 4).
Vector2 groundOf(const Vector3& v) { return Vector2(v.getX(), v.getY()); }

void lookAtBall(BaseballPlayerSim& player, float fade_s)
{
    Animation::BTLookAtNode* look = lookNode(player);
    // An active look is left alone, so a repeated call neither restarts the fade nor moves the
    // target.
    if (!look || look->mActive)
        return;
    look->setTarget(nullptr);
    // The point is set before activation, so the fade does not begin towards an old target.
    look->mTargetPosition = liveBallPosition();
    look->setActive(true, fade_s);
}

void releaseLook(BaseballPlayerSim& player, float fade_s)
{
    if (Animation::BTLookAtNode* look = lookNode(player))
        look->setActive(false, fade_s);
}

bool isLooking(BaseballPlayerSim& player)
{
    const Animation::BTLookAtNode* look = lookNode(player);
    return look && look->mActive;
}

void followBallWithLook(BaseballPlayerSim& player)
{
    Animation::BTLookAtNode* look = lookNode(player);
    // An inactive node is skipped; this does not start a look.
    if (look && look->mActive)
        look->mTargetPosition = liveBallPosition();
}

} // namespace Vornak::dov
