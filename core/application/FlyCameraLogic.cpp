/*
 * Turns input events into motion of the entity's camera controller. initialise binds a table of
 * actions to handlers, and the handlers then do the work: a movement event is smoothed, scaled by
 * a speed and by frameTime, and handed to the controller, which is looked up anew each time. The
 * lock, the sensitivity and the time blend are shared state that press handlers change and value
 * handlers read. onEnable saves the application's camera before it installs the fly camera, so
 * that a later press can put it back.
 */
#include "application/FlyCameraLogic.h"

#include <algorithm>
#include <cmath>

#include "application/Application.h"
#include "base/SimulationClock.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/world/PEntity.h"
#include "engine/physics/PCameraControllerComponent.h"
#include "game/ActivateableComponent.h"
#include "game/input/InputOwnerList.h"
#include "game/input/InputBinding.h"
#include "game/ObjectIterators.h"
#include "game/SimulationComponent.h"

namespace Vornak::Game {

using Plinth::PCameraProjection;
using Plinth::PGameplay::PCameraControllerComponent;
using Vectormath::Scalar::Aos::Vector3;

PLINTH_CLASS_DESCRIPTOR(sFlyCameraLogicClass,
                        Plinth::PCompiledClassDescriptor<FlyCameraLogic, SimulationLogic,
                                                         Plinth::PClassDescriptorConstructedInPlace>("FlyCameraLogic"));

void FlyCameraLogic::reflectRegister()
{
    // The texts are the names under which levels override the tunables, so renaming one cuts
    // existing level data off from its member.
    Plinth::PClassDescriptor& descriptor = sFlyCameraLogicClass;
    Plinth::bindMember<"MAX_MOVE_UNITS_PER_SECOND", &FlyCameraLogic::mMaxMoveSpeed>(descriptor);
    Plinth::bindMember<"MAX_ROTATION_DEGREES_PER_SECOND", &FlyCameraLogic::mMaxRotationSpeed>(descriptor);
    Plinth::bindMember<"FOV_RADIANS_PER_SECOND", &FlyCameraLogic::mFieldOfViewSpeed>(descriptor);
    Plinth::bindMember<"NEAR_CLIP_UNITS_PER_SECOND", &FlyCameraLogic::mNearClipSpeed>(descriptor);
    Plinth::bindMember<"PITCH_SCALE", &FlyCameraLogic::mPitchScale>(descriptor);
}

namespace {

using Handler = void (FlyCameraLogic::*)(const Input::DeviceEvent*);

struct ActionBinding {
    const char* mName;
    // Value handlers read the event's mValue; the handlers of pressed actions ignore the event.
    uint32_t mKind;
    // Whether the camera pad's owner filters the action; when false the filter is null, so any
    // user can trigger it.
    bool mOnCameraPad;
    Handler mHandler;
};

// In binding order; the enable action is last, and its connection is the logic's own.
constexpr ActionBinding kActions[] = {
    {"QZ_FLYCAM_FWDBACK", Input::kInputValue, true, &FlyCameraLogic::onForward},
    {"QZ_FLYCAM_UPDOWN", Input::kInputValue, true, &FlyCameraLogic::onRise},
    {"QZ_FLYCAM_LR", Input::kInputValue, true, &FlyCameraLogic::onStrafe},
    {"QZ_FLYCAM_PITCH", Input::kInputValue, true, &FlyCameraLogic::onPitch},
    {"QZ_FLYCAM_YAW", Input::kInputValue, true, &FlyCameraLogic::onYaw},
    {"QZ_FLYCAM_FOV", Input::kInputValue, true, &FlyCameraLogic::onFieldOfView},
    {"QZ_FLYCAM_CLIP", Input::kInputValue, true, &FlyCameraLogic::onNearClip},
    {"QZ_FLYCAM_INCR_SENS", Input::kInputPressed, true, &FlyCameraLogic::onSensitivityUp},
    {"QZ_FLYCAM_DECR_SENS", Input::kInputPressed, true, &FlyCameraLogic::onSensitivityDown},
    {"QZ_FLYCAM_CYC_TS_SENS", Input::kInputPressed, false, &FlyCameraLogic::onCycleTimeScaleBlend},
    {"QZ_FLYCAM_LOCK", Input::kInputPressed, false, &FlyCameraLogic::onToggleLock},
    {"QZ_FLYCAM_ENABLE", Input::kInputPressed, false, &FlyCameraLogic::onEnable},
};

} // namespace

Input::InputOwner* FlyCameraLogic::findCameraPadOwner(const CommandLine& options, const Input::InputOwnerList* users)
{
    int32_t padIndex = 0;
    // Without a user list the options are not even read. With one, "-campad 1" asks for the user
    // whose pad index is 1.
    if (!users || !options.getIntOption("campad", padIndex))
        return nullptr;
    return users->findUser(padIndex, Input::UserKey::PadIndex);
}

void FlyCameraLogic::initialise()
{
    const Plinth::PEntity* entity = getOwner() ? getOwner()->getEntity() : nullptr;
    InputComponent* input = entity ? findComponent<InputComponent>(*entity) : nullptr;
    if (!input) {
        Plinth::PError::report(3, "FlyCameraLogic was attached to an entity but no Input component was specified.\n");
        return;
    }
    // Both components are checked before the loop, so an early return leaves no action bound.
    if (!findController()) {
        Plinth::PError::report(
            3, "FlyCameraLogic was attached to an entity but no PCameraControllerComponent was specified!\n");
        return;
    }
    // The application has no user mapping of its own yet, so the camera pad finds no owner.
    const Application::Application* application = Application::getApplication();
    Input::InputOwner* cameraPad = application ? findCameraPadOwner(application->getOptions(), nullptr) : nullptr;
    for (const ActionBinding& action : kActions) {
        Event::ConnectionHandle connection;
        // Only the enable action's handle outlives the loop pass, since deactivate needs it to
        // resume that connection; the other handles are dropped here.
        Event::ConnectionHandle& slot = action.mHandler == &FlyCameraLogic::onEnable ? mEnableConnection : connection;
        InputBinding::connect(*input, slot, action.mName, action.mKind, action.mOnCameraPad ? cameraPad : nullptr,
                              action.mHandler, this);
    }
}

void FlyCameraLogic::deactivate()
{
    // Without this the press that switched the camera off could not be followed by one that
    // switches it on. The handle is empty when initialise returned early.
    if (mEnableConnection)
        mEnableConnection->resume();
}

float FlyCameraLogic::frameTime() const
{
    const SimulationClock& clock = SimulationClock::instance();
    // A linear mix of the plain and the scaled step. With a step of 0.02 s, half speed and a blend
    // of 0.5, the result is 0.5 * 0.02 + 0.5 * 0.01 = 0.015 s.
    return (1.0f - mTimeScaleBlend) * clock.getTimeStep() + mTimeScaleBlend * clock.getScaledTimeStep();
}

float FlyCameraLogic::smooth(float& smoothed, float input) const
{
    float rate = mSensitivity * 0.02f;
    // Magnitudes are compared, so letting go of a stick slows the camera quickly, while a reversal
    // of equal strength keeps the slower rate. The small margin keeps rounding noise from counting
    // as a release.
    if (std::fabs(input) - std::fabs(smoothed) < -0.0001f)
        rate *= 3.0f;
    // At sensitivity 1, a full input moves the value from 0 to 0.02 in one call; a release from
    // 0.5 gives 0.94 * 0.5 = 0.47. The rate applies per call, not per second.
    smoothed = (1.0f - rate) * smoothed + rate * input;
    return smoothed;
}

PCameraControllerComponent* FlyCameraLogic::findController() const
{
    const Plinth::PEntity* entity = getOwner() ? getOwner()->getEntity() : nullptr;
    // Null without an owner, entity or component, so callers must test the result before use.
    return entity ? findComponent<PCameraControllerComponent>(*entity) : nullptr;
}

PCameraProjection* FlyCameraLogic::findCamera() const
{
    PCameraControllerComponent* controller = findController();
    return controller ? controller->m_camera : nullptr;
}

void FlyCameraLogic::onForward(const Input::DeviceEvent* event)
{
    // Returning before smooth freezes the smoothed value: after unlocking, motion carries on from
    // the speed it had.
    if (mLocked)
        return;
    const float value = smooth(mSmoothedForward, event->mValue);
    // At full deflection, once smoothed up to 1, the default speed of 30 moves 0.5 units in a
    // frame time of 1/60 s.
    if (PCameraControllerComponent* controller = findController(); controller)
        controller->moveForward(mMaxMoveSpeed * value * frameTime());
}

void FlyCameraLogic::onStrafe(const Input::DeviceEvent* event)
{
    if (mLocked)
        return;
    const float value = smooth(mSmoothedStrafe, event->mValue);
    if (PCameraControllerComponent* controller = findController(); controller)
        controller->movePerpendicular(mMaxMoveSpeed * value * frameTime(), 0.0f);
}

void FlyCameraLogic::onRise(const Input::DeviceEvent* event)
{
    if (mLocked)
        return;
    const float value = smooth(mSmoothedRise, event->mValue);
    if (PCameraControllerComponent* controller = findController(); controller && controller->m_camera)
        controller->movePerpendicular(0.0f, mMaxMoveSpeed * value * frameTime());
}

void FlyCameraLogic::onYaw(const Input::DeviceEvent* event)
{
    if (mLocked)
        return;
    const float value = smooth(mSmoothedYaw, event->mValue);
    // The sign is turned: a positive input gives a negative angle.
    if (PCameraControllerComponent* controller = findController(); controller)
        controller->rotate(-(mMaxRotationSpeed * value) * frameTime(), 0.0f);
}

void FlyCameraLogic::onPitch(const Input::DeviceEvent* event)
{
    if (mLocked)
        return;
    const float value = smooth(mSmoothedPitch, event->mValue);
    PCameraControllerComponent* controller = findController();
    if (!controller || !controller->m_camera)
        return;
    // The pitch is the camera axis's angle from the vertical, less a right angle.
    const Vector3 axis = Plinth::PWorldMatrix::expand(controller->m_camera->getLocalToWorldMatrix()).getCol(2).getXYZ();
    // A zero-length axis cannot be normalised and is taken as level.
    const float up = length(axis) > 0.0f ? normalize(axis).getY() : 0.0f;
    // The clamp keeps rounding just past 1 from making acos return NaN. A level axis has up 0 and
    // so pitch 0; an axis pointing straight up gives -pi/2.
    const float pitch = std::acos(std::clamp(up, -1.0f, 1.0f)) - 1.5707964f;
    // In radians, as it is added to the pitch. The default scale of -0.5 cancels the minus sign
    // and halves the speed relative to yaw.
    float step = frameTime() * -(mMaxRotationSpeed * value) * mPitchScale;
    // The step is shortened to land on the limit, about 1.2566: from a pitch of 1.25, a step of
    // 0.05 becomes about 0.0066. A pitch already beyond the limit is brought back to it.
    if (pitch + step > kPitchLimit)
        step = kPitchLimit - pitch;
    else if (pitch + step < -kPitchLimit)
        step = -kPitchLimit - pitch;
    controller->rotate(0.0f, step);
}

void FlyCameraLogic::onFieldOfView(const Input::DeviceEvent* event)
{
    // The cast gives null both for no camera and for a camera that is not a perspective one, which
    // has no angle to change.
    auto* camera = dynamic_cast<Plinth::PCameraPerspective*>(findCamera());
    if (!camera || mLocked || event->mValue == 0.0f)
        return;
    const float change = mFieldOfViewSpeed * frameTime();
    // Only the input's sign counts, so the angle changes at a constant rate, unsmoothed. The
    // bounds are 1 and 180 degrees in radians.
    camera->m_FOV = std::clamp(camera->m_FOV + (event->mValue > 0.0f ? change : -change), 3.1415927f / 180.0f,
                               3.1415927f);
    // m_FOV is written directly, so the projection has to be brought up to date by hand.
    camera->updateProjection();
}

void FlyCameraLogic::onNearClip(const Input::DeviceEvent* event)
{
    PCameraProjection* camera = findCamera();
    if (!camera || mLocked || event->mValue == 0.0f)
        return;
    const float change = mNearClipSpeed * frameTime();
    // As with the field of view, only the sign counts. The lower bound applies when the plane
    // moves nearer; moving it away has no bound here.
    if (event->mValue > 0.0f)
        camera->setNearPlane(camera->m_nearPlane + change);
    else
        camera->setNearPlane(std::max(camera->m_nearPlane - change, kSmallestNearClip));
}

void FlyCameraLogic::onSensitivityUp(const Input::DeviceEvent*)
{
    // From 1, seven presses reach the cap: 2, 4, 8, 16, 32, 64, 100. Halving from there gives 50,
    // 25 and so on, not the same steps back.
    if (!mLocked)
        mSensitivity = std::min(mSensitivity * 2.0f, kLargestSensitivity);
}

void FlyCameraLogic::onSensitivityDown(const Input::DeviceEvent*)
{
    if (!mLocked)
        mSensitivity = std::max(mSensitivity * 0.5f, kSmallestSensitivity);
}

void FlyCameraLogic::onCycleTimeScaleBlend(const Input::DeviceEvent*)
{
    // Cycles 0, 0.5, 1 and back to 0, so the first press from the default 0.5 gives 1. Thresholds
    // between the steps avoid comparing floats for equality. This works while locked too.
    mTimeScaleBlend = mTimeScaleBlend < 0.33f ? 0.5f : mTimeScaleBlend < 0.66f ? 1.0f : 0.0f;
}

void FlyCameraLogic::onToggleLock(const Input::DeviceEvent*)
{
    mLocked = !mLocked;
}

void FlyCameraLogic::onEnable(const Input::DeviceEvent*)
{
    const Plinth::PEntity* entity = getOwner() ? getOwner()->getEntity() : nullptr;
    ActivateableComponent* activation = entity ? findComponent<ActivateableComponent>(*entity) : nullptr;
    Application::Application* application = Application::getApplication();
    if (!activation || !application)
        return;
    activation->toggleActive();
    // The state after the toggle decides the direction: inactive now means the fly camera was just
    // left.
    if (!activation->isActive()) {
        if (mCameraToRestore)
            application->setActiveCamera(mCameraToRestore);
        return;
    }
    // Must be read before setActiveCamera below, or the fly camera itself would be saved as the
    // one to return to.
    mCameraToRestore = application->getActiveCamera();
    PCameraControllerComponent* controller = findController();
    if (!controller || !controller->m_camera)
        return;
    // Flight starts where the view was.
    if (mCameraToRestore && mCameraToRestore->getLocalToWorldMatrix())
        controller->m_flyController.setMatrix(mCameraToRestore->getLocalToWorldMatrix()->getMatrix4());
    application->setActiveCamera(controller->m_camera);
    // A lock left over from an earlier flight would otherwise make the movement handlers ignore
    // input.
    mLocked = false;
}

} // namespace Vornak::Game
