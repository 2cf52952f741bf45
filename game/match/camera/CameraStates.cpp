/*
 * Places the match camera for the different kinds of shot. Entering a state stores its settings
 * and sets the first view; the moving states then connect their update to the owner's tick and
 * disconnect it on exit. Placements go to the fly controller and lens changes to the camera, both
 * skipped while the rig has no camera. The cinematic state differs: it hands the placement to a
 * scene node that an animation moves. The follow and flight shots read the ball and its predicted
 * path from the game state on each update.
 */
#include "game/match/camera/CameraStates.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "base/ClusterObjectFactory.h"
#include "base/GlobalRandomState.h"
#include "engine/animation/PAnimationChannelTargetBinds.h"
#include "engine/animation/PAnimationClip.h"
#include "engine/animation/PAnimationDataSources.h"
#include "engine/animation/PAnimationSet.h"
#include "engine/animation/PTimeController.h"
#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/physics/PCameraControllerComponent.h"
#include "engine/scene/PCamera.h"
#include "engine/scene/PNode.h"
#include "game/SimulationComponent.h"
#include "game/animation/StateMachine.h"
#include "game/animation/StateMachineScheduler.h"
#include "game/characters/BaseballCharacter.h"
#include "game/match/ball/Ball.h"
#include "game/match/ball/BallStates.h"
#include "game/match/flight/BallFlightPath.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/setup/MatchEffects.h"
#include "game/match/setup/MatchHost.h"
#include "game/match/state/GameStateTeams.h"
#include "game/ObjectIterators.h"
#include "game/presentation/CrowdCounters.h"

