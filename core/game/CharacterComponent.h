#pragma once
// Ties an animated character (a player, an umpire) to its physics character controller. Each frame
// it places the character's scene node at the controller's feet, keeps a short history of the
// animated pelvis and turns the controller's planar speed into a smoothed 0..1 speed for the
// animation blend. A character logic can let the animation lead instead: the controller is then
// steered to follow the pelvis, whose velocity the history estimates.
#include <cstdint>

#include "base/TweakableParam.h"
#include "engine/core/containers/PArray.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/maths/PMatrix.h"
#include "engine/core/maths/Vectormath.h"
#include "game/PauseableComponent.h"
#include "game/PositionRotation.h"
#include "game/physics/MotionState.h"

namespace Plinth {
class PWorldMatrix;
namespace PScene {
class PNode;
}
namespace PRendering {
class PMeshInstanceAttachPoint;
}
} // namespace Plinth

namespace Vornak::Physics {
class CharacterController;
class PhysicsWorldHook;
} // namespace Vornak::Physics

namespace Vornak::Game {

class CharacterComponent : public PauseableComponent, public Physics::CharacterAnimator {
public:
    PLINTH_REFLECTED_CLASS(CharacterComponent);

    using Vector3 = Vectormath::Scalar::Aos::Vector3;

    static constexpr uint32_t kHistorySize = 10;
    // The most the smoothed speed falls and rises per second.
    static constexpr float kSpeedFallPerSecond = 1.0f;
    static constexpr float kSpeedRisePerSecond = 1.5f;

    CharacterComponent();
    ~CharacterComponent() override;

    void pause() override {}
    void resume() override {}

    // Sizes the histories and puts the controller into the hook's world: PE_NOT_INITIALISED
    // unless both the controller and the hook exist, else the controller's result.
    Plinth::PResult prepareController();
    // Places the node, records the pelvis and smooths the speed; nothing while paused or without a
    // controller.
    void update(float dt);
    // After every placement by the controller: the sample count starts again.
    Plinth::PResult onPlaced() override;
    // The node at the controller's feet, turned as its body.
    void placeNode();
    // Steers the controller after the animated pelvis. The velocities are estimated over the last
    // three frames once more than three were recorded; otherwise the outputs are left untouched.
    void followPelvis(Vector3& velocity, Vector3& angularVelocity);
    // Takes the controller out of the hook's list and its body out of the hook's world.
    void release();
    // The animation's speed parameter (its bounds and target) and the speed that counts as 1.
    void setSpeedParameter(const FloatParam& parameter, float referenceSpeed);
    // Steps the controller with the hook's world from now on: PE_NOT_INITIALISED without either.
    Plinth::PResult registerController();

    void setController(Physics::CharacterController* controller) { mCharacterController = controller; }
    void setPhysicsWorldHook(Physics::PhysicsWorldHook* hook) { mPhysicsWorldHook = hook; }
    void setSceneNode(Plinth::PScene::PNode* node) { mSceneNode = node; }
    void setPelvis(Plinth::PWorldMatrix* pelvis) { mPelvis = pelvis; }
    Physics::CharacterController* getController() const { return mCharacterController; }
    Physics::PhysicsWorldHook* getPhysicsWorldHook() const { return mPhysicsWorldHook; }
    Plinth::PScene::PNode* getSceneNode() const { return mSceneNode; }
    float getSpeed01() const { return mSpeed01; }
    const FloatParam& getSpeedParameter() const { return mSpeed01Param; }
    uint32_t getSampleCount() const { return mSamples; }
    uint32_t getHistoryIndex() const { return mHistoryIndex; }

    // Where the animation has carried the character (the pelvis once one is set) and where its
    // controller stands (its feet once it has one). The two part when the controller is moved on
    // its own; without pelvis or controller the positions last set stand in.
    Vector3 getMotionPosition() const;
    Vector3 getControllerPosition() const;
    void setMotionPosition(const Vector3& position) { mMotionPosition = position; }
    void setControllerPosition(const Vector3& position) { mControllerPosition = position; }

    Physics::CharacterController* mCharacterController = nullptr;
    float mSpeed01 = 0.0f;
    FloatParam mSpeed01Param;
    Plinth::PWorldMatrix* mPelvis = nullptr;
    Plinth::PRendering::PMeshInstanceAttachPoint* mPelvisUpdater = nullptr;
    FloatParam mAnimationWeightParam;

private:
    Physics::PhysicsWorldHook* mPhysicsWorldHook = nullptr;
    Plinth::PScene::PNode* mSceneNode = nullptr;
    float mReferenceSpeed = 1.0f;
    PositionRotation mVelocityEstimator;
    Plinth::PArray<Plinth::PMatrix4x3> mPelvisHistory;
    Plinth::PArray<float> mStepHistory;
    uint32_t mHistoryIndex = 0;
    uint32_t mSamples = 0;
    Vector3 mMotionPosition{0.0f, 0.0f, 0.0f};
    Vector3 mControllerPosition{0.0f, 0.0f, 0.0f};
};

} // namespace Vornak::Game
