/*
 * Stores the descriptor's address, not a copy, so the descriptor must outlive the collection.
 */
#include "base/ClassDescriptorCollection.h"

namespace Vornak {

void ClassDescriptorCollection::addCD(const Plinth::PClassDescriptor& descriptor)
{
    mDescriptors.append(&descriptor);
}

} // namespace Vornak
