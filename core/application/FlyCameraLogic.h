#pragma once
// A free-flying developer camera. On an entity with an input component and a camera controller
// component it binds the QZ_FLYCAM_ actions and flies the controller: forward and back, strafe,
// rise and sink, yaw, pitch within 72 degrees of the horizontal, field of view and near clip, its
// own sensitivity and how far it follows slow motion. Its enable action switches the application's
// view to the fly camera and back; deactivation keeps that one binding alive.
#include "base/CommandLine.h"
#include "base/Connection.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "game/SimulationLogic.h"
#include "game/input/DeviceEvent.h"

namespace Plinth {
class PCameraProjection;
namespace PGameplay {
class PCameraControllerComponent;
} // namespace PGameplay
} // namespace Plinth

namespace Vornak::Input {
class InputOwner;
class InputOwnerList;
} // namespace Vornak::Input

namespace Vornak::Game {

class InputComponent;

class FlyCameraLogic : public SimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(FlyCameraLogic);

    static constexpr float kPitchLimit = 0.8f * 1.5707964f;
    static constexpr float kSmallestNearClip = 0.5f;
    static constexpr float kSmallestSensitivity = 0.01f;
    static constexpr float kLargestSensitivity = 100.0f;

    // Reports on the error channel and binds nothing without an input component or a camera
    // controller component; an action missing from the input map is left out.
    void initialise() override;
    // The entity's bindings are silenced: the enable action keeps working.
    void deactivate() override;

    // The owner filter of the pad actions: the user of the pad that "-campad n" names, when there is
    // one; null (any user) otherwise.
    static Input::InputOwner* findCameraPadOwner(const CommandLine& options, const Input::InputOwnerList* users);

    void onForward(const Input::DeviceEvent* event);
    void onRise(const Input::DeviceEvent* event);
    void onStrafe(const Input::DeviceEvent* event);
    void onPitch(const Input::DeviceEvent* event);
    void onYaw(const Input::DeviceEvent* event);
    void onFieldOfView(const Input::DeviceEvent* event);
    void onNearClip(const Input::DeviceEvent* event);
    void onSensitivityUp(const Input::DeviceEvent* event);
    void onSensitivityDown(const Input::DeviceEvent* event);
    void onCycleTimeScaleBlend(const Input::DeviceEvent* event);
    void onToggleLock(const Input::DeviceEvent* event);
    void onEnable(const Input::DeviceEvent* event);

    bool isLocked() const { return mLocked; }
    float getSensitivity() const { return mSensitivity; }
    float getTimeScaleBlend() const { return mTimeScaleBlend; }
    float getSmoothedForward() const { return mSmoothedForward; }
    const Event::ConnectionHandle& getEnableConnection() const { return mEnableConnection; }

    static void reflectRegister();

    // Tunables, overridden by levels.
    float mMaxMoveSpeed = 30.0f;
    float mMaxRotationSpeed = 1.7f;
    float mFieldOfViewSpeed = 0.261f;
    float mPitchScale = -0.5f;
    float mNearClipSpeed = 5.0f;

private:
    // The step's time: 0 ignores slow motion, 1 follows it fully.
    float frameTime() const;
    // Moves the smoothed value towards the input; three times faster when the input falls back.
    float smooth(float& smoothed, float input) const;
    Plinth::PGameplay::PCameraControllerComponent* findController() const;
    Plinth::PCameraProjection* findCamera() const;

    bool mLocked = false;
    float mSensitivity = 1.0f;
    float mTimeScaleBlend = 0.5f;
    float mSmoothedForward = 0.0f;
    float mSmoothedStrafe = 0.0f;
    float mSmoothedYaw = 0.0f;
    float mSmoothedPitch = 0.0f;
    float mSmoothedRise = 0.0f;
    Plinth::PCameraProjection* mCameraToRestore = nullptr;
    Event::ConnectionHandle mEnableConnection;
};

} // namespace Vornak::Game
