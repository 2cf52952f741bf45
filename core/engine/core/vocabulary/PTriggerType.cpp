#include "engine/core/vocabulary/PTriggerType.h"

#include <strings.h>

#include "engine/core/vocabulary/PNamedSemanticPool.h"

namespace Plinth {

using PGameplay::PTriggerType;

namespace {

PTriggerType s_unsetTrigger("UnsetTrigger", false);

// Built on first use, after the static value, so it is destroyed before it.
PNamedSemanticPool<PTriggerType>& dynamicTypes()
{
    static PNamedSemanticPool<PTriggerType> pool("PTriggerType");
    return pool;
}

} // namespace

namespace PGameplay {

PTriggerType* PTriggerType::find(const char* name)
{
    return findByName(name, [](const char* listed, const char* wanted) { return strcasecmp(listed, wanted); });
}

PTriggerType* PTriggerType::findOrCreateByName(const char* name)
{
    if (PTriggerType* known = find(name))
        return known;
    return dynamicTypes().findOrCreate(name, true);
}

void PTriggerType::releaseDynamicTypes() { dynamicTypes().releaseAll(); }

} // namespace PGameplay

template <>
PNamedSemanticDescriptor& getNamedSemanticDescriptorFor<PTriggerType>()
{
    // A stored label that no value has yet is made on load, like any other first use of a name.
    static PNamedSemanticDescriptorForDynamicType<PTriggerType> descriptor("PTriggerType");
    return descriptor;
}

} // namespace Plinth
