#pragma once
// The hierarchy module's utility object: its start registers the octree classes and builds the
// process-wide pool of octree child records; its stop frees that pool.
#include <cstddef>

#include "engine/core/memory/PFreelist.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/PUtility.h"

namespace Plinth::PHierarchy {

// Room for the block of eight child nodes of one octree node (a pool mark, then eight nodes of two
// vectors, six 32-bit values and three pointers), the element of the "POctreeChildren" pool. The
// octree checks that its block has exactly this size and alignment.
struct alignas(16) POctreeChildRecord {
    static constexpr size_t NodeSize = (2 * 16 + 6 * 4 + 3 * sizeof(void*) + 15) / 16 * 16;
    unsigned char m_storage[16 + 8 * NodeSize];
};

class PUtilityHierarchy : public PUtility {
public:
    static constexpr int32_t kChildRecordsPerBlock = 10;

    PUtilityHierarchy();

    // PE_OUT_OF_MEMORY when the pool cannot be made.
    PResult initialize() override;
    PResult terminate() override;

    // Null before the module starts and after it stops.
    static PFreelist* getOctreeChildrenPool();
};

} // namespace Plinth::PHierarchy
