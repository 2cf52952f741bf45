/*
 * Button presses and direct calls both end in throwNextBall, which takes the next ball of a fixed
 * ring, launches its physics body from the camera and points the one shared flight path at it. The
 * buttons are bound in initialise, while the balls and the path are made in activate, so a press
 * between the two throws nothing. release takes everything down and leaves the ring empty, which
 * lets a later activate build it anew.
 */
#include "game/match/setup/DebugBallThrower.h"

#include "base/GlobalRandomState.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PEntity.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/scene/PCamera.h"
#include "game/ObjectIterators.h"
#include "game/SimulationComponent.h"
#include "game/input/InputBinding.h"
#include "game/match/flight/BallFlightPath.h"
#include "game/match/setup/MatchHost.h"
#include "game/world/World.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sDebugBallThrowerClass,
                        Plinth::PCompiledClassDescriptor<DebugBallThrower, Game::SimulationLogic>("DebugBallThrower"));

using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;

namespace {

using Handler = void (DebugBallThrower::*)(const Input::DeviceEvent*);

struct ButtonBinding {
    const char* mName;
    Handler mHandler;
};

} // namespace

DebugBallThrower::DebugBallThrower() = default;

// The null checks in release make this call harmless when the balls are already gone.
DebugBallThrower::~DebugBallThrower() { release(); }

void DebugBallThrower::initialise()
{
    const ButtonBinding buttons[] = {
        {"BUTTON_CIRCLE", &DebugBallThrower::onDeactivate},
        {"BUTTON_SQUARE", &DebugBallThrower::onThrowFast},
        {"BUTTON_CROSS", &DebugBallThrower::onThrowSlow},
    };
    const Plinth::PEntity* entity = getOwner() ? getOwner()->getEntity() : nullptr;
    Game::InputComponent* input = entity ? Game::findComponent<Game::InputComponent>(*entity) : nullptr;
    // Without an input component no button is bound, but throwNextBall still serves a direct
    // caller.
    if (!input)
        return;
    for (const ButtonBinding& button : buttons) {
        // The input component keeps the binding for the entity's lifetime.
        Event::ConnectionHandle connection;
        Game::InputBinding::connect(*input, connection, button.mName, Input::kInputPressed, nullptr, button.mHandler,
                                    this);
    }
}

void DebugBallThrower::release()
{
    // The flight path goes first: it reads its source ball.
    if (mFlightPath)
        mFlightPath->release();
    mFlightPath.reset();
    for (std::unique_ptr<BallPhysics>& ball : mBalls) {
        if (ball)
            ball->release();
        ball.reset();
    }
    mNextBall = 0;
}

void DebugBallThrower::activate()
{
    if (!mGameWorld) {
        MatchHost* host = getMatchHost();
        mGameWorld = host ? host->getGameWorld() : nullptr;
    }
    // The first ball stands for the whole set, since the eight are made and released together. A
    // repeated activation therefore keeps the balls it finds, and one without a world can be tried
    // again later.
    if (mBalls[0] || !mGameWorld)
        return;
    for (std::unique_ptr<BallPhysics>& ball : mBalls) {
        ball = std::make_unique<BallPhysics>();
        ball->setHost(&mGameWorld->getPhysicsHook());
        ball->loadResources();
        ball->initialise();
        Plinth::PPhysics::PPhysicsRigidBody& body = ball->getBody();
        body.m_initialPosition = Vector3(0.0f, 0.0f, kRestHeight);
        body.m_initialLinearVelocity = Vector3(0.0f, 0.0f, 0.0f);
        body.m_initialAngularVelocity = Vector3(0.0f, 0.0f, 0.0f);
        body.syncToBullet(false);
        // All eight wait at the same point, so their bodies stay disabled until thrown.
        body.disable();
    }
    mFlightPath = std::make_unique<BallFlightPath>();
    mFlightPath->setGameWorld(mGameWorld);
    mFlightPath->setSourceBall(mBalls[0].get());
    mFlightPath->loadResources();
    mFlightPath->initialise();
}

BallPhysics* DebugBallThrower::throwNextBall(float speed, const Matrix4& camera)
{
    // This also covers the flight path used below, which is made in the same activation as the
    // balls.
    if (!mBalls[0])
        return nullptr;
    BallPhysics& ball = *mBalls[mNextBall];
    // After ball 7 comes (7 + 1) % 8 = 0, so a ninth throw takes back the first ball even if it is
    // still flying.
    mNextBall = (mNextBall + 1) % kBallCount;

    const Vector3 axis = -Vector3(camera.getCol(2).getX(), camera.getCol(2).getY(), camera.getCol(2).getZ());
    // Normalising an axis of almost no length would divide by nearly zero. Such a camera gives no
    // forward speed, and the ball gets only the scatter and the lift.
    const Vector3 forward = Vectormath::Scalar::Aos::lengthSqr(axis) < 0.0001f
                              ? Vector3(0.0f, 0.0f, 0.0f)
                              : Vectormath::Scalar::Aos::normalize(axis);
    RandomState& random = getGlobalRandomState();
    Plinth::PPhysics::PPhysicsRigidBody& body = ball.getBody();
    body.m_initialPosition = camera.getTranslation() + randomInSphere(random, 1.0f);
    // The scatter grows with the speed but the lift does not. Before scatter, a forward of (0, 1,
    // 0) gives (0, 15, 4) for a slow throw and (0, 45, 4) for a fast one, so the slow ball rises
    // more steeply.
    body.m_initialLinearVelocity = (forward + randomInSphere(random, 0.1f)) * speed + Vector3(0.0f, 0.0f, 4.0f);
    body.m_initialAngularVelocity = Vector3(0.0f, 1.0f, 0.0f);
    body.syncToBullet(false);
    body.enable();

    // Earlier balls stay enabled, but the path no longer predicts them.
    mFlightPath->setSourceBall(&ball);
    mFlightPath->startPrediction(kPredictionDuration_s);
    return &ball;
}

void DebugBallThrower::deactivateAllBalls()
{
    // The ring position is kept, and a later throw enables its ball again.
    for (const std::unique_ptr<BallPhysics>& ball : mBalls) {
        if (ball)
            ball->getBody().disable();
    }
    Plinth::PError::report(Plinth::PChannel::Information, "Deactivating all debug balls. \n");
}

void DebugBallThrower::throwFromActiveCamera(float speed)
{
    const MatchHost* host = getMatchHost();
    const Plinth::PCameraProjection* camera = host ? host->getActiveCamera() : nullptr;
    // With no host or no camera nothing is thrown and the ring does not advance.
    if (camera)
        throwNextBall(speed, Plinth::PWorldMatrix::expand(camera->getLocalToWorldMatrix()));
}

void DebugBallThrower::onDeactivate(const Input::DeviceEvent*) { deactivateAllBalls(); }
void DebugBallThrower::onThrowFast(const Input::DeviceEvent*) { throwFromActiveCamera(kFastThrow); }
void DebugBallThrower::onThrowSlow(const Input::DeviceEvent*) { throwFromActiveCamera(kSlowThrow); }

} // namespace Vornak::dov