namespace Vornak::dov {

using Vectormath::Scalar::Aos::Matrix3;
using Vectormath::Scalar::Aos::Vector2;
using Vectormath::Scalar::Aos::Vector4;

namespace {

constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180.0f;
constexpr float kWideAspect = 1.7777778f;
// From home plate towards second base.
constexpr float kDiagonal = 0.70710678f;
// Compared with squared lengths, so vectors shorter than 0.01 count as having no direction.
constexpr float kTinySquared = 1e-4f;

Vector3 xyz(const Vector4& v) { return {v.getX(), v.getY(), v.getZ()}; }

// A vector too short to have a direction gives zero instead of a division by almost nothing, so
// callers that scale the result add no offset.
Vector2 normalise2(float x, float y)
{
    const float lengthSquared = x * x + y * y;
    return lengthSquared < kTinySquared ? Vector2(0.0f, 0.0f) : Vector2(x, y) / std::sqrt(lengthSquared);
}

Vector3 normalise3(float x, float y, float z)
{
    const float lengthSquared = x * x + y * y + z * z;
    return lengthSquared < kTinySquared ? Vector3(0.0f, 0.0f, 0.0f) : Vector3(x, y, z) / std::sqrt(lengthSquared);
}

float length2(float x, float y) { return std::sqrt(x * x + y * y); }

// Whether the play view starts from the camera as it is: anyone but a human fielding against the
// computer.
bool blendsFromCurrentView()
{
    const GameStateRoot* match = getGameStateRoot();
    if (!match)
        return true;
    const GameStateTeams& teams = match->getTeams();
    // False in one case: a human fields and no human bats. Two humans, or none, still blend.
    return !teams.getFieldingRecord().hasUser() || teams.getBattingRecord().hasUser();
}

const Ball* matchBall()
{
    const GameStateRoot* match = getGameStateRoot();
    return match ? match->getBall().mBall : nullptr;
}

} // namespace

// Eases in and out with zero slope at both ends; input outside 0 to 1 is clamped, so callers may
// run past the end. An input of 0.25 gives 2.5 * 0.0625 = 0.156, and 0.5 gives 0.5.
float smoothStep01(float value)
{
    const float c = std::clamp(value, 0.0f, 1.0f);
    return (3.0f - 2.0f * c) * c * c;
}

// The design angle is vertical, meant for a 16:9 screen. A narrower screen gets a larger vertical
// angle so that the same width stays in view: 32 degrees become about 42 at 4:3. A wider screen
// would get a smaller one, which the maximum prevents.
float aspectCorrectedFov(float designDegrees, float aspect)
{
    const float design = designDegrees * kRadiansPerDegree;
    const float horizontal = Plinth::PCameraPerspective::horizontalFovFromVertical(design, kWideAspect);
    const float vertical = Plinth::PCameraPerspective::verticalFovFromHorizontal(horizontal, aspect);
    return std::max(design, vertical) / kRadiansPerDegree;
}

// The camera looks down its own negative z axis, hence the two quarter turns. Yaw 0 with pitch 0
// looks level along +x, yaw 90 along +y, and a positive pitch looks up; yaw 45 looks from home
// plate towards second base.
Quat tweenOrientation(float yawDegrees, float pitchDegrees)
{
    const Quat heading = Quat::rotation((yawDegrees - 90.0f) * kRadiansPerDegree, Vector3(0.0f, 0.0f, 1.0f));
    const Quat tilt = Quat::rotation((pitchDegrees + 90.0f) * kRadiansPerDegree, Vector3(1.0f, 0.0f, 0.0f));
    return heading * tilt;
}

// Reflects the view across the line from home plate to second base, which swaps field x and y. A
// reflection alone is not a rotation, so the camera's sideways axis is flipped as well. A view
// along +x comes out along +y, with its up direction kept.
Quat mirrorOrientation(const Quat& o)
{
    const float c = kDiagonal;
    return {c * (o.getY() - o.getX()), c * (o.getX() + o.getY()), c * (o.getZ() + o.getW()),
            c * (o.getZ() - o.getW())};
}

// The base.

void CameraState::enter(CameraStateIndex, const CameraShotSettings& settings) { mSettings = settings; }

void CameraState::exit(CameraStateIndex) {}

// The host learns of the camera even when the entity has no controller, so the result can be null
// while the view has still been taken.
Plinth::PGameplay::PCameraControllerComponent* takeOverView(Game::SimulationComponent& owner,
                                                            Plinth::PCameraPerspective& camera)
{
    const Plinth::PEntity* entity = owner.getEntity();
    auto* controller = entity ? Game::findComponent<Plinth::PGameplay::PCameraControllerComponent>(*entity) : nullptr;
    if (controller)
        controller->setCamera(&camera);
    if (MatchHost* host = getMatchHost())
        host->setActiveCamera(&camera);
    return controller;
}

void giveUpView(Plinth::PGameplay::PCameraControllerComponent* controller, Plinth::PCameraPerspective& camera)
{
    if (controller)
        controller->setCamera(nullptr);
    MatchHost* host = getMatchHost();
    // Another shot may have made its own camera active in the meantime; the comparison keeps this
    // one from clearing it.
    if (host && host->getActiveCamera() == &camera)
        host->setActiveCamera(nullptr);
}

// Builds a right-handed frame whose z axis points from the target back to the camera. The two
// points must differ, since their difference is normalised.
Matrix4 lookAtPlacement(const Vector3& position, const Vector3& target)
{
    const Vector3 axisZ = normalize(position - target);
    // Within about 2.6 degrees of straight up or down, the cross product with the z axis would
    // nearly vanish, so the y axis serves as up.
    const Vector3 up = std::fabs(axisZ.getZ()) > 0.999f ? Vector3(0.0f, 1.0f, 0.0f) : Vector3(0.0f, 0.0f, 1.0f);
    const Vector3 axisX = normalize(cross(up, axisZ));
    return Matrix4(Matrix3(axisX, cross(axisZ, axisX), axisZ), position);
}

void CameraState::place(const Vector3& position, const Vector3& target)
{
    placeMatrix(lookAtPlacement(position, target));
}

void CameraState::placeMatrix(const Matrix4& placement)
{
    if (hasCamera())
        mRig.mController->m_flyController.setMatrix(placement);
}

void CameraState::setLens(float fovDegrees, float nearPlane)
{
    if (!hasCamera())
        return;
    // Settings hold degrees, the camera radians. The projection is updated last so that it takes
    // in both the angle and the near plane.
    mRig.mCamera->m_FOV = fovDegrees * kRadiansPerDegree;
    mRig.mCamera->setNearPlane(nearPlane);
    mRig.mCamera->updateProjection();
}

// Without a camera the aspect is 16:9, for which the corrected angle equals the design angle.
float CameraState::getAspect() const { return mRig.mCamera ? mRig.mCamera->m_aspect : kWideAspect; }

// Static.

void CameraStateStatic::enter(CameraStateIndex previous, const CameraShotSettings& settings)
{
    CameraState::enter(previous, settings);
    place(xyz(settings.mPosition), xyz(settings.mTarget));
    // The view is set once and no tick is connected, so a later change of the screen's aspect does
    // not reach this shot.
    setLens(aspectCorrectedFov(settings.mFovDegrees, getAspect()), settings.mNearPlane);
}

// Tween.

void CameraStateTween::enter(CameraStateIndex previous, const CameraShotSettings& settings)
{
    CameraState::enter(previous, settings);
    if (!settings.mTween)
        return;
    mTween = *settings.mTween;
    mStartOrientation = tweenOrientation(mTween.mStart.mYawDegrees, mTween.mStart.mPitchDegrees);
    mEndOrientation = tweenOrientation(mTween.mEnd.mYawDegrees, mTween.mEnd.mPitchDegrees);
    mMirror = settings.mMirror;
    mProgress01 = 0.0f;
    // Tween angles are used as given, without the aspect correction that the static shot applies.
    setLens(mTween.mStart.mFovDegrees, settings.mNearPlane);
    // A step of zero shows the start pose at once. With a duration of zero the division gives NaN,
    // for which std::min returns its first argument, 1: the shot lands on its end pose and no tick
    // is connected below.
    update(0.0f);
    if (mProgress01 < 0.999f && mRig.mOwner)
        mRig.mOwner->connectEveryTick(&CameraStateTween::update, this);
}

void CameraStateTween::exit(CameraStateIndex)
{
    if (mRig.mOwner)
        mRig.mOwner->disconnectTick(&CameraStateTween::update, this);
}

void CameraStateTween::update(float timeStep_s)
{
    // Progress is a fraction of the duration: after 1 s of a 4 s tween it is 0.25, which the
    // easing turns into 0.156 of the way.
    mProgress01 = std::min(1.0f, mProgress01 + timeStep_s / mTween.mDuration_s);
    const float e = smoothStep01(mProgress01);
    const CameraTweenPose& a = mTween.mStart;
    const CameraTweenPose& b = mTween.mEnd;
    Vector3 position(a.mX + e * (b.mX - a.mX), a.mY + e * (b.mY - a.mY), a.mZ + e * (b.mZ - a.mZ));
    const float fov = a.mFovDegrees + e * (b.mFovDegrees - a.mFovDegrees);
    const Quat& from = mStartOrientation;
    Quat to = mEndOrientation;
    // A quaternion and its negative are the same rotation. Flipping the end to the start's side
    // makes the blend turn the shorter way round.
    if (from.getX() * to.getX() + from.getY() * to.getY() + from.getZ() * to.getZ() + from.getW() * to.getW() < 0.0f)
        to = Quat(-to.getX(), -to.getY(), -to.getZ(), -to.getW());
    // Blending by component shortens the quaternion, so it is normalised before it becomes a
    // matrix.
    Quat orientation = normalize(Quat(from.getX() + e * (to.getX() - from.getX()), from.getY() + e * (to.getY() - from.getY()),
                                      from.getZ() + e * (to.getZ() - from.getZ()), from.getW() + e * (to.getW() - from.getW())));
    // Mirroring comes after the blend, so the stored poses stay unmirrored and both halves of the
    // pose are reflected alike.
    if (mMirror) {
        position = Vector3(position.getY(), position.getX(), position.getZ());
        orientation = mirrorOrientation(orientation);
    }
    placeMatrix(Matrix4(Matrix3(orientation), position));
    setLens(fov, getSettings().mNearPlane);
    // At 0.999 the easing is already within 0.00001 of its end, so the tween can stop here without
    // a visible jump.
    if (mProgress01 >= 0.999f && mRig.mOwner)
        mRig.mOwner->disconnectTick(&CameraStateTween::update, this);
}

// Cinematic.

CameraStateCinematic::~CameraStateCinematic() = default;

void CameraStateCinematic::enter(CameraStateIndex previous, const CameraShotSettings& settings)
{
    CameraState::enter(previous, settings);
    // The overview the shot opens on, and keeps when its animation cannot play.
    place(Vector3(-30.0f, -30.0f, 20.0f), Vector3(30.0f, 30.0f, 10.0f));
    setLens(60.0f, 1.0f);
    mPlaying = nullptr;
    mAnimating = false;
    if (settings.mCameraSet.empty())
        return;
    // The draw is made before anything is known about the assets, so the shared random sequence
    // advances equally whether or not the animation can play.
    mPlaying = &settings.mCameraSet[randomChoice(getGlobalRandomState(), uint32_t(settings.mCameraSet.size()))];
    mAnimating = play(*mPlaying);
}

// Links a clock to the clip, the clip to a target blender and the blender to the machine's
// network, which writes to the node and the lens. A false result comes before the node is given to
// the controller, so the overview placed by the caller stays in view.
bool CameraStateCinematic::play(const CameraSetEntry& entry)
{
    if (!hasCamera() || !mRig.mFactory || !mRig.mScheduler)
        return false;
    const std::string cameraName = entry.mCameraName;
    // For a camera "CamA" with the animation "Pan", the assets looked up are "CamA_animSet" and
    // "CamA_Pan".
    auto* set = Plinth::findPublishedAsset<Plinth::PAnimation::PAnimationSet>((cameraName + "_animSet").c_str());
    auto* clip = Plinth::findPublishedAsset<Plinth::PAnimation::PAnimationClip>(
        (cameraName + "_" + entry.mAnimationName).c_str());
    if (!set || !clip)
        return false;
    ClusterObjectFactory& factory = *mRig.mFactory;
    // The objects are made for the first shot and reused by later ones, which only exchange the
    // set, the clip and the start time.
    if (!mMachine) {
        mMachine = factory.create<Animation::DefaultStateMachine>();
        mTarget = factory.create<Plinth::PAnimation::PAnimationTargetBlenderController>();
        mClip = factory.create<Plinth::PAnimation::PAnimationController>();
        mClock = factory.create<Plinth::PAnimation::PTimeScaleOffsetController>();
        mNode = factory.create<Plinth::PScene::PNode>();
        if (!mMachine || !mTarget || !mClip || !mClock || !mNode) {
            // The machine's pointer stands for all five objects, so clearing it makes the next
            // call create them again instead of using an incomplete group.
            mMachine = nullptr;
            return false;
        }
        mMachine->mScheduler = mRig.mScheduler;
        // Evaluated with every step, before the controller places the camera from the node: a
        // time-sliced machine would move the node once a frame, after the steps, so the frame would
        // show the pose of the frame before and the shot would depend on the steps a frame runs.
        mMachine->mRequiresDeterministicUpdates = true;
    }
    Plinth::PAnimation::PAnimationNetworkInstance& network = mMachine->mNetworkInstance;
    // The network may still be bound from an earlier shot; it is released before its inputs
    // change.
    network.unbind();
    // The target blender takes its input only over one set.
    mTarget->m_animationSet = set;
    mClip->m_animationSet = set;
    if (mTarget->setAnimDataSource(mClip) != Plinth::PE_OK || mClip->setAnimationClip(clip) != Plinth::PE_OK)
        return false;
    // From the clip's first key now.
    mClock->m_offset = -Plinth::PAnimation::PTimeController::getGlobalTime();
    mClip->setTimeController(mClock);
    mNode->setName(entry.mCameraName);
    Plinth::PAnimation::PAnimationChannelTargetBindScene scene(mNode);
    Plinth::PAnimation::PAnimationChannelTargetBindDataMember lens(
        &Plinth::getClassDescriptorFor<Plinth::PCameraPerspective>(), mRig.mCamera);
    Plinth::PAnimation::PAnimationChannelTargetBind* binds[] = {&scene, &lens};
    // The buffer grows after the binding because it is sized from the slot count read from the
    // bound network.
    if (network.bindTargetBlenderController(mTarget, binds, 2) != Plinth::PE_OK ||
        mRig.mScheduler->growEvaluationBuffer(network.m_slotArrayElementsRequired) != Plinth::PE_OK)
        return false;
    // From here on the node decides the placement, which is why this waits until everything that
    // can fail has succeeded.
    mRig.mController->setSourceNode(mNode);
    mRig.mScheduler->markDirty();
    return true;
}

void CameraStateCinematic::exit(CameraStateIndex)
{
    // The controller lets go of the node before the network that moves it is unbound.
    if (hasCamera())
        mRig.mController->setSourceNode(nullptr);
    if (mMachine)
        mMachine->mNetworkInstance.unbind();
    mAnimating = false;
}

// FollowBall.

Vector3 CameraStateFollowBall::pushBack(const Vector3& position, const Vector3& target)
{
    // Keeps the camera from crowding its target by easing it back horizontally within 15 m. At 7.5
    // m it moves back 15 * 0.5 = 7.5 m, to 15 m away; at 15 m the push is zero, so there is no
    // jump at the limit. Directly above the target there is no direction and the position stays.
    const float q = length2(target.getX() - position.getX(), target.getY() - position.getY());
    if (q >= 15.0f)
        return position;
    const Vector2 n = normalise2(target.getX() - position.getX(), target.getY() - position.getY());
    const float back = 15.0f * smoothStep01(1.0f - q / 15.0f);
    return {position.getX() - back * n.getX(), position.getY() - back * n.getY(), position.getZ()};
}

// The near plane follows the camera's height, since level ground below cannot be nearer than that:
// 20 m up it lies at 20 m. The limits apply below 1.5 m and above 40 m.
float CameraStateFollowBall::nearPlaneAt(float height) { return std::clamp(height, 1.5f, 40.0f); }

void CameraStateFollowBall::enter(CameraStateIndex previous, const CameraShotSettings& settings)
{
    CameraState::enter(previous, settings);
    if (blendsFromCurrentView() && hasCamera()) {
        const Matrix4 placement = mRig.mController->m_flyController.getWorldMatrix().getMatrix4();
        mPosition = placement.getTranslation();
        // The controller has no target to read, so a point 18 m ahead along the view serves as one
        // to blend from.
        mTarget = mPosition - 18.0f * placement.getCol(2).getXYZ();
        mFovDegrees = mRig.mCamera->m_FOV / kRadiansPerDegree;
        // Zero keeps the inherited view still if the play has already been ruled; otherwise the
        // first update replaces it.
        mBlendRate = 0.0f;
    } else {
        mPosition = mTarget = Vector3(0.0f, 0.0f, 0.0f);
        mFovDegrees = 1.0f;
        // A negative rate marks a view with nothing to blend from. The first update that finds a
        // ball turns it into a rate of 1.
        mBlendRate = -1.0f;
    }
    update(0.0f);
    if (mRig.mOwner)
        mRig.mOwner->connectEveryTick(&CameraStateFollowBall::update, this);
}

void CameraStateFollowBall::exit(CameraStateIndex)
{
    if (mRig.mOwner)
        mRig.mOwner->disconnectTick(&CameraStateFollowBall::update, this);
}

// Works out where the camera and its target should be for the ball's state, then moves the stored
// pair part of the way. The time step is ignored: the rates are fractions per tick, so the
// camera's speed depends on the tick rate.
void CameraStateFollowBall::update(float)
{
    const Ball* ball = matchBall();
    if (!ball)
        return;
    const uint32_t k = ball->getStateNumber();
    const Vector3 p = ball->getPosition();
    const Vector3 v = k != Ball::kHeld ? ball->getLinearVelocity() : Vector3(0.0f, 0.0f, 0.0f);
    float lead = 0.3f;
    // The view leads the ball by 0.3 s of its motion. For a throw the lead shrinks near the point
    // (13.716, 13.716): 10 m from it, 0.15 s remain.
    if (k == Ball::kThrown)
        lead *= std::clamp(length2(p.getX() - 13.716f, p.getY() - 13.716f) / 20.0f, 0.0f, 1.0f);
    const Vector3 l = p + lead * v;
    const float h = l.getZ() / 2.0f;
    // The aim rises with half the ball's height, less 2 m: a ball at 10 m gives 3 m, and one at 4
    // m or lower gives 0.
    const float tz = std::max(h, 2.0f) - 2.0f;
    Vector3 desiredPosition;
    Vector3 desiredTarget;
    float weight = 1.0f;
    if (k == Ball::kHit) {
        // A hit ball is watched from the home plate side, further off as it goes deeper and
        // higher. For a ball at (40, 30, 10), d is 12.5 + 7.5 + 25 = 45, which puts the camera
        // near (5.5, 4.1, 15.9).
        const Vector2 u = normalise2(-l.getX(), -l.getY());
        const Vector3 n = normalise3(u.getX(), u.getY(), 0.3f);
        const float d = length2(l.getX(), l.getY()) / 4.0f + 1.5f * h + 25.0f;
        desiredPosition = Vector3(l.getX() + d * n.getX(), l.getY() + d * n.getY(), tz + d * n.getZ());
        desiredTarget = Vector3(l.getX(), l.getY(), tz);
        // Close to the plate the direction to the ball swings quickly, so the move is damped:
        // 0.375 of the rate at the plate, the full rate from 5 m out.
        weight = std::clamp((length2(l.getX(), l.getY()) + 3.0f) / 8.0f, 0.0f, 1.0f);
    } else {
        // Otherwise the aim shifts from the ball towards (10, 10), by at most 21 m in all. For a
        // ball at (20, 10) it reaches that point; for one at (50, 50) it stops near (35, 35).
        const float gx = std::min(10.0f - l.getX(), 12.0f);
        const float gy = std::min(10.0f - l.getY(), 12.0f);
        const float s = std::min(length2(gx, gy), 21.0f);
        const Vector2 g = normalise2(gx, gy);
        desiredTarget = Vector3(l.getX() + s * g.getX(), l.getY() + s * g.getY(), tz);
        const float e = kDiagonal * (l.getX() + l.getY());
        // Zero until the ball is more than 4 m behind home plate along the diagonal, and 1 at 20 m
        // behind it. It raises the camera and draws it back, to keep such a ball in view.
        const float m = std::max(-std::min(e, 0.0f) - 4.0f, 0.0f) / 16.0f;
        const Vector2 u = normalise2(-10.0f - desiredTarget.getX(), -10.0f - desiredTarget.getY());
        const Vector3 n = normalise3(u.getX(), u.getY(), 0.4f * m + 0.4f);
        desiredPosition = desiredTarget + 40.0f * n - 5.0f * m * Vector3(kDiagonal, kDiagonal, 0.0f);
    }
    // The stored position and target feed the next update, so a single NaN would stay in them for
    // good; such a tick is skipped.
    for (const Vector3& value : {desiredPosition, desiredTarget}) {
        if (std::isnan(value.getX()) || std::isnan(value.getY()) || std::isnan(value.getZ()))
            return;
    }
    // After the ruling the rate runs down by 0.0005 a tick, so from 0.03 the camera comes to rest
    // in 60 ticks. Before it, a held ball is followed a little faster than a moving one.
    if (mBlendRate < 0.0f)
        mBlendRate = 1.0f;
    else if (static_cast<const BallStateHit&>(ball->getState(Ball::kHit)).mRuled)
        mBlendRate = std::max(0.0f, mBlendRate - 0.0005f);
    else
        mBlendRate = k == Ball::kHeld ? 0.04f : 0.03f;
    mPosition += weight * mBlendRate * (desiredPosition - mPosition);
    mTarget += weight * mBlendRate * (desiredTarget - mTarget);
    mFovDegrees = (1.0f - mBlendRate) * mFovDegrees + mBlendRate * aspectCorrectedFov(32.0f, getAspect());
    // The pushed position is stored as well, so the next tick blends on from where the camera
    // really was.
    mPosition = pushBack(mPosition, mTarget);
    place(mPosition, mTarget);
    setLens(mFovDegrees, nearPlaneAt(mPosition.getZ()));
}

// TrackCharacter.

void CameraStateTrackCharacter::enter(CameraStateIndex previous, const CameraShotSettings& settings)
{
    CameraState::enter(previous, settings);
    update(0.0f);
    // A shot that tracks once keeps the view from the call above, even if the character walks on.
    if (!settings.mTrackOnce && mRig.mOwner)
        mRig.mOwner->connectEveryTick(&CameraStateTrackCharacter::update, this);
}

void CameraStateTrackCharacter::exit(CameraStateIndex)
{
    if (mRig.mOwner)
        mRig.mOwner->disconnectTick(&CameraStateTrackCharacter::update, this);
}

void CameraStateTrackCharacter::update(float)
{
    const CameraShotSettings& settings = getSettings();
    if (!settings.mCharacter)
        return;
    const Vector3 at = settings.mCharacter->getPosition();
    // The offset's x and y are added to the character's position, but its z is the camera's height
    // above the field. A character at (10, 20) with the offset (3, 0, 2) is seen from (13, 20, 2),
    // aimed at a height of 1.6 m.
    place(Vector3(at.getX() + settings.mOffset.getX(), at.getY() + settings.mOffset.getY(), settings.mOffset.getZ()),
          Vector3(at.getX(), at.getY(), 1.6f));
    setLens(50.0f, 1.0f);
}

// CrowdPov.

void CameraStateCrowdPov::enter(CameraStateIndex previous, const CameraShotSettings& settings)
{
    CameraState::enter(previous, settings);
    const std::span<const BaseballCrowdStadium::Seat> seats = settings.mCrowdSeats;
    if (seats.empty()) {
        // The view over the stands from behind home plate, for a stadium without seats.
        place(Vector3(-20.0f, -30.0f, 25.0f), Vector3(50.0f, 60.0f, 0.0f));
        setLens(60.0f, 1.0f);
        return;
    }
    // A spectator's eye above a seat; the crowd's counter picks it, so that stands with seats or
    // without play the same game.
    const Plinth::PMatrix4& seat = seats[getCrowdSharedCounter().next() % seats.size()].mLocalWorld;
    // The eye sits 3.2 m above the seat's origin, and all seats look at the same point over the
    // field.
    place(seat.toMatrix4().getTranslation() + Vector3(0.0f, 0.0f, 3.2f), Vector3(30.0f, 30.0f, -5.0f));
    setLens(60.0f, 1.2f);
}

// BallPath.

void CameraStateBallPath::enter(CameraStateIndex previous, const CameraShotSettings& settings)
{
    CameraState::enter(previous, settings);
    const GameStateRoot* match = getGameStateRoot();
    const Vector3 landing = match ? match->getBall().mHitPrediction.contactPoint : Vector3(0.0f, 0.0f, 0.0f);
    // The pivot lies on the other side of the diagonal from the landing point, so the camera looks
    // across the flight: a ball landing at (40, 90) is watched from the (75, -15) side.
    mPivot = landing.getY() > landing.getX() ? Vector3(75.0f, -15.0f, 20.0f) : Vector3(-15.0f, 75.0f, 20.0f);
    mProgress = 0.0f;
    const BallFlightPath* path = match ? match->getBall().mFlightPath : nullptr;
    // A home run that was never predicted has no flight for the effect to ride.
    if (path && path->getSampleCount() != 0) {
        mEffectMatrix = Plinth::PMatrix4x3::identity().setTranslation(
            path->getPositionAt(0.1f * match->getBall().mHitPrediction.contactTime));
        // An effect left from an earlier entry is released before its handle is overwritten.
        releaseMatchEffect(mEffect);
        mEffect = spawnMatchEffect(findMatchEffect(kFlightEffect), mEffectMatrix);
    }
    if (mRig.mOwner)
        mRig.mOwner->connectEveryTick(&CameraStateBallPath::update, this);
    update(0.0f);
}

void CameraStateBallPath::exit(CameraStateIndex)
{
    releaseMatchEffect(mEffect);
    if (mRig.mOwner)
        mRig.mOwner->disconnectTick(&CameraStateBallPath::update, this);
}

void CameraStateBallPath::update(float timeStep_s)
{
    const GameStateRoot* match = getGameStateRoot();
    const BallFlightPath* path = match ? match->getBall().mFlightPath : nullptr;
    // A home run that was never predicted (a scripted one) has no flight to watch.
    if (!path || path->getSampleCount() == 0)
        return;
    const float flight_s = match->getBall().mHitPrediction.contactTime;
    // The shot takes 3 s whatever the flight's length. Progress may run past 1, because the easing
    // and the clamp below both hold their end values.
    mProgress += timeStep_s / 3.0f;
    const float e = smoothStep01(mProgress);
    // Skips the first tenth of the flight and eases through the rest. For a 5 s flight, half way
    // through the shot shows the ball at 0.55 * 5 = 2.75 s.
    const Vector3 b = path->getPositionAt(((1.0f - e) * 0.1f + e) * flight_s);
    // The camera stands midway between the pivot and a point 40 m short of the ball in both x and
    // y. For a ball at (60, 60, 20) and the pivot (-15, 75, 20), that is (2.5, 47.5, 20).
    place(Vector3((b.getX() - 40.0f) / 2.0f + mPivot.getX() / 2.0f, (b.getY() - 40.0f) / 2.0f + mPivot.getY() / 2.0f,
                  b.getZ() / 2.0f + mPivot.getZ() / 2.0f),
          b);
    setLens(45.0f, 1.0f);
    // The effect runs ahead of the watched point and reaches the landing after 2.5 s, at progress
    // 0.833. Half way through the shot it is at 1 - 0.4^1.7 = 0.79 of the flight, against 0.55 for
    // the view.
    const float lead = 1.0f - std::pow(std::clamp(1.0f - 1.2f * mProgress, 0.0f, 1.0f), 1.7f);
    mEffectMatrix.setTranslation(path->getPositionAt(lead * flight_s));
}

} // namespace Vornak::dov
