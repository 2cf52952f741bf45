#pragma once
// A data member of a run-time class: it owns its name in a PString, lives in a cluster like any
// other object and is deleted with its run-time class when it carries OwnsName.
#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/containers/PString.h"

namespace Plinth {

class PInstanceList;

class PClassDataMemberDynamic : public PClassDataMember {
public:
    PLINTH_REFLECTED_CLASS(PClassDataMemberDynamic);

    // The name of the member that stands for the class's default instance: kept without a copy.
    static constexpr const char* kDefaultInstanceName = "PClassDataMemberDynamicDefaultInstance";

    PClassDataMemberDynamic(PClassDescriptor* owner, const PType* type, const char* name, int32_t offset,
                            uint32_t flags, uint32_t arrayKind = 0, const PClassLayoutInterface* layout = nullptr);
    ~PClassDataMemberDynamic() override;

    // Reflection hooks of the "PClassDataMemberDynamic" class: its registration; construction in
    // place of a default-instance member of the "PClassDescriptorDynamic" fallback object (null
    // without that object); and the restoring of loaded members, each entered into its run-time
    // class (the cluster keeps owning it).
    static void reflectRegister();
    static PClassDataMemberDynamic* reflectConstruct(void* place);
    static PResult reflectFixupInstance(PInstanceList& instanceList);

    PString m_nameAsString;

private:
    // Stale links and flags of a loaded member are reset before it joins its class.
    void restoreAfterLoading();
};

} // namespace Plinth
