#pragma once
// A class's static datum reachable from scripts by name: its type and address.
#include "engine/core/reflection/PClassMember.h"

namespace Plinth {

class PType;

class PClassStaticData : public PClassMember {
public:
    // The datum is a pointer to a value of `m_type`.
    static constexpr uint32_t IsPointer = 0x2;

    PClassStaticData(PClassDescriptor* owner, const char* name, uint32_t flags, const PType* type, void* address)
        : PClassMember(owner, name, flags), m_type(type), m_address(address)
    {
    }

    const PType* m_type;
    void* m_address;
};

} // namespace Plinth
