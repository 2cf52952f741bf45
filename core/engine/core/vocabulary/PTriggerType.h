#pragma once
// The label of a trigger volume: an open family of names. "UnsetTrigger", every trigger's default,
// is the one built-in value; any other name becomes a value the first time it is used, from the
// family's pools, and lives until the gameplay module stops.
#include "engine/core/vocabulary/PNamedSemantic.h"
#include "engine/core/vocabulary/PNamedSemanticDescriptor.h"

namespace Plinth {

namespace PGameplay {

class PTriggerType final : public PNamedSemantic<PTriggerType> {
public:
    // Listed unless the name is null or a listed value has exactly that name.
    PTriggerType(const char* name, bool createdAtRunTime)
        : PNamedSemantic<PTriggerType>(name), m_createdAtRunTime(createdAtRunTime)
    {
    }

    // Ignoring letter case; null for a null or unknown name. findByName compares exactly.
    static PTriggerType* find(const char* name);
    // find, or else a new value of that name made from the family's pools. Null for a null
    // name, a name of 64 bytes or more, or when memory runs out.
    static PTriggerType* findOrCreateByName(const char* name);
    // Unlinks and frees every value made at run time; the built-in one stays.
    static void releaseDynamicTypes();

    bool isCreatedAtRunTime() const { return m_createdAtRunTime; }

    bool m_createdAtRunTime;
};

} // namespace PGameplay

// "PTriggerType": finding a name no value has makes the value, for callers and for clusters alike.
template <>
PNamedSemanticDescriptor& getNamedSemanticDescriptorFor<PGameplay::PTriggerType>();

} // namespace Plinth
