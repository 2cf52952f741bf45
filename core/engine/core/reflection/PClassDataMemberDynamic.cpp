#include "engine/core/reflection/PClassDataMemberDynamic.h"

#include <cstring>
#include <new>

#include "engine/core/reflection/PClassDescriptorDynamic.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PTypeDefault.h"
#include "engine/core/world/PInstanceList.h"

namespace Plinth {

PClassDataMemberDynamic::PClassDataMemberDynamic(PClassDescriptor* owner, const PType* type, const char* name,
                                                 int32_t offset, uint32_t flags, uint32_t arrayKind,
                                                 const PClassLayoutInterface* layout)
    : PClassDataMember(owner, type, name, offset, flags & ~OwnsName, arrayKind, layout)
{
    if (name && strcmp(name, kDefaultInstanceName) == 0)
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

void PClassDataMemberDynamic::reflectRegister()
{
    using Self = PClassDataMemberDynamic;
    PClassDescriptor& descriptor = getClassDescriptorFor<Self>();
    bindMember<"m_type", &Self::m_type, Self>(descriptor);
    // The stored layout keeps the offset unsigned.
    bindMember<"m_offset", &Self::m_offset, Self>(descriptor, 0, getTypeFor<unsigned int>());
    bindMember<"m_nameAsString", &Self::m_nameAsString>(descriptor);
}

PClassDataMemberDynamic* PClassDataMemberDynamic::reflectConstruct(void* place)
{
    void* fallback = getClassDescriptorFor<PClassDescriptorDynamic>().getFallbackObject();
    if (!fallback)
        return nullptr;
    auto* owner = static_cast<PClassDescriptorDynamic*>(static_cast<PBase*>(fallback));
    return new (place) PClassDataMemberDynamic(owner, &getClassDescriptorFor<PBase>(), kDefaultInstanceName, 0, 0);
}

PResult PClassDataMemberDynamic::reflectFixupInstance(PInstanceList& instanceList)
{
    return instanceList.forEachLiveObject(
        [](void* object) { static_cast<PClassDataMemberDynamic*>(static_cast<PBase*>(object))->restoreAfterLoading(); });
}

void PClassDataMemberDynamic::restoreAfterLoading()
{
    PSimpleDoubleListElement<PClassMember>::resetLinks();
    m_annotations.resetLinks();
    // The cluster owns a loaded member.
    m_flags &= ~OwnsName;
    m_name = m_nameAsString.getText();
    if (m_name && strcmp(m_name, kDefaultInstanceName) == 0)
        return;
    if (m_classDescriptor && (m_classDescriptor->getFlags() & PClassDescriptor::RuntimeClass))
        static_cast<PClassDescriptorDynamic*>(m_classDescriptor)->restoreMember(*this);
}

} // namespace Plinth
