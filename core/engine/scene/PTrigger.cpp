#include "engine/scene/PTrigger.h"

#include <cstring>

#include "engine/core/vocabulary/PTriggerType.h"
#include "engine/scene/POrientedBox.h"
#include "engine/scene/PQuarryComponent.h"

namespace Plinth::PGameplay {

using Vectormath::Scalar::Aos::Vector3;

PTrigger::PTrigger() : PTrigger(PTriggerType::findByName("UnsetTrigger")) {}

PTrigger::PTrigger(PTriggerType* type) : m_type(type) {}

bool PTrigger::isTriggerType(const char* name) const
{
    return name && m_type && m_type->getName() && strcmp(m_type->getName(), name) == 0;
}

PTriggerTransition PTrigger::classifyQuarry(const PQuarryBounds& quarry) const
{
    const Vector3 minimum(-0.5f, -0.5f, -0.5f), maximum(0.5f, 0.5f, 0.5f);
    const POrientedBox before(m_previousLocalToWorldMatrix.getMatrix4(), minimum, maximum);
    const POrientedBox now(PWorldMatrix::expand(m_localToWorldMatrix), minimum, maximum);
    const uint32_t overlappedBefore = quarry.m_previousBox.overlaps(before) ? 2 : 0;
    const uint32_t overlapsNow = quarry.m_currentBox.overlaps(now) ? 1 : 0;
    return PTriggerTransition(overlappedBefore | overlapsNow);
}

} // namespace Plinth::PGameplay
