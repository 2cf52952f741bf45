#pragma once
// Base of objects stored in asset clusters that finish their own set-up once their cluster has
// loaded: the loader runs the fixup pass over each loaded cluster.
#include <span>

#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"
#include "engine/core/diagnostics/PResult.h"

namespace Plinth {
class PCluster;
}

namespace Vornak {

// Never destroyed through the base, so it has no virtual destructor.
class ClusterFixupMarker : public Plinth::PBase {
public:
    PLINTH_REFLECTED_CLASS(ClusterFixupMarker);

    // Finishes the object's set-up in the cluster it was loaded in; non-zero aborts the load.
    virtual Plinth::PResult fixup(Plinth::PCluster* cluster) = 0;

    // Calls fixup on every live marker of the cluster, list by list in the cluster's order and
    // slot by slot; the first non-zero result ends the pass and is answered.
    static Plinth::PResult fixupCluster(Plinth::PCluster& cluster);
    // The same over a level's clusters in their order, skipping the empty slots a level leaves for
    // clusters it reuses; the first failure ends it.
    static Plinth::PResult fixupClusters(std::span<Plinth::PCluster* const> clusters);
};

} // namespace Vornak

