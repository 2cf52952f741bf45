#pragma once
// A scripted component that steers a camera. Its fly controller is bound to the camera, so that the
// camera is placed by the controller's world matrix, and scripts move, turn and aim it. A follow
// camera chases a target world matrix through an embedded character camera that keeps out of the
// world's geometry; every frame the camera's placement can be handed on to a scene node.
#include "engine/core/maths/Vectormath.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/physics/PPhysicsCharacterCamera.h"
#include "engine/scene/PWorldMatrixController.h"
#include "engine/scripting/PScriptedComponent.h"

namespace Plinth {
class PCameraProjection;
class PWorldMatrix;
namespace PScene {
class PNode;
} // namespace PScene
} // namespace Plinth

namespace Plinth::PGameplay {

class PCameraControllerComponent : public PScriptedComponent {
public:
    PLINTH_REFLECTED_CLASS(PCameraControllerComponent);

    PCameraControllerComponent();
    // The bound camera gets its own world matrix back.
    ~PCameraControllerComponent() override;
    PCameraControllerComponent(const PCameraControllerComponent&) = delete;
    PCameraControllerComponent& operator=(const PCameraControllerComponent&) = delete;

    // Moves the binding to another camera (none for null); the old camera gets its own world
    // matrix back. Nothing for the camera already bound.
    void setCamera(PCameraProjection* camera);
    // Binds to m_camera unless it is bound already; a world given goes to the follow camera, which
    // probes it from then on.
    void bindCamera(PPhysics::PPhysicsWorld* world);
    // The per-frame step: a source node places the controller, and the camera's placement goes to
    // the node to update. Nothing without a camera.
    void updateNodeFromCamera();
    // A node whose world transform places the controller every frame, in place of its own moves.
    void setSourceNode(PScene::PNode* node) { m_sourceNode = node; }
    PCameraProjection* getBoundCamera() const { return m_boundCamera; }

    // Script methods.
    PWorldMatrix* getFollowTarget() const { return m_followTarget; }
    void setFollowTarget(PWorldMatrix* target) { m_followTarget = target; }
    void lookAt(const Vectormath::Scalar::Aos::Vector3& point);
    void setPosition(const Vectormath::Scalar::Aos::Vector3& point);
    // The working matrix becomes the identity; the camera stays until the next move.
    void reset() { m_flyController.reset(); }
    void moveForward(float distance) { m_flyController.moveForward(distance); }
    void movePerpendicular(float x, float y) { m_flyController.movePerpendicular(x, y); }
    void rotate(float yaw, float pitch) { m_flyController.rotate(yaw, pitch); }
    // Chases the follow target: only for a follow camera with a target and no source node.
    void updateFromFollowTarget(float elapsed);

    static void reflectRegister();

    PCameraProjection* m_camera = nullptr;
    PWorldMatrixFlyController m_flyController;
    bool m_isMainCamera = false;
    bool m_isFollowCamera = false;
    PWorldMatrix* m_followTarget = nullptr;
    PScene::PNode* m_nodeToUpdate = nullptr;
    PScene::PNode* m_sourceNode = nullptr;
    PPhysics::PPhysicsCharacterCamera m_followPhysics;
    PCameraProjection* m_boundCamera = nullptr;

private:
    // The controller is attached to at most one camera, the bound one.
    void moveBinding(PCameraProjection* camera);
};

} // namespace Plinth::PGameplay
