/*
 * Answers layout questions for the running program itself: pointer size comes from the compiler,
 * size and alignment from the class descriptor, and both remaps answer null.
 */
#include "PClassLayoutInterface.h"

#include "PClassDescriptor.h"

namespace Plinth {

uint32_t PClassLayoutInterface::getPointerSize() const { return sizeof(void*); }

uint32_t PClassLayoutInterface::getClassSize(const PClassDescriptor& classDescriptor) const
{
    return classDescriptor.getSize();
}

uint32_t PClassLayoutInterface::getClassAlignment(const PClassDescriptor& classDescriptor) const
{
    return classDescriptor.getAlignment();
}

// Both outputs are written unchecked, so neither may be null.
void PClassLayoutInterface::remapAddress(void*, void** remapped, const PClassDescriptor** classDescriptor) const
{
    *remapped = nullptr;
    *classDescriptor = nullptr;
}

void PClassLayoutInterface::remapConstAddress(const void*, const void** remapped,
                                              const PClassDescriptor** classDescriptor) const
{
    *remapped = nullptr;
    *classDescriptor = nullptr;
}

const PClassLayoutInterface& PClassLayoutInterface::getDefault()
{
    // Built on the first call, so another unit's static initialiser can already use it.
    static const PClassLayoutInterface defaultInterface;
    return defaultInterface;
}

} // namespace Plinth
