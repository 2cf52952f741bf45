#include "engine/core/world/PClusterDependencyList.h"

#include <strings.h>

#include "engine/core/reflection/PClassDataMemberArray.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"

namespace Plinth {

const PString* PClusterDependencyList::findDependency(const char* name) const
{
    if (!name)
        return nullptr;
    const PString* entries = m_dependencyList.getElements();
    for (uint32_t i = m_dependencyList.getCount(); i-- > 0;) {
        const char* text = entries[i].getText();
        if (text && strcasecmp(text, name) == 0)
            return &entries[i];
    }
    return nullptr;
}

void PClusterDependencyList::reflectRegister()
{
    PClassDescriptor& descriptor = getClassDescriptorFor<PClusterDependencyList>();
    PType::registerType(&descriptor);
    PClassDescriptor& dependencyListClass = getClassDescriptorFor<PSharray<PString>>("PSharray<PString>");
    static PClassDataMemberPlinthSharray<PString> dependencies(
        &descriptor, &dependencyListClass, "m_dependencyList",
        memberOffsetOf(&PClusterDependencyList::m_dependencyList), alignof(PString));
    dependencies.m_flags |= PClassDataMember::HiddenFromScripts;
    descriptor.addToNamespace();
}

} // namespace Plinth
