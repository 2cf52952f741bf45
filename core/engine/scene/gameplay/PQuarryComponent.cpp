/*
 * Gives an entity a detectable box and derives from it the pair of oriented boxes, previous and
 * current, that a trigger test compares. Both boxes use the same local corners and differ only in
 * the matrix that places them.
 */
#include "engine/scene/gameplay/PQuarryComponent.h"

#include "engine/core/maths/PVectormathReflection.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/world/PEntity.h"

namespace Plinth::PGameplay {

using Vectormath::Scalar::Aos::Point3;

PLINTH_CLASS_DESCRIPTOR(s_quarryDescriptor, PCompiledClassDescriptor<PQuarryComponent, PComponent>("PQuarryComponent"));

namespace {

const PWorldMatrix* placementOf(const PQuarryComponent& quarry)
{
    const PEntity* entity = quarry.getEntity();
    return entity ? entity->getWorldMatrix() : nullptr;
}

} // namespace

PQuarryComponent::PQuarryComponent() : m_min(0.0f, 0.0f, 0.0f), m_size(0.0f, 0.0f, 0.0f)
{
    initialiseBase(s_quarryDescriptor);
}

void PQuarryComponent::reflectRegister()
{
    PClassDescriptor& descriptor = s_quarryDescriptor;
    bindMember<"m_previousLocalToWorldMatrix", &PQuarryComponent::m_previousLocalToWorldMatrix>(descriptor);
    bindMember<"m_min", &PQuarryComponent::m_min>(descriptor);
    bindMember<"m_size", &PQuarryComponent::m_size>(descriptor);
}

// The boxes are computed once here, so later changes to the quarry or its entity do not reach
// them. A minimum of (1, 0, 0) with size (2, 2, 2) gives the corner (3, 2, 2), hence a local
// centre of (2, 1, 1) and half extents of 1 before scale.
PQuarryBounds::PQuarryBounds(PQuarryComponent& quarry)
    : m_quarry(&quarry),
      m_previousBox(quarry.m_previousLocalToWorldMatrix.getMatrix4(), Point3(quarry.m_min),
                    Point3(quarry.m_min + quarry.m_size)),
      m_currentBox(PWorldMatrix::expand(placementOf(quarry)), Point3(quarry.m_min), Point3(quarry.m_min + quarry.m_size))
{
}

} // namespace Plinth::PGameplay
