#pragma once
// The game camera's states, one per kind of shot; exactly one is current, and the game camera
// switches between them (GameCamera::setState). A state places the camera through its controller's
// fly controller and sets its lens; a moving state follows a per-frame step on the game camera's
// component between its enter and its exit. Without a controller a state only keeps its settings.
#include <cstdint>

#include "engine/core/maths/PMatrix.h"
#include "engine/core/maths/Vectormath.h"
#include "game/match/camera/GameCameraShots.h"

namespace Plinth {
class PCameraPerspective;
namespace PScene {
class PNode;
}
namespace PGameplay {
class PCameraControllerComponent;
}
} // namespace Plinth
namespace Vornak {
class ClusterObjectFactory;
}
namespace Vornak::Graphics {
class VfxInstance;
}
namespace Vornak::Game {
class SimulationComponent;
}
namespace Vornak::Animation {
class DefaultStateMachine;
class StateMachineScheduler;
}
namespace Plinth::PAnimation {
class PAnimationController;
class PAnimationTargetBlenderController;
class PTimeScaleOffsetController;
} // namespace Plinth::PAnimation

namespace Vornak::dov {

using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Quat;
using Vectormath::Scalar::Aos::Vector3;

enum class CameraStateIndex : int32_t {
    Static,
    Tween,
    Cinematic,
    FollowBall,
    TrackCharacter,
    CrowdPov,
    BallPath,
};
constexpr int32_t kCameraStateCount = 7;

// What every state moves: the camera, the controller that places it, and the component whose
// per-frame step drives the moving states; the cinematic's animation is made with the factory and
// run by the scheduler (without them a cinematic shows its overview only).
struct CameraRig {
    Plinth::PCameraPerspective* mCamera = nullptr;
    Plinth::PGameplay::PCameraControllerComponent* mController = nullptr;
    Game::SimulationComponent* mOwner = nullptr;
    ClusterObjectFactory* mFactory = nullptr;
    Animation::StateMachineScheduler* mScheduler = nullptr;
};

class CameraState {
public:
    virtual ~CameraState() = default;

    void setRig(const CameraRig& rig) { mRig = rig; }

    // Keeps the settings; the states place the camera after this.
    virtual void enter(CameraStateIndex previous, const CameraShotSettings& settings);
    virtual void exit(CameraStateIndex next);

    const CameraShotSettings& getSettings() const { return mSettings; }

protected:
    bool hasCamera() const { return mRig.mCamera && mRig.mController; }
    // Looks from the position at the target, the field's z axis up.
    void place(const Vector3& position, const Vector3& target);
    void placeMatrix(const Matrix4& placement);
    // Vertical field of view in degrees; the projection is rebuilt.
    void setLens(float fovDegrees, float nearPlane);
    float getAspect() const;

    CameraRig mRig;

private:
    CameraShotSettings mSettings;
};

class CameraStateStatic final : public CameraState {
public:
    void enter(CameraStateIndex previous, const CameraShotSettings& settings) override;
};

class CameraStateTween final : public CameraState {
public:
    void enter(CameraStateIndex previous, const CameraShotSettings& settings) override;
    void exit(CameraStateIndex next) override;
    void update(float timeStep_s);

    float getProgress() const { return mProgress01; }

private:
    CameraTween mTween{};
    Quat mStartOrientation{0.0f, 0.0f, 0.0f, 1.0f};
    Quat mEndOrientation{0.0f, 0.0f, 0.0f, 1.0f};
    bool mMirror = false;
    float mProgress01 = 0.0f;
};

// Plays one camera of the shot's set, picked by the shared random counter: the set's animation
// moves a node the controller follows, and the camera's field of view. A shot without a set, or
// whose animation is not loaded, keeps the opening overview.
class CameraStateCinematic final : public CameraState {
public:
    ~CameraStateCinematic() override;
    void enter(CameraStateIndex previous, const CameraShotSettings& settings) override;
    void exit(CameraStateIndex next) override;

