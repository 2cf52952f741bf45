/*
 * Moves a follower along its spline once per update. The update asks advance for the new wrapped
 * distance and the spline's transform there, then looks up the entity's scene node and overwrites
 * its local matrix. The distance is kept in m_distanceTravelled between updates, so speed changes
 * take effect from the current position.
 */
#include "engine/scene/gameplay/PSplineFollowerComponent.h"

#include <cmath>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/world/PEntity.h"
#include "engine/scene/gameplay/PSpline.h"
#include "engine/scene/PInstancesComponent.h"
#include "engine/scene/PNode.h"

namespace Plinth::PGameplay {

using Vectormath::Scalar::Aos::Matrix4;

PLINTH_CLASS_DESCRIPTOR(s_followerDescriptor,
                        PCompiledClassDescriptor<PSplineFollowerComponent, PComponent>("PSplineFollowerComponent"));

PSplineFollowerComponent::PSplineFollowerComponent() { initialiseBase(s_followerDescriptor); }

void PSplineFollowerComponent::reflectRegister()
{
    PClassDescriptor& descriptor = s_followerDescriptor;
    bindMember<"m_spline", &PSplineFollowerComponent::m_spline>(descriptor);
    bindMember<"m_speed", &PSplineFollowerComponent::m_speed>(descriptor);
    bindMember<"m_distanceTravelled", &PSplineFollowerComponent::m_distanceTravelled>(descriptor);
    bindMember<"m_autoUpdate", &PSplineFollowerComponent::m_autoUpdate>(descriptor);
}

// The spline is not owned: only the pointer is cleared, nothing is deleted.
PSplineFollowerComponent::~PSplineFollowerComponent() { m_spline = nullptr; }

// Assigns the four members declared by this class. The base part is not assigned, so the target
// keeps its own entity and its place in that entity's component list.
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
    if (!m_spline || !m_autoUpdate)
        return false;
    const float length = m_spline->getLength();
    float distance = m_speed * timeStep + m_distanceTravelled;
    // A spline without length keeps the follower at its start rather than dividing by zero.
    if (length > 0.0f) {
        // Floor rather than truncation, so a negative speed wraps too. With length 10, a distance
        // of 23 gives 2 laps and leaves 3, while -4 gives -1 lap and leaves 6.
        const float laps = float(std::floor(double(distance / length)));
        distance = distance - laps * length;
    } else {
        distance = 0.0f;
    }
    // Stored after wrapping, so the sum stays small and keeps its float precision over many laps.
    m_distanceTravelled = distance;
    m_spline->getSplinePointAndRotation(distance, transform, false);
    return true;
}

PScene::PNode* PSplineFollowerComponent::findFollowingNode() const
{
    if (!m_entity)
        return nullptr;
    const PClassDescriptor& instancesClass = PInstancesComponent::getInstancesClass();
    const PClassDescriptor& nodeClass = getClassDescriptorFor<PScene::PNode>();
    for (PComponent* component = m_entity->m_firstComponent; component; component = component->m_next) {
        // Exactly the instances class: a class derived from it does not count.
        if (&component->getComponentType() != &instancesClass)
            continue;
        const PTypedObject node = static_cast<PInstancesComponent*>(component)->getInstanceOfType(&nodeClass);
        // The first instances component decides: if it lists no node the result is null, and later
        // components are not tried.
        return static_cast<PScene::PNode*>(node.m_object);
    }
    return nullptr;
}

void PSplineFollowerComponent::update(float timeStep)
{
    Matrix4 transform;
    if (!advance(timeStep, transform))
        return;
    if (PScene::PNode* node = findFollowingNode())
        node->setLocalMatrix(PMatrix4(transform));
}

} // namespace Plinth::PGameplay
