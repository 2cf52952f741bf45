#include <gtest/gtest.h>

#include <string>

#include "engine/core/reflection/PClassDataMember.h"
#include "engine/scene/hierarchy/PLODGroup.h"
#include "engine/testsupport/ClusterBytes.h"
#include "engine/testsupport/SceneTestSupport.h"

using namespace Plinth;
using namespace Plinth::PLOD;
using namespace Plinth::Testing;

namespace {

class PLODModuleTest : public SceneTest {
protected:
    void registerModuleClasses() override { ASSERT_EQ(PUtility::find("LOD")->initialize(), PE_OK); }
};

TEST_F(PLODModuleTest, TheModuleRegistersTheValueTypesAndBothClassesWithTheirMembers)
{
    for (const char* name : {"PLODMetricType", "PLODBlendType", "PLODLevel", "PLODGroup"})
        EXPECT_NE(PType::findType(name), nullptr) << name;
    const PClassDescriptor& group = getClassDescriptorFor<PLODGroup>();
    EXPECT_EQ(PNamespace::GetGlobalNamespace().getClassDescriptor("PLODGroup"), &group);
    for (const char* member : {"m_levels", "m_minBounds", "m_maxBounds", "m_blendRange", "m_shaderLODLevelDistance",
                               "m_lodMetricType", "m_lodBlendType", "m_isEnabled"})
        EXPECT_NE(group.findDataMember(member), nullptr) << member;
    EXPECT_EQ(group.findDataMember("m_currentLevels"), nullptr);
    EXPECT_NE(group.findMethod("setIsEnabled"), nullptr);
    EXPECT_NE(group.findMethod("getLocalToWorldMatrix"), nullptr);
    const PClassDescriptor& level = getClassDescriptorFor<PLODLevel>();
    for (const char* member : {"m_lodGroup", "m_meshInstances", "m_minimumThreshold", "m_maximumThreshold"})
        EXPECT_NE(level.findDataMember(member), nullptr) << member;
    EXPECT_EQ(level.findDataMember("m_viewStates"), nullptr);
    EXPECT_EQ(PUtility::find("LOD")->terminate(), PE_OK);
}

// Two views: every group and level keeps its records in its instance list's extra storage, made by
// createLODGroup and again by the fix-ups after a load. The count is locked from then on.
TEST_F(PLODModuleTest, AGroupMadeInAClusterKeepsItsLevelsAndViewStorageThroughASaveAndALoad)
{
    ASSERT_EQ(setLODViewCount(2), PE_OK);
    EXPECT_EQ(getLODViewCount(), 2u);
    std::string bytes;
    {
        PCluster saved;
        EXPECT_EQ(createLODGroup(saved, -1), nullptr);
        PLODGroup* group = createLODGroup(saved, 3);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(setLODViewCount(3), PE_DUPLICATE_NAME);
        EXPECT_EQ(getLODViewCount(), 2u);
        ASSERT_EQ(group->m_levels.getCount(), 3u);
        ASSERT_EQ(group->m_currentLevels.getCount(), 2u);
        EXPECT_EQ(group->m_currentLevels[1], 0u);
        for (uint32_t i = 0; i < 3; ++i) {
            PLODLevel& level = group->m_levels[i];
            EXPECT_EQ(level.m_lodGroup, group);
            ASSERT_EQ(level.m_viewStates.getCount(), 2u);
            EXPECT_EQ(level.m_viewStates[1].m_blendState, PLODBlendState::NotEvaluated);
            level.m_minimumThreshold = float(10 * i);
            level.m_maximumThreshold = float(10 * i + 10);
        }
        group->m_blendRange = 2.5f;
        group->m_lodBlendType = nullptr;
        bytes = saveToBytes(saved);
    }
    PCluster loaded;
    ASSERT_EQ(loadFromBytes(bytes, loaded), PE_OK);
    ASSERT_EQ(PCluster::finishAssetReferences(loaded), PE_OK);
    PCluster::ObjectIteratorBase it(loaded, getClassDescriptorFor<PLODGroup>());
    auto* group = static_cast<PLODGroup*>(static_cast<PBase*>(it.getObject()));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->m_blendRange, 2.5f);
    EXPECT_EQ(group->m_lodBlendType, nullptr);
    EXPECT_STREQ(group->m_lodMetricType->getName(), "DistanceToBoundBox");
    ASSERT_EQ(group->m_currentLevels.getCount(), 2u);
    ASSERT_EQ(group->m_levels.getCount(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        const PLODLevel& level = group->m_levels[i];
        EXPECT_EQ(level.m_lodGroup, group);
        EXPECT_EQ(level.m_maximumThreshold, float(10 * i + 10));
        ASSERT_EQ(level.m_viewStates.getCount(), 2u);
        EXPECT_EQ(level.m_viewStates[1].m_blendFactor, 1.0f);
        EXPECT_EQ(level.m_viewStates[1].m_blendState, PLODBlendState::NotEvaluated);
    }
    // The two views' records are the group's own, apart from every other group's.
    EXPECT_NE(&group->m_levels[0].m_viewStates[1], &group->m_levels[1].m_viewStates[0]);
}

} // namespace
