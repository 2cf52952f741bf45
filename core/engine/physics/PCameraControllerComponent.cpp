/*
 * Ties a fly controller to one camera at a time and moves it from scripts, from a source node or
 * from a follow target. m_camera is the camera asked for and m_boundCamera the one attached;
 * reflection can change the first alone, and bindCamera then brings the second into line. Once a
 * frame updateNodeFromCamera places the controller from the source node, if there is one, and
 * passes the camera's placement on to a scene node. Following runs through the embedded character
 * camera, whose position and aim go back through the same controller.
 */
#include "engine/physics/PCameraControllerComponent.h"

#include "engine/core/maths/PMatrix.h"
#include "engine/core/maths/PVectormathReflection.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/scene/PCamera.h"
#include "engine/scene/PNode.h"

namespace Plinth::PGameplay {

using namespace Vectormath::Scalar::Aos;

PLINTH_CLASS_DESCRIPTOR(
    s_cameraControllerDescriptor,
    PCompiledClassDescriptor<PCameraControllerComponent, PScriptedComponent>("PCameraControllerComponent"));

void PCameraControllerComponent::reflectRegister()
{
    using Self = PCameraControllerComponent;
    // m_boundCamera is not exposed here: it must change only through moveBinding, or the
    // destructor would detach from a camera that was never attached.
    PClassDescriptor& descriptor = s_cameraControllerDescriptor;
    bindMember<"m_camera", &Self::m_camera>(descriptor);
    bindMember<"m_isMainCamera", &Self::m_isMainCamera>(descriptor);
    bindMember<"m_isFollowCamera", &Self::m_isFollowCamera>(descriptor);
    bindMember<"m_followTarget", &Self::m_followTarget>(descriptor);
    bindMember<"m_nodeToUpdate", &Self::m_nodeToUpdate>(descriptor);
    bindMember<"m_followPhysics", &Self::m_followPhysics>(descriptor);
    bindMethod<"getFollowTarget", &Self::getFollowTarget>(descriptor);
    bindMethod<"setFollowTarget", &Self::setFollowTarget>(descriptor);
    bindMethod<"lookAt", &Self::lookAt>(descriptor);
    bindMethod<"setPosition", &Self::setPosition>(descriptor);
    bindMethod<"reset", &Self::reset>(descriptor);
    bindMethod<"moveForward", &Self::moveForward>(descriptor);
    bindMethod<"movePerpendicular", &Self::movePerpendicular>(descriptor);
    bindMethod<"rotate", &Self::rotate>(descriptor);
    bindMethod<"updateFromFollowTarget", &Self::updateFromFollowTarget>(descriptor);
}

PCameraControllerComponent::PCameraControllerComponent() : PScriptedComponent(s_cameraControllerDescriptor) {}

PCameraControllerComponent::~PCameraControllerComponent()
{
    // The camera points into this component's controller: it must not keep that pointer.
    if (m_boundCamera)
        m_flyController.detachFromCamera(*m_boundCamera);
}

// Detaches before attaching, so the controller never serves two cameras; null on either side skips
// that half. The bound camera must outlive the binding, because the next move or the destructor
// still uses the pointer.
void PCameraControllerComponent::moveBinding(PCameraProjection* camera)
{
    if (m_boundCamera)
        m_flyController.detachFromCamera(*m_boundCamera);
    if (camera)
        m_flyController.attachToCamera(*camera);
    m_boundCamera = camera;
}

void PCameraControllerComponent::setCamera(PCameraProjection* camera)
{
    if (camera == m_boundCamera)
        return;
    moveBinding(camera);
    m_camera = camera;
}

void PCameraControllerComponent::bindCamera(PPhysics::PPhysicsWorld* world)
{
    if (m_camera != m_boundCamera)
        moveBinding(m_camera);
    if (world)
        m_followPhysics.setWorld(world);
}

void PCameraControllerComponent::updateNodeFromCamera()
{
    if (!m_camera)
        return;
    if (m_sourceNode)
        m_flyController.setMatrix(m_sourceNode->computeWorldTransform());
    // Read after the source node has moved the controller, so that the node to update gets this
    // frame's placement and not the last one's.
    const PWorldMatrix* placement = m_camera->getLocalToWorldMatrix();
    if (!placement)
        return;
    if (m_nodeToUpdate)
        m_nodeToUpdate->setMatricesForWorldMatrix(PMatrix4(placement->getMatrix4()));
}

void PCameraControllerComponent::lookAt(const Vector3& point)
{
    m_flyController.lookAt(point.getX(), point.getY(), point.getZ());
}

void PCameraControllerComponent::setPosition(const Vector3& point)
{
    m_flyController.setPosition(point.getX(), point.getY(), point.getZ());
}

void PCameraControllerComponent::updateFromFollowTarget(float elapsed)
{
    if (!m_isFollowCamera || !m_followTarget || m_sourceNode)
        return;
    const Matrix4 target = m_followTarget->getMatrix4();
    const Vector3 position = target.getTranslation();
    // The third column is the target's z axis; normalising takes out any scale in the matrix.
    const Vector3 direction = normalize(target.getCol(2).getXYZ());
    m_followPhysics.update(position, direction, elapsed);
    // Placed first, so that the aim is taken from the new position.
    setPosition(m_followPhysics.getCameraPosition());
    lookAt(m_followPhysics.getCameraTarget());
}

} // namespace Plinth::PGameplay
