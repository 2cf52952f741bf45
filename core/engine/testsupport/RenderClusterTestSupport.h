#pragma once
// Rendering objects made in a cluster, found again in a loaded one, and clusters loaded from bytes
// the way the engine loads them.
#include <string>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PCluster.h"
#include "engine/testsupport/ClusterBytes.h"

namespace Plinth::Testing {

template <class T>
T* make(PCluster& cluster, uint32_t count = 1)
{
    return static_cast<T*>(static_cast<PBase*>(cluster.create(count, getClassDescriptorFor<T>())));
}

template <class T>
T* firstOf(const PCluster& cluster)
{
    PCluster::ObjectIteratorBase it(cluster, getClassDescriptorFor<T>());
    return static_cast<T*>(static_cast<PBase*>(it.getObject()));
}

// Read, imports resolved, then the classes' fix-ups, each step only after the one before succeeded.
inline PResult loadCluster(const std::string& bytes, PCluster& cluster)
{
    if (const PResult result = loadFromBytes(bytes, cluster))
        return result;
    if (const PResult result = PCluster::resolveAssetReferences(cluster))
        return result;
    return PCluster::finishAssetReferences(cluster);
}

} // namespace Plinth::Testing
