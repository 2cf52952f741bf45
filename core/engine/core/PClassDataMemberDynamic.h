#pragma once
// A data member of a run-time class: it owns its name in a PString, lives in a cluster like any
// other object and is deleted with its run-time class when it carries OwnsName.
#include "PClassDataMember.h"
#include "PString.h"

namespace Plinth {

class PClassDataMemberDynamic : public PClassDataMember {
public:
    // The name of the member that stands for the class's default instance: kept without a copy.
    static constexpr const char* DefaultInstanceName = "PClassDataMemberDynamicDefaultInstance";

    PClassDataMemberDynamic(PClassDescriptor* owner, const PType* type, const char* name, int32_t offset,
                            uint32_t flags, uint32_t arrayKind = 0, const PClassLayoutInterface* layout = nullptr);
    ~PClassDataMemberDynamic() override;

    PString m_nameAsString;
};

} // namespace Plinth
