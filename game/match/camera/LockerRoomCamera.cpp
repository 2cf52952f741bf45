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

namespace {

// Locker slot 0's horizontal direction from the room's centre.
constexpr float kFirstSlotX = -0.1259f;
constexpr float kFirstSlotY = 0.0419f;
constexpr float kZoomSoundThreshold = 0.05f;
constexpr int32_t kZoomWiderSound = 36;
constexpr int32_t kZoomNarrowerSound = 35;

} // namespace

void LockerRoomCamera::initialise()
{
    mController = takeOverView(*getOwner(), mCamera);
    mCamera.m_FOV = kOpeningFov;
    mCamera.updateProjection();
    mTarget = Vector3(80.0f * kFirstSlotX, 80.0f * kFirstSlotY, 1.6f);
    lookAt(mTarget);
}

void LockerRoomCamera::release() { giveUpView(mController, mCamera); }

void LockerRoomCamera::lookAt(const Vector3& point)
{
    if (mController)
        mController->m_flyController.setMatrix(lookAtPlacement(Vector3(0.0f, 0.0f, kHeight), point));
}

void LockerRoomCamera::setZoom(float fov)
{
    Game::SimulationComponent& owner = *getOwner();
    owner.disconnectTick(&LockerRoomCamera::onZoomStep, this);
    owner.connectEveryTick(&LockerRoomCamera::onZoomStep, this);
    mZoomElapsed_s = 0.0f;
    mZoomStep = (fov - mCamera.m_FOV) / (kAnimation_s / SimulationClock::instance().getTimeStep());
    if (std::fabs(fov - mCamera.m_FOV) > kZoomSoundThreshold) {
        if (Audio::AudioSystem* audio = getMatchAudio())
            audio->toggleEventByIndex(fov > mCamera.m_FOV ? kZoomWiderSound : kZoomNarrowerSound);
    }
}

void LockerRoomCamera::onZoomStep(float timeStep_s)
{
    mZoomElapsed_s += timeStep_s;
    if (mZoomElapsed_s >= kAnimation_s) {
        getOwner()->disconnectTick(&LockerRoomCamera::onZoomStep, this);
        return;
    }
    mCamera.m_FOV += mZoomStep;
    mCamera.updateProjection();
}

void LockerRoomCamera::tweenTo(const Vector3& point)
{
    Game::SimulationComponent& owner = *getOwner();
    owner.disconnectTick(&LockerRoomCamera::onLookStep, this);
    owner.connectEveryTick(&LockerRoomCamera::onLookStep, this);
    mLookElapsed_s = 0.0f;
    mLookStart = mTarget;
    mLookEnd = point;
}

void LockerRoomCamera::onLookStep(float timeStep_s)
{
    mLookElapsed_s += timeStep_s;
    if (mLookElapsed_s > kAnimation_s) {
        getOwner()->disconnectTick(&LockerRoomCamera::onLookStep, this);
        mMoving = false;
        return;
    }
    mMoving = true;
    mTarget = mLookStart + smoothStep01(2.0f * mLookElapsed_s) * (mLookEnd - mLookStart);
    lookAt(mTarget);
    // The light looks down from above the centre at the floor 10 m out towards the target.
    const float length = std::sqrt(mTarget.getX() * mTarget.getX() + mTarget.getY() * mTarget.getY());
    const Vector3 floor = length > 0.0f ? Vector3(mTarget.getX(), mTarget.getY(), 0.0f) * (10.0f / length)
                                        : Vector3(0.0f, 0.0f, 0.0f);
    mLightMatrix = lookAtPlacement(Vector3(0.0f, 0.0f, 10.0f), floor);
}

} // namespace Vornak::dov
