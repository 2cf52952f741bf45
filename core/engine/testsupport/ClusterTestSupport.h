#pragma once
// The small fixture that cluster tests share: registration without members of their own, and a
// cluster's instance lists in order, and its live objects counted by class.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/testsupport/ReflectionTestSupport.h"

namespace Plinth::Testing {

inline std::vector<PInstanceList*> instanceLists(const PCluster& cluster)
{
    std::vector<PInstanceList*> result;
    for (PInstanceList* list : PSimpleDoubleListRange<PInstanceList>(cluster.getInstanceLists()))
        result.push_back(list);
    return result;
}

// Live objects per class name, found by walking every list's slots rather than trusting its
// count: what a copy adds and its deletion must take away again.
inline std::map<std::string, uint32_t> liveCounts(const PCluster& cluster)
{
    std::map<std::string, uint32_t> counts;
    for (PInstanceList* list : instanceLists(cluster)) {
        uint32_t live = 0;
        list->forEachLiveObject([&](void*) { ++live; });
        if (live)
            counts[list->m_classDescriptor->getName()] += live;
    }
    return counts;
}

// The list whose first object is `firstObject`; null when none is.
inline PInstanceList* listStartingAt(const PCluster& cluster, const void* firstObject)
{
    for (PInstanceList* list : instanceLists(cluster)) {
        if (list->m_firstObject == firstObject)
            return list;
    }
    return nullptr;
}

} // namespace Plinth::Testing
