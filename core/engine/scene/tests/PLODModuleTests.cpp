/*
 * Checks the LOD module in two steps: what its start-up registers for reflection, and what
 * createLODGroup builds inside a cluster. Both tests rely on the fixture hook that initializes the
 * module. The second also depends on order, because the view count sizes the per-view records and
 * has to be set before a group exists.
 */
#include <gtest/gtest.h>

#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/world/PCluster.h"
#include "engine/scene/hierarchy/PLODGroup.h"
#include "engine/testsupport/SceneTestSupport.h"

using namespace Plinth;
using namespace Plinth::PLOD;
using namespace Plinth::Testing;

namespace {

class PLODModuleTest : public SceneTest {
protected:
    // The module is looked up by its registered name and registers its own classes, so the tests
    // never name them one by one here.
    void registerModuleClasses() override { ASSERT_EQ(PUtility::find("LOD")->initialize(), PE_OK); }
};

TEST_F(PLODModuleTest, TheModuleRegistersTheValueTypesAndBothClassesWithTheirMembers)
{
    for (const char* name : {"PLODMetricType", "PLODBlendType", "PLODLevel", "PLODGroup"})
        EXPECT_NE(PType::findType(name), nullptr) << name;
    const PClassDescriptor& group = getClassDescriptorFor<PLODGroup>();
    // Compares addresses: the lookup by name must lead to the same descriptor object that the
    // template returns, not to an equal one.
    EXPECT_EQ(PNamespace::GetGlobalNamespace().getClassDescriptor("PLODGroup"), &group);
    for (const char* member : {"m_levels", "m_minBounds", "m_maxBounds", "m_blendRange", "m_shaderLODLevelDistance",
                               "m_lodMetricType", "m_lodBlendType", "m_isEnabled"})
        EXPECT_NE(group.findDataMember(member), nullptr) << member;
    // The current levels, like the view states of a level below, are per-view working state and
    // are kept out of the reflected members.
    EXPECT_EQ(group.findDataMember("m_currentLevels"), nullptr);
    EXPECT_NE(group.findMethod("setIsEnabled"), nullptr);
    EXPECT_NE(group.findMethod("getLocalToWorldMatrix"), nullptr);
    const PClassDescriptor& level = getClassDescriptorFor<PLODLevel>();
    for (const char* member : {"m_lodGroup", "m_meshInstances", "m_minimumThreshold", "m_maximumThreshold"})
        EXPECT_NE(level.findDataMember(member), nullptr) << member;
    EXPECT_EQ(level.findDataMember("m_viewStates"), nullptr);
    EXPECT_EQ(PUtility::find("LOD")->terminate(), PE_OK);
}

// Two views: every group and level keeps its records in its instance list's extra storage. The count
// is locked from the first group on.
TEST_F(PLODModuleTest, AGroupMadeInAClusterHasItsLevelsAndARecordPerView)
{
    ASSERT_EQ(setLODViewCount(2), PE_OK);
    EXPECT_EQ(getLODViewCount(), 2u);
    PCluster cluster;
    EXPECT_EQ(createLODGroup(cluster, -1), nullptr);
    PLODGroup* group = createLODGroup(cluster, 3);
    ASSERT_NE(group, nullptr);
    // The refused call must also leave the count at 2, since the records of the existing group
    // were laid out for two views.
    EXPECT_EQ(setLODViewCount(3), PE_DUPLICATE_NAME);
    EXPECT_EQ(getLODViewCount(), 2u);
    ASSERT_EQ(group->m_levels.getCount(), 3u);
    ASSERT_EQ(group->m_currentLevels.getCount(), 2u);
    EXPECT_EQ(group->m_currentLevels[1], 0u);
    for (uint32_t i = 0; i < 3; ++i) {
        PLODLevel& level = group->m_levels[i];
        EXPECT_EQ(level.m_lodGroup, group);
        ASSERT_EQ(level.m_viewStates.getCount(), 2u);
        // View 1 is checked rather than view 0, so that a set-up which reached only the first
        // record would show.
        EXPECT_EQ(level.m_viewStates[1].m_blendState, PLODBlendState::NotEvaluated);
        EXPECT_EQ(level.m_viewStates[1].m_blendFactor, 1.0f);
    }
    // Each level takes the next two records of its list's storage.
    EXPECT_EQ(&group->m_levels[1].m_viewStates[0], &group->m_levels[0].m_viewStates[0] + 2);
}

} // namespace
