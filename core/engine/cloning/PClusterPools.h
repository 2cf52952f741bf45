#pragma once
// Copies are made in per-class pools of the target cluster. Every walk over a cluster's objects
// passes its whole ring of instance lists, so a list per object would make each copy slower to
// make (and to delete) than the one before; pooled, the ring grows by one list per pool.
#include <cstdint>

namespace Plinth {
class PBase;
class PClassDescriptor;
class PCluster;
} // namespace Plinth

namespace Plinth::PCloning {

constexpr uint32_t kPoolGrowCount = 1024;

// A free slot in the first pooled list of exactly the class, else in a new one of kPoolGrowCount
// slots; a class too small to link its free slots gets a list of its own. Null when none can be had.
void* takePooledSlot(PCluster& cluster, const PClassDescriptor& descriptor);
// An object made from the class's default in such a slot; null when it cannot be made.
PBase* createPooledObject(PCluster& cluster, const PClassDescriptor& descriptor);

} // namespace Plinth::PCloning
