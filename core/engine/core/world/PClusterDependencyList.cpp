/*
 * Finds a name among a cluster's stored dependencies and registers the list's member with
 * reflection.
 */
#include "engine/core/world/PClusterDependencyList.h"

#include <strings.h>

#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PMemberBinding.h"

namespace Plinth {

const PString* PClusterDependencyList::findDependency(const char* name) const
{
    if (!name)
        return nullptr;
    const PString* entries = m_dependencyList.getElements();
    // The test reads the index before lowering it: two entries are visited as 1, then 0, and an
    // empty list is never read.
    for (uint32_t i = m_dependencyList.getCount(); i-- > 0;) {
        const char* text = entries[i].getText();
        // An entry without text is skipped, as strcasecmp needs two real strings.
        if (text && strcasecmp(text, name) == 0)
            return &entries[i];
    }
    return nullptr;
}

void PClusterDependencyList::reflectRegister()
{
    PClassDescriptor& descriptor = getClassDescriptorFor<PClusterDependencyList>();
    getClassDescriptorFor<PSharray<PString>>("PSharray<PString>");
    bindMember<"m_dependencyList", &PClusterDependencyList::m_dependencyList>(descriptor,
                                                                             PClassDataMember::HiddenFromScripts);
}

} // namespace Plinth
