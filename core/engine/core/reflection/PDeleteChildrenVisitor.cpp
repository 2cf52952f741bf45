/*
 * Destroys a run of embedded children from first to last.
 */
#include "engine/core/reflection/PDeleteChildrenVisitor.h"

#include "engine/core/reflection/PClassDescriptor.h"

namespace Plinth::PInternal {

void PDeleteChildrenVisitor::visitChild(void* address, uint32_t count, const PType* type, uint32_t entryFlags)
{
    const PClassDescriptor* childClass = type ? type->asClassDescriptor() : nullptr;
    if (!childClass || (entryFlags & EntryIsPointer))
        return;
    // The offset is added once; every later step is a whole class size, so the run must be packed
    // at that stride.
    auto* child = static_cast<unsigned char*>(address) + childClass->getOffsetToBaseInAllocatedBlock();
    for (uint32_t i = 0; i < count; ++i, child += childClass->getSize())
        childClass->destructInstance(child);
}

} // namespace Plinth::PInternal
