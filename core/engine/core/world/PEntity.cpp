// The entity unit: the entity's descriptor and its component list.
#include "engine/core/world/PEntity.h"

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PComponent.h"
#include "engine/core/reflection/PNamespace.h"

namespace Plinth {

namespace {

PCompiledClassDescriptor<PEntity> s_entityDescriptor("PEntity");

} // namespace

PClassDescriptor& getStaticClassDescriptor(PClassTag<PEntity>) { return s_entityDescriptor; }

void PEntity::reflectRegister()
{
    PType::registerType(&s_entityDescriptor);
    s_entityDescriptor.addToNamespace();
}

PResult PEntity::removeComponent(PComponent& component)
{
    if (component.m_entity != this)
        return PE_INVALID_ARGUMENT;
    for (PComponent** link = &m_components; *link; link = &(*link)->m_next) {
        if (*link == &component) {
            *link = component.m_next;
            component.m_next = nullptr;
            break;
        }
    }
    component.m_entity = nullptr;
    return PE_OK;
}

} // namespace Plinth
