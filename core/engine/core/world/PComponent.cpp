/*
 * Sets up a component's entity link and class, and undoes the link through the entity that holds
 * it.
 */
#include "engine/core/world/PComponent.h"

#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/core/world/PEntity.h"
#include "engine/core/world/PInstanceList.h"

namespace Plinth {

PComponent::PComponent() : m_entity(nullptr), m_componentType(&getClassDescriptorFor<PBase>()) {}

PComponent::~PComponent() { detachFromEntity(); }

void PComponent::initialiseBase(const PClassDescriptor& descriptor)
{
    // Overwrites the links without unlinking, so the component must not be in an entity's list.
    m_next = nullptr;
    m_entity = nullptr;
    m_componentType = &descriptor;
}

// The removal clears m_entity, so a repeated call gives PE_OK.
PResult PComponent::detachFromEntity() { return m_entity ? m_entity->removeComponent(*this) : PE_OK; }

PResult PComponent::reflectFixupInstance(PInstanceList& instanceList)
{
    return PInstanceList::stampClassDescriptor(instanceList);
}

} // namespace Plinth
