/*
 * Keeps the process-wide list of descriptors, whose head is created on first use. A descriptor
 * built during static construction therefore finds it ready, whichever source file is initialised
 * first.
 */
#include "engine/core/vocabulary/PNamedSemanticDescriptor.h"

namespace Plinth {

namespace {

PSimpleDoubleListElement<PNamedSemanticDescriptor>& descriptorList()
{
    static PSimpleDoubleListElement<PNamedSemanticDescriptor> head;
    return head;
}

} // namespace

PNamedSemanticDescriptor::PNamedSemanticDescriptor(const char* name, uint32_t valueSize, uint32_t alignment,
                                                   UserFixupWriter writer, UserFixupResolver resolver)
    : PType(name, valueSize, alignment, writer, resolver)
{
    // The head is complete before this constructor ends, so a static descriptor is destroyed
    // before the head is.
    PSimpleDoubleList::prepend(descriptorList(), *this);
}

const PSimpleDoubleListElement<PNamedSemanticDescriptor>& PNamedSemanticDescriptor::getDescriptorList()
{
    return descriptorList();
}

} // namespace Plinth
