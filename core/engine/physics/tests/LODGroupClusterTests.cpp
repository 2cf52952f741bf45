// LOD groups in clusters as the game meets them: the engine started its own way, a group made at run
// time saved with the engine's writer and loaded back.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/world/PCluster.h"
#include "engine/core/vocabulary/PLODTypes.h"
#include "engine/scene/hierarchy/PLODGroup.h"
#include "engine/testsupport/ClusterBytes.h"

using namespace Plinth;
using namespace Plinth::PLOD;
using namespace Plinth::Testing;

namespace {

// Sets the fields of a three-level group, saves its cluster to bytes, loads them into a second
// cluster and compares field by field.
TEST(LODGroupCluster, AGroupAndItsLevelsSurviveASaveAndALoad)
{
    std::string bytes;
    {
        // The saved cluster lives only in this block, so the loaded group is checked after the
        // original is gone and cannot lean on its memory.
        PCluster saved;
        PLODGroup* group = createLODGroup(saved, 3);
        ASSERT_NE(group, nullptr);
        for (uint32_t i = 0; i < 3; ++i) {
            // Neighbouring ranges overlap by 2: the levels get 0 to 12, 10 to 22 and 20 to 32, so
            // each level has values of its own and a mix-up in order would show.
            group->m_levels[i].m_minimumThreshold = float(10 * i);
            group->m_levels[i].m_maximumThreshold = float(10 * i + 12);
        }
        group->m_blendRange = 4.0f;
        group->m_lodMetricType = PLODMetricType::findByName("ScreenSize");
        group->m_lodBlendType = PLODBlendType::findByName("Distance");
        group->m_isEnabled = false;
        // Both lookups must succeed here, or the comparisons after loading could pass with null on
        // both sides.
        ASSERT_NE(group->m_lodMetricType, nullptr);
        ASSERT_NE(group->m_lodBlendType, nullptr);
        bytes = saveToBytes(saved);
    }
    ASSERT_FALSE(bytes.empty());
    PCluster loaded;
    ASSERT_EQ(loadFromBytes(bytes, loaded), PE_OK);
    PCluster::ObjectIteratorBase it(loaded, getClassDescriptorFor<PLODGroup>());
    // The iterator walks the objects of the given class; the first one is the only group that was
    // saved.
    auto* group = static_cast<PLODGroup*>(static_cast<PBase*>(it.getObject()));
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->m_levels.getCount(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        const PLODLevel& level = group->m_levels[i];
        // The back pointer must name the loaded group, not the address the saved one had.
        EXPECT_EQ(level.m_lodGroup, group) << i;
        EXPECT_EQ(level.m_minimumThreshold, float(10 * i)) << i;
        EXPECT_EQ(level.m_maximumThreshold, float(10 * i + 12)) << i;
        // The per-view records are the program's, fresh after loading.
        ASSERT_EQ(level.m_viewStates.getCount(), getLODViewCount()) << i;
        EXPECT_EQ(level.m_viewStates[0].m_blendState, PLODBlendState::NotEvaluated) << i;
    }
    EXPECT_EQ(group->m_blendRange, 4.0f);
    EXPECT_EQ(group->m_lodMetricType, PLODMetricType::findByName("ScreenSize"));
    EXPECT_EQ(group->m_lodBlendType, PLODBlendType::findByName("Distance"));
    EXPECT_FALSE(group->m_isEnabled);
    ASSERT_EQ(group->m_currentLevels.getCount(), getLODViewCount());
}

} // namespace
