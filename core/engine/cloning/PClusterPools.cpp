/*
 * Hands out storage and objects for copies, from shared pools where the class allows it.
 */
#include "engine/cloning/PClusterPools.h"

#include "engine/core/world/PCluster.h"

namespace Plinth::PCloning {

namespace {

// A free slot stores its link inside itself, so the class must be at least that big.
bool isPoolable(const PClassDescriptor& descriptor) { return descriptor.getSize() >= PInstanceList::kFreeLinkSize; }

} // namespace

void* takePooledSlot(PCluster& cluster, const PClassDescriptor& descriptor)
{
    if (!isPoolable(descriptor)) {
        PInstanceList* list = cluster.allocateInstanceList(1, descriptor, 0);
        return list ? list->m_firstObject : nullptr;
    }
    // An existing free slot is preferred; growing first would lengthen the ring on every call.
    PInstanceList* list = cluster.findListWithFreeSlot(descriptor);
    if (!list)
        list = cluster.allocatePooledInstanceList(kPoolGrowCount, descriptor);
    return list ? list->takeFreeSlot() : nullptr;
}

PBase* createPooledObject(PCluster& cluster, const PClassDescriptor& descriptor)
{
    void* object = isPoolable(descriptor) ? cluster.allocateObject(descriptor, kPoolGrowCount) : cluster.create(1, descriptor);
    return static_cast<PBase*>(object);
}

} // namespace Plinth::PCloning
