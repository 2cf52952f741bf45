#pragma once
// Layout questions asked on behalf of a target layout: how big a pointer or a class is there, and
// where an address inside stored instance data lies in the converted data. The default interface
// answers for the running program; the cluster reader derives one for files of another layout.
#include <cstdint>

#include "engine/core/memory/PMemory.h"

namespace Plinth {

class PClassDescriptor;

class PClassLayoutInterface : public PMemoryBase {
public:
    virtual ~PClassLayoutInterface() = default;
    // The size of a stored pointer slot in the layout this interface answers for.
    virtual uint32_t pointerSize() const;
    virtual uint32_t classSize(const PClassDescriptor& classDescriptor) const;
    virtual uint32_t classAlignment(const PClassDescriptor& classDescriptor) const;
    // The default interface maps nothing: both outputs become null.
    virtual void translateAddress(void* address, void** remapped, const PClassDescriptor** classDescriptor) const;
    virtual void translateMemberAddress(const void* address, const void** remapped,
                                   const PClassDescriptor** classDescriptor) const;

    // The process-wide interface of the running layout, made on first use.
    static const PClassLayoutInterface& getDefault();
};

} // namespace Plinth
