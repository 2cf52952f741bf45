#pragma once
// Gives an entity a name by which code and scripts find it. Every live name component is linked
// into one process-wide ring, newest first, so a lookup needs no scene to start from.
#include "engine/core/containers/PString.h"
#include "engine/core/world/PComponent.h"

namespace Plinth {

class PNameComponent : public PComponent {
public:
    PLINTH_REFLECTED_CLASS(PNameComponent);

    // Stores `componentType` as its class, without name text, at the front of the ring.
    explicit PNameComponent(const PClassDescriptor& componentType);
    // Leaves the ring and then its entity.
    ~PNameComponent();
    PNameComponent(const PNameComponent&) = delete;
    PNameComponent& operator=(const PNameComponent&) = delete;

    // An owned copy of the text, or no text for null; PE_OUT_OF_MEMORY keeps the old name.
    PResult setName(const char* name) { return m_name.set(name); }

    // The newest component whose name equals the text byte for byte; for null, the newest one
    // without name text. A component without text never matches a text, not even the empty one.
    static PNameComponent* FindFirstWithName(const char* name);

    // Reflection hooks: construction in place with its own class, and the load step that stamps
    // the loaded components' class and links them at the front of the ring in list order.
    static void reflectRegister();
    static PNameComponent* reflectConstruct(void* place);
    static PResult reflectFixupInstance(PInstanceList& instanceList);

    struct RingLink {
        RingLink* m_next;
        RingLink* m_previous;
    };

    RingLink m_ringLink;
    PString m_name;

private:
    void linkAtFront();
    void unlinkFromRing();
};

} // namespace Plinth
