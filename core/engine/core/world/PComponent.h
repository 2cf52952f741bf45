#pragma once
// The base of every entity component: the link to the next component of the same entity, the
// owning entity and the component's own (most derived) class. Every component class's constructor
// calls initialiseBase with its own class; components loaded from a cluster learn it from the
// class's load fix-up (PInstanceList::stampClassDescriptor), which component classes inherit.
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/containers/PSimpleList.h"

namespace Plinth {

class PClassDescriptor;
class PEntity;
class PInstanceList;

class PComponent : public PBase, public PSimpleListElement<PComponent> {
public:
    PLINTH_REFLECTED_CLASS(PComponent);

    // No entity, class PBase.
    PComponent();
    // Leaves its entity first.
    ~PComponent();
    PComponent(const PComponent&) = default;
    PComponent& operator=(const PComponent&) = default;

    void initialiseBase(const PClassDescriptor& descriptor);
    // The entity's removal result, or PE_OK without an entity.
    PResult detachFromEntity();

    PEntity* getEntity() const { return m_entity; }
    const PClassDescriptor& getComponentType() const { return *m_componentType; }

    // Reflection hooks.
    static void reflectRegister();
    static PResult reflectFixupInstance(PInstanceList& instanceList);

    PEntity* m_entity;
    const PClassDescriptor* m_componentType;
};

} // namespace Plinth
