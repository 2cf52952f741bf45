#pragma once
// Loads a level: its cluster file (.plv), then every dependency cluster its dependency list names
// (paths relative to the level's folder), then the two post-load passes over all of them, so that
// references between the clusters resolve through the published asset names. The clusters go to
// the caller's array, their paths to a parallel name array; dependencies named in the skip list
// are left out, those in the reuse list get an empty slot for the caller's own cluster.
#include <cstdint>
#include <span>

#include "engine/core/containers/PSharray.h"
#include "engine/core/containers/PString.h"
#include "engine/core/diagnostics/PResult.h"

namespace Plinth {

class PCluster;

class PLevelLoader {
public:
    // PE_NULL_POINTER for a null path; the level cluster's load result when it fails (reported);
    // PE_OUT_OF_MEMORY when the arrays cannot grow; a dependency's load result when it fails with
    // anything but a duplicate asset name (the passes do not run then); the finishing pass's result
    // when it refuses a cluster's objects (reported like a failed load). A dependency that
    // publishes a name already taken is reported as a warning and left out. Progress goes from 0 to
    // 100 over the dependencies; it is not written to 100 on an early return.
    static PResult loadLevel(PSharray<PCluster*>& clusters, PSharray<PString>& names, const char* levelPath,
                             std::span<const char* const> reuse, std::span<const char* const> skip, int32_t& progress);
    static PResult loadLevel(PSharray<PCluster*>& clusters, PSharray<PString>& names, const char* levelPath,
                             std::span<const char* const> reuse, std::span<const char* const> skip);
};

} // namespace Plinth
