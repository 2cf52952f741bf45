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

// A stored label that no value has yet is made on load, like any other first use of a name.
class TriggerTypeDescriptor final : public PNamedSemanticDescriptorForDynamicType<PTriggerType> {
public:
    TriggerTypeDescriptor() : PNamedSemanticDescriptorForDynamicType<PTriggerType>("PTriggerType")
    {
        setUserFixupFunctions(getUserFixupWriter(), resolveOrCreate);
    }

private:
    static PResult resolveOrCreate(void** pointer, const char* text, uint32_t, void*)
    {
        *pointer = PTriggerType::findOrCreateByName(text);
        return *pointer ? PE_OK : PE_NOT_FOUND;
    }
};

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
    static TriggerTypeDescriptor descriptor;
    return descriptor;
}

} // namespace Plinth
