/*
 * Walks a cluster's objects of the marker class and has them finish their set-up, handing each the
 * cluster it lies in. The list version runs the same walk for each non-null entry. A failure
 * undoes nothing: markers that already ran keep what their fixup did.
 */
#include "base/ClusterFixupMarker.h"

#include "engine/core/world/PCluster.h"

namespace Vornak {

Plinth::PResult ClusterFixupMarker::fixupCluster(Plinth::PCluster& cluster)
{
    const Plinth::PClassDescriptor& markerClass = Plinth::getClassDescriptorFor<ClusterFixupMarker>();
    // The loop ends when the iterator has no object left, so a cluster without markers answers
    // PE_OK.
    for (Plinth::PCluster::ObjectIteratorBase it(cluster, markerClass); it.getObject(); it.next()) {
        // The iterator yields PBase addresses; the marker part lies its own offset before that.
        auto* marker = reinterpret_cast<ClusterFixupMarker*>(static_cast<unsigned char*>(it.getObject()) -
                                                             markerClass.getOffsetToBase());
        if (const Plinth::PResult result = marker->fixup(&cluster))
            return result;
    }
    return Plinth::PE_OK;
}

Plinth::PResult ClusterFixupMarker::fixupClusters(std::span<Plinth::PCluster* const> clusters)
{
    for (Plinth::PCluster* cluster : clusters) {
        if (!cluster)
            continue;
        if (const Plinth::PResult result = fixupCluster(*cluster); result != Plinth::PE_OK)
            return result;
    }
    return Plinth::PE_OK;
}

} // namespace Vornak
