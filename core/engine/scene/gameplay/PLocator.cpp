/*
 * Builds a named place with a default shape and exposes it to reflection. The matrix is kept as a
 * bare pointer and handed back as such, while the name is held as text and reported as null when
 * empty, so callers test one condition for "no name".
 */
#include "engine/scene/gameplay/PLocator.h"

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "engine/core/vocabulary/PLocatorShapeType.h"

namespace Plinth::PGameplay {

PLINTH_CLASS_DESCRIPTOR(s_locatorDescriptor, PCompiledClassDescriptor<PLocator>("PLocator"));

// m_shapeType has no initialiser in the class, so a constructor has to set it.
PLocator::PLocator() : m_shapeType(PLocatorShapeType::findByName("Cross")) {}

const char* PLocator::getName() const
{
    const char* text = m_name.getText();
    return text && *text ? text : nullptr;
}

void PLocator::reflectRegister()
{
    PClassDescriptor& descriptor = s_locatorDescriptor;
    bindMember<"m_localToWorldMatrix", &PLocator::m_localToWorldMatrix>(descriptor);
    bindMember<"m_name", &PLocator::m_name>(descriptor);
    bindMember<"m_shapeType", &PLocator::m_shapeType>(descriptor);
    bindMethod<"getLocalToWorldMatrix", &PLocator::getLocalToWorldMatrix>(descriptor);
    bindMethod<"setLocalToWorldMatrix", &PLocator::setLocalToWorldMatrix>(descriptor);
    bindMethod<"getName", &PLocator::getName>(descriptor);
    bindMethod<"setName", &PLocator::setName>(descriptor);
}

} // namespace Plinth::PGameplay
