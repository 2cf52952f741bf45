#include "PClassDataMemberDynamic.h"

#include <cstring>

namespace Plinth {

PClassDataMemberDynamic::PClassDataMemberDynamic(PClassDescriptor* owner, const PType* type, const char* name,
                                                 int32_t offset, uint32_t flags, uint32_t arrayKind,
                                                 const PClassLayoutInterface* layout)
    : PClassDataMember(owner, type, name, offset, flags & ~OwnsName, arrayKind, layout)
{
    if (name && strcmp(name, DefaultInstanceName) == 0)
        return;
    m_nameAsString.set(name);
    m_flags |= flags & OwnsName;
    m_name = m_nameAsString.getText();
}

PClassDataMemberDynamic::~PClassDataMemberDynamic()
{
    // The string frees its own text; the base must not free it again.
    m_flags &= ~OwnsName;
    m_name = nullptr;
}

} // namespace Plinth
