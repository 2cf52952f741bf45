/*
 * Keeps the name components in a circular doubly linked list around a static head and finds one by
 * walking it from the front. Constructed components link themselves, loaded ones are linked by
 * reflectFixupInstance, and the destructor unlinks either kind.
 */
#include "engine/scene/PNameComponent.h"

#include <cstring>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "engine/core/world/PInstanceList.h"

namespace Plinth {

PLINTH_CLASS_DESCRIPTOR(
    s_nameDescriptor,
    PCompiledClassDescriptor<PNameComponent, PComponent, PClassDescriptorWithoutDefaultConstructor>("PNameComponent"));

namespace {

PNameComponent::RingLink& ringHead()
{
    // An empty ring is the head pointing at itself, so linking and unlinking need no null cases.
    static PNameComponent::RingLink head{&head, &head};
    return head;
}

PNameComponent* componentOf(PNameComponent::RingLink* link)
{
    static const int32_t linkOffset = memberOffsetOf(&PNameComponent::m_ringLink);
    // Steps back from the link to the component that contains it. The head lies in no component
    // and must not be passed.
    return reinterpret_cast<PNameComponent*>(reinterpret_cast<unsigned char*>(link) - linkOffset);
}

} // namespace

PNameComponent::PNameComponent(const PClassDescriptor& componentType)
{
    initialiseBase(componentType);
    linkAtFront();
}

PNameComponent::~PNameComponent()
{
    unlinkFromRing();
    detachFromEntity();
}

void PNameComponent::linkAtFront()
{
    RingLink& head = ringHead();
    m_ringLink.m_next = head.m_next;
    m_ringLink.m_previous = &head;
    // The old first link is reached through head.m_next, so this has to happen before the next
    // line overwrites it.
    head.m_next->m_previous = &m_ringLink;
    head.m_next = &m_ringLink;
}

void PNameComponent::unlinkFromRing()
{
    // A loaded component whose list never ran its load step has no ring links yet.
    if (!m_ringLink.m_next || m_ringLink.m_next == &m_ringLink)
        return;
    m_ringLink.m_previous->m_next = m_ringLink.m_next;
    m_ringLink.m_next->m_previous = m_ringLink.m_previous;
    // Pointing at itself marks the link as out of the ring, so a second call returns early.
    m_ringLink = {&m_ringLink, &m_ringLink};
}

PNameComponent* PNameComponent::FindFirstWithName(const char* name)
{
    RingLink& head = ringHead();
    for (RingLink* link = head.m_next; link != &head; link = link->m_next) {
        PNameComponent* component = componentOf(link);
        const char* text = component->m_name.getText();
        if (name ? text && strcmp(text, name) == 0 : !text)
            return component;
    }
    return nullptr;
}

PNameComponent* PNameComponent::reflectConstruct(void* place) { return new (place) PNameComponent(s_nameDescriptor); }

PResult PNameComponent::reflectFixupInstance(PInstanceList& instanceList)
{
    if (const PResult result = PInstanceList::stampClassDescriptor(instanceList))
        return result;
    // Each component goes in front of the one before: loading A, B, C makes C the first one found.
    return instanceList.forEachLiveObject(
        [](void* object) { static_cast<PNameComponent*>(static_cast<PBase*>(object))->linkAtFront(); });
}

void PNameComponent::reflectRegister()
{
    PClassDescriptor& descriptor = s_nameDescriptor;
    bindMember<"m_name", &PNameComponent::m_name>(descriptor);
    bindStaticFunction<"FindFirstWithName", &PNameComponent::FindFirstWithName>(descriptor);
}

} // namespace Plinth
