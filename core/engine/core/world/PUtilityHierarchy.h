#pragma once
// The hierarchy module's utility object: its start registers the octree classes and builds the
// process-wide pool of octree child records; its stop frees that pool.
#include "engine/core/memory/PFreelist.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/PUtility.h"

namespace Plinth::PHierarchy {

// The eight children of one octree node, the element of the "POctreeChildren" pool.
struct POctreeChildRecord {
    void* m_children[8];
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
