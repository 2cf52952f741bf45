/*
 * Moves an entity's node along a spline. Each update adds the distance covered in the time step,
 * wraps it into the spline's length and samples the spline there; the resulting matrix is then
 * copied into the node. The node is reached through the entity's instances component, and its
 * class descriptor tells where the matrix goes.
 */
#include "engine/scene/PSplineFollowerComponent.h"

#include <cmath>
#include <cstring>

#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/core/reflection/PEngineClassVocabulary.h"
#include "engine/core/reflection/PType.h"
#include "engine/core/world/PEntity.h"
#include "engine/scene/PInstancesComponent.h"
#include "engine/scene/PSpline.h"

namespace Plinth::PGameplay {

using Vectormath::Scalar::Aos::Matrix4;

PSplineFollowerComponent::PSplineFollowerComponent()
{
    initialiseBase(*PEngineClassVocabulary::findTableDescriptor("PSplineFollowerComponent"));
}

PSplineFollowerComponent::~PSplineFollowerComponent() { m_spline = nullptr; }

// Copies the follower's own four fields only. The base class's assignment is not called, so the
// entity link and the place in the component list stay as they were.
PSplineFollowerComponent& PSplineFollowerComponent::operator=(const PSplineFollowerComponent& other)
{
    m_spline = other.m_spline;
    m_speed = other.m_speed;
    m_distanceTravelled = other.m_distanceTravelled;
    m_autoUpdate = other.m_autoUpdate;
    return *this;
}

bool PSplineFollowerComponent::advance(float timeStep, Matrix4& transform)
{
    // On false the transform has not been written, so a caller must not use it.
    if (!m_spline || !m_autoUpdate)
        return false;
    const float length = m_spline->getLength();
    float distance = m_speed * timeStep + m_distanceTravelled;
    // A spline without length keeps the follower at its start rather than dividing by zero.
    if (length > 0.0f) {
        // Rounding down makes the wrap work in both directions. With a length of 10, a distance of
        // 23 gives 2 laps and leaves 3, while -4 gives -1 lap and leaves 6.
        const float laps = float(std::floor(double(distance / length)));
        distance = distance - laps * length;
    } else {
        distance = 0.0f;
    }
    // The wrapped value is stored, so the distance does not grow with running time and lose float
    // precision.
    m_distanceTravelled = distance;
    m_spline->getSplinePointAndRotation(distance, transform, false);
    return true;
}

PBase* PSplineFollowerComponent::findFollowingNode() const
{
    if (!m_entity)
        return nullptr;
    const PClassDescriptor& instancesClass = PInstancesComponent::getInstancesClass();
    for (PComponent* component = m_entity->m_firstComponent; component; component = component->m_next) {
        // Exactly the instances class: a class derived from it does not count.
        if (&component->getComponentType() != &instancesClass)
            continue;
        const PType* nodeType = PType::findType("PNode");
        const PClassDescriptor* nodeClass = nodeType ? nodeType->asClassDescriptor() : nullptr;
        return static_cast<PInstancesComponent*>(component)->getInstanceOfType(nodeClass).m_object;
    }
    return nullptr;
}

void PSplineFollowerComponent::update(float timeStep)
{
    Matrix4 transform;
    if (!advance(timeStep, transform))
        return;
    // The distance has already advanced by now, so a follower without a node still keeps its
    // progress.
    PBase* node = findFollowingNode();
    if (!node)
        return;
    // The node's class describes where its local matrix lives.
    const PClassDescriptor& nodeClass = *PType::findType("PNode")->asClassDescriptor();
    if (const PClassDataMember* localMatrix = nodeClass.findDataMember("m_localMatrix"))
        memcpy(reinterpret_cast<unsigned char*>(node) + localMatrix->m_offset, transform.m_elements,
               sizeof(transform.m_elements));
}

} // namespace Plinth::PGameplay
