#pragma once
// What every entry of a class's member lists shares: list links, the owner class, a name and
// flags. Data members, method and static-function bindings and static data derive from it.
#include <cstdint>

#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/core/containers/PSimpleDoubleList.h"

namespace Plinth {

class PClassDescriptor;

class PClassMember : public PBase, public PSimpleDoubleListElement<PClassMember> {
public:
    PLINTH_REFLECTED_CLASS(PClassMember);

    // Flag shared by every entry: the name is a heap copy owned by the entry.
    static constexpr uint32_t OwnsName = 0x1;

    PClassMember(PClassDescriptor* owner, const char* name, uint32_t flags)
        : m_classDescriptor(owner), m_name(name), m_flags(flags)
    {
    }

    // Names compare byte by byte; a null name matches nothing.
    bool hasName(const char* name) const;

    // The "PClassMember" class's registration hook.
    static void reflectRegister();

    PClassDescriptor* m_classDescriptor;
    const char* m_name;
    uint32_t m_flags;
};

} // namespace Plinth