    // Null when the last shot had no set.
    const CameraSetEntry* getPlaying() const { return mPlaying; }
    bool isAnimating() const { return mAnimating; }
    const Plinth::PScene::PNode* getAnimatedNode() const { return mNode; }

private:
    bool play(const CameraSetEntry& entry);

    const CameraSetEntry* mPlaying = nullptr;
    bool mAnimating = false;
    Animation::DefaultStateMachine* mMachine = nullptr;
    Plinth::PAnimation::PAnimationTargetBlenderController* mTarget = nullptr;
    Plinth::PAnimation::PAnimationController* mClip = nullptr;
    Plinth::PAnimation::PTimeScaleOffsetController* mClock = nullptr;
    Plinth::PScene::PNode* mNode = nullptr;
};

// The live play view: follows the ball from behind home plate, leading it by its velocity.
class CameraStateFollowBall final : public CameraState {
public:
    void enter(CameraStateIndex previous, const CameraShotSettings& settings) override;
    void exit(CameraStateIndex next) override;
    void update(float timeStep_s);

    float getBlendRate() const { return mBlendRate; }

    // Keeps the camera at least 15 m (horizontally) from its target, easing back along the line
    // of sight; the answer is the new position.
    static Vector3 pushBack(const Vector3& position, const Vector3& target);
    // The near plane for a camera at that height.
    static float nearPlaneAt(float height);

private:
    Vector3 mPosition{0.0f, 0.0f, 0.0f};
    Vector3 mTarget{0.0f, 0.0f, 0.0f};
    float mFovDegrees = 1.0f;
    float mBlendRate = 0.0f;
};

class CameraStateTrackCharacter final : public CameraState {
public:
    void enter(CameraStateIndex previous, const CameraShotSettings& settings) override;
    void exit(CameraStateIndex next) override;
    void update(float timeStep_s);
};

class CameraStateCrowdPov final : public CameraState {
public:
    void enter(CameraStateIndex previous, const CameraShotSettings& settings) override;
};

// The home run's flight: the camera swings round a pivot beyond the fence and watches the ball
// come down over three seconds, then holds on the landing. An effect rides the predicted flight,
// ahead of the camera's view of it, from the enter to the exit.
class CameraStateBallPath final : public CameraState {
public:
    static constexpr const char* kFlightEffect = "HomerunBallTravel";

    void enter(CameraStateIndex previous, const CameraShotSettings& settings) override;
    void exit(CameraStateIndex next) override;
    void update(float timeStep_s);
    const Graphics::VfxInstance* getEffect() const { return mEffect; }
    const Plinth::PMatrix4x3& getEffectMatrix() const { return mEffectMatrix; }

private:
    Vector3 mPivot{0.0f, 0.0f, 0.0f};
    float mProgress = 0.0f;
    Graphics::VfxInstance* mEffect = nullptr;
    // What the effect follows; it outlives the effect, which the exit lets go.
    Plinth::PMatrix4x3 mEffectMatrix = Plinth::PMatrix4x3::identity();
};

// The camera controller component of the component's entity (null without one), bound to the camera,
// and the camera made the match host's active one: what is drawn and heard follows it.
Plinth::PGameplay::PCameraControllerComponent* takeOverView(Game::SimulationComponent& owner,
                                                            Plinth::PCameraPerspective& camera);
// The camera unbound, and the host's default camera back when this one was active.
void giveUpView(Plinth::PGameplay::PCameraControllerComponent* controller, Plinth::PCameraPerspective& camera);
// A camera's placement at the position looking at the target (along its -z), the field's z axis up.
Matrix4 lookAtPlacement(const Vector3& position, const Vector3& target);
// Smoothstep of the value clamped to 0..1.
float smoothStep01(float value);
// The vertical field of view (degrees) that keeps the design angle's 16:9 width on the aspect, and
// never narrower than the design angle.
float aspectCorrectedFov(float designDegrees, float aspect);
// The camera's orientation for a heading (from +x towards +y) and an elevation, in degrees.
Quat tweenOrientation(float yawDegrees, float pitchDegrees);
// The orientation reflected across the vertical plane x = y.
Quat mirrorOrientation(const Quat& orientation);

} // namespace Vornak::dov
