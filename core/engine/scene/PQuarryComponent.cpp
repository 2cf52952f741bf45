#include "engine/scene/PQuarryComponent.h"

#include "engine/core/reflection/PEngineClassVocabulary.h"

namespace Plinth::PGameplay {

using Vectormath::Scalar::Aos::Vector3;

PQuarryComponent::PQuarryComponent() : m_min(0.0f, 0.0f, 0.0f), m_size(0.0f, 0.0f, 0.0f)
{
    initialiseBase(*PEngineClassVocabulary::findTableDescriptor("PQuarryComponent"));
    m_previousLocalToWorldMatrix = PMatrix4x3::identity();
}

PQuarryBounds::PQuarryBounds(PQuarryComponent& quarry, const PPlacementMatrix* currentWorldMatrix)
    : m_quarry(&quarry),
      m_previousBox(quarry.m_previousLocalToWorldMatrix.toMatrix4(), quarry.m_min, quarry.m_min + quarry.m_size),
      m_currentBox(expandPlacement(currentWorldMatrix), quarry.m_min, quarry.m_min + quarry.m_size)
{
}

} // namespace Plinth::PGameplay
