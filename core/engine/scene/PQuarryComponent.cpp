/*
 * Places a quarry's box, which runs from m_min to m_min + m_size in local space, under both its
 * previous and its current world matrix, so that a trigger can compare the two moments.
 */
#include "engine/scene/PQuarryComponent.h"

#include "engine/core/reflection/PEngineClassVocabulary.h"
#include "engine/core/world/PEntity.h"

namespace Plinth::PGameplay {

using Vectormath::Scalar::Aos::Vector3;

PQuarryComponent::PQuarryComponent() : m_min(0.0f, 0.0f, 0.0f), m_size(0.0f, 0.0f, 0.0f)
{
    // The class table must already hold this name, because the result is dereferenced at once.
    initialiseBase(*PEngineClassVocabulary::findTableDescriptor("PQuarryComponent"));
}

namespace {

// Null for a quarry without an entity.
const PWorldMatrix* placementOf(const PQuarryComponent& quarry)
{
    const PEntity* entity = quarry.getEntity();
    return entity ? entity->getWorldMatrix() : nullptr;
}

} // namespace

PQuarryBounds::PQuarryBounds(PQuarryComponent& quarry)
    : m_quarry(&quarry),
      m_previousBox(quarry.m_previousLocalToWorldMatrix.getMatrix4(), quarry.m_min, quarry.m_min + quarry.m_size),
      m_currentBox(PWorldMatrix::expand(placementOf(quarry)), quarry.m_min, quarry.m_min + quarry.m_size)
{
}

} // namespace Plinth::PGameplay
