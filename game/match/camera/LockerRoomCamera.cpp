/*
 * Points and zooms a camera that stands at a fixed spot, using two independent animations that run
 * as ticks of the owning component. Starting an animation connects its step function, which counts
 * elapsed time and disconnects itself after half a second, so a turn and a zoom can overlap. Both
 * build on the state that initialise sets up, and the target point is the shared record of where
 * the camera looks.
 */
#include "game/match/camera/LockerRoomCamera.h"

#include <cmath>

#include "base/SimulationClock.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/physics/PCameraControllerComponent.h"
#include "game/SimulationComponent.h"
#include "game/audio/AudioSystem.h"
#include "game/match/camera/CameraStates.h"
#include "game/match/setup/MatchHost.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sLockerRoomCameraClass,
                        Plinth::PCompiledClassDescriptor<LockerRoomCamera, Game::SimulationLogic,
                                                         Plinth::PClassDescriptorConstructedInPlace>("LockerRoomCamera"));

Vector3 LockerRoomCamera::ringPointPosition(uint32_t index)
{
    // The index wraps, so 18 gives point 0 again. Point 0 comes out at about (-10.07, 3.35, 1.6).
    const std::array<float, 2>& point = kRingPoints[index % kRingPointCount];
    return Vector3(kRingScale * point[0], kRingScale * point[1], kRingHeight);
}

void LockerRoomCamera::initialise()
{
    mController = takeOverView(*getOwner(), mCamera);
    mCamera.m_FOV = kOpeningFov;
    mZoomTarget = kOpeningFov;
    mCamera.updateProjection();
    mRingIndex = 0;
    mTarget = ringPointPosition(0);
    lookAt(mTarget);
}

void LockerRoomCamera::release() { giveUpView(mController, mCamera); }

void LockerRoomCamera::lookAt(const Vector3& point)
{
    // Without a controller the view stays put, though callers still update the target.
    if (mController)
        mController->m_flyController.setMatrix(lookAtPlacement(Vector3(0.0f, 0.0f, kHeight), point));
}

void LockerRoomCamera::playSound(int32_t index)
{
    // The sound target set by the owner of the screens wins; the match audio is a fallback, and
    // with neither the zoom is silent.
    if (mSounds)
        mSounds->playSoundEvent(index);
    else if (Audio::AudioSystem* audio = getMatchAudio())
        audio->toggleEventByIndex(index);
}

void LockerRoomCamera::zoomTo(float fov)
{
    Game::SimulationComponent& owner = *getOwner();
    // Dropping the old connection first keeps a replaced zoom from stepping twice per tick.
    owner.disconnectTick(&LockerRoomCamera::onZoomStep, this);
    owner.connectEveryTick(&LockerRoomCamera::onZoomStep, this);
    mZoomElapsed_s = 0.0f;
    // The divisor is the number of ticks in the animation. With a time step of 1/60 s that is 30,
    // so going from 0.5 to 0.8 adds 0.01 per tick. It starts from the present field of view, so a
    // zoom replaced midway does not jump.
    mZoomStep = (fov - mCamera.m_FOV) / (kAnimation_s / SimulationClock::instance().getTimeStep());
    // Measured from where the camera is heading, so that asking again for the zoom under way is
    // silent.
    if (std::fabs(fov - mZoomTarget) > kZoomSoundThreshold)
        playSound(fov > mZoomTarget ? kZoomWiderSound : kZoomNarrowerSound);
    // Must follow the sound test, which compares with the previous target.
    mZoomTarget = fov;
}

void LockerRoomCamera::onZoomStep(float timeStep_s)
{
    // The step lands before the end is checked, so the last one reaches the target.
    mZoomElapsed_s += timeStep_s;
    mCamera.m_FOV += mZoomStep;
    mCamera.updateProjection();
    if (mZoomElapsed_s >= kAnimation_s)
        getOwner()->disconnectTick(&LockerRoomCamera::onZoomStep, this);
}

void LockerRoomCamera::lookAtNow(const Vector3& point)
{
    if (Game::SimulationComponent* owner = getOwner())
        owner->disconnectTick(&LockerRoomCamera::onLookStep, this);
    mMoving = false;
    mTarget = point;
    lookAt(mTarget);
}

void LockerRoomCamera::moveTo(const Vector3& point)
{
    Game::SimulationComponent& owner = *getOwner();
    owner.disconnectTick(&LockerRoomCamera::onLookStep, this);
    owner.connectEveryTick(&LockerRoomCamera::onLookStep, this);
    mLookElapsed_s = 0.0f;
    // The target is rewritten on every step, so a turn that replaces another starts from the point
    // reached so far.
    mLookStart = mTarget;
    mLookEnd = point;
}

void LockerRoomCamera::onLookStep(float timeStep_s)
{
    mLookElapsed_s += timeStep_s;
    // The step that ends the turn lands on its point.
    const bool done = mLookElapsed_s >= kAnimation_s;
    if (done)
        getOwner()->disconnectTick(&LockerRoomCamera::onLookStep, this);
    mMoving = !done;
    // The factor 2 maps the half second onto 0 to 1 and must change with kAnimation_s; at 0.25 s
    // the argument is 0.5.
    mTarget = done ? mLookEnd : mLookStart + smoothStep01(2.0f * mLookElapsed_s) * (mLookEnd - mLookStart);
    lookAt(mTarget);
    // The light looks down from above the centre at the floor 10 m out towards the target.
    const float length = std::sqrt(mTarget.getX() * mTarget.getX() + mTarget.getY() * mTarget.getY());
    // Scales the horizontal part to length 10: a target at x 30, y 40 has length 50 and gives (6,
    // 8, 0). The test avoids dividing by zero for a target straight above or below the centre.
    const Vector3 floor = length > 0.0f ? Vector3(mTarget.getX(), mTarget.getY(), 0.0f) * (10.0f / length)
                                        : Vector3(0.0f, 0.0f, 0.0f);
    mLightMatrix = lookAtPlacement(Vector3(0.0f, 0.0f, 10.0f), floor);
}

} // namespace Vornak::dov
