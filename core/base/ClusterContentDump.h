#pragma once
// Debugging dumps of what clusters hold: per class, the objects, the blocks of consecutive live
// objects and the bytes of their built-in-typed arrays, printed on the detail channel.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/containers/PSimpleDoubleList.h"

namespace Plinth {
class PCluster;
}

namespace Vornak {

// How the class records are ordered before printing; other values leave them unsorted.
enum ContentSortOrder : int32_t {
    ContentSortNone = 0,
    ContentSortByBytes = 1,
    ContentSortByObjects = 2,
    ContentSortByBlocks = 3,
};

void dumpClusterContents(const Plinth::PCluster& cluster, int32_t sortOrder);
// One record set over all the clusters.
void dumpClustersContents(const Plinth::PArray<Plinth::PCluster*>& clusters, int32_t sortOrder);
// Each cluster of the world's list on its own.
void dumpWorldContents(const Plinth::PSimpleDoubleListElement<Plinth::PCluster>& clusters, int32_t sortOrder);

} // namespace Vornak
