/*
 * Answers layout questions for the running program, using the compiler's pointer size and the size
 * and alignment kept in the class descriptor. Both address queries report no mapping, so an
 * interface for another layout has to override them to translate anything.
 */
#include "engine/core/reflection/PClassLayoutInterface.h"

#include "engine/core/reflection/PClassDescriptor.h"

namespace Plinth {

uint32_t PClassLayoutInterface::pointerSize() const { return sizeof(void*); }

uint32_t PClassLayoutInterface::classSize(const PClassDescriptor& classDescriptor) const
{
    return classDescriptor.getSize();
}

uint32_t PClassLayoutInterface::classAlignment(const PClassDescriptor& classDescriptor) const
{
    return classDescriptor.getAlignment();
}

void PClassLayoutInterface::translateAddress(void*, void** remapped, const PClassDescriptor** classDescriptor) const
{
    *remapped = nullptr;
    *classDescriptor = nullptr;
}

void PClassLayoutInterface::translateMemberAddress(const void*, const void** remapped,
                                              const PClassDescriptor** classDescriptor) const
{
    *remapped = nullptr;
    *classDescriptor = nullptr;
}

const PClassLayoutInterface& PClassLayoutInterface::getDefault()
{
    // Built once on the first call, even when threads race to it, so other static initialisers may
    // call this.
    static const PClassLayoutInterface defaultInterface;
    return defaultInterface;
}

} // namespace Plinth
