#pragma once
// What the spawner's tests share: a spawn run out of memory at every point in turn.
#include <cstdint>

#include <gtest/gtest.h>

#include "engine/core/world/PCluster.h"
#include "engine/core/world/PEntity.h"
#include "engine/gameplay/PLightCollection.h"
#include "engine/gameplay/PSpawner.h"
#include "engine/geometry/PMaterialSet.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/testsupport/ClusterTestSupport.h"
#include "engine/testsupport/FailingAllocations.h"

namespace Plinth::Testing {

// Spawns the template into the set with the allocations after the first k failing, for k = 0, 1,
// 2 and on, until a spawn gives its first mesh instance its own copy of `registered` (a material
// copy that fails leaves the material shared without failing the spawn). Each failed spawn must
// answer null and leave the cluster's live objects, the sets and the lights as they were; each
// spawn that succeeds is deleted again, which must bring the cluster back.
inline void expectEveryFailedSpawnLeavesTheClusterAsItWas(const PCluster& cluster,
                                                         const PGameplay::PLightCollection& lights,
                                                         const char* setName, const char* templateName,
                                                         const PRendering::PMaterial* registered)
{
    using PGameplay::PSpawner;
    const auto before = liveCounts(cluster);
    bool succeeded = false;
    for (int32_t allowed = 0; !succeeded; ++allowed) {
        SCOPED_TRACE(allowed);
        PEntity* copy = nullptr;
        {
            FailingAllocations failing(allowed);
            copy = PSpawner::InstantiateHierarchy(setName, templateName);
        }
        if (!copy) {
            EXPECT_EQ(liveCounts(cluster), before);
            EXPECT_EQ(PSpawner::getTotalInstanceCount(), 0u);
            EXPECT_EQ(lights.m_lights.getCount(), 0u);
            continue;
        }
        const auto* mesh = static_cast<const PRendering::PMeshInstance*>(
            PSpawner::GetInstanceSubObject(copy, getClassDescriptorFor<PRendering::PMeshInstance>(), 0).m_object);
        ASSERT_TRUE(mesh && mesh->m_materialSet);
        succeeded = mesh->m_materialSet->m_materials[0] != registered;
        PSpawner::DeleteInstance(setName, copy);
        EXPECT_EQ(liveCounts(cluster), before);
        ASSERT_LT(allowed, 2000);
    }
}

} // namespace Plinth::Testing
