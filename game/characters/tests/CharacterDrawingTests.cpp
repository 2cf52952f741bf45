// The drawing side of a character: the render cluster list, its mesh groups shown and hidden
// together, and where its eyes look.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/world/PCluster.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "engine/scene/PCamera.h"
#include "engine/scene/hierarchy/PLODGroup.h"
#include "game/animation/BTLookAtNode.h"
#include "game/characters/RenderClusterList.h"
#include "game/characters/UmpireBase.h"
#include "game/characters/testsupport/CharacterTreeFixtures.h"

namespace Vornak::dov::Testing {
namespace {

using Plinth::PRendering::PMeshInstance;
using Vectormath::Scalar::Aos::Quat;
using Vectormath::Scalar::Aos::Vector3;

// A cluster listed again keeps its place; the list is marked changed once per change; its capacity
// starts at eight and doubles as the ninth joins.
TEST(RenderClusterList, ListsEachClusterOnceGrowingByDoublingFromEight)
{
    RenderClusterList list;
    std::vector<Plinth::PCluster> clusters(9);
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(list.add(clusters[i]), i);
    EXPECT_EQ(list.getCapacity(), 8u);
    EXPECT_TRUE(list.takeChanged());
    EXPECT_FALSE(list.takeChanged());
    EXPECT_EQ(list.add(clusters[3]), 3u);
    EXPECT_FALSE(list.takeChanged());
    EXPECT_EQ(list.add(clusters[8]), 8u);
    EXPECT_EQ(list.getCapacity(), 16u);
    list.remove(clusters[0]);
    EXPECT_TRUE(list.takeChanged());
    EXPECT_EQ(list.getCount(), 8u);
    EXPECT_EQ(list.get(0), &clusters[1]);
}

// Two level-of-detail groups of two levels ([0, 10] and [10, 100] from their box at the origin),
// each level with one mesh, drawn only while its bounds record names it; the view's eye stands 5
// away, so a view that updates them chooses level 0.
class CharacterMeshes : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (Group& group : mGroups) {
            group.lod.m_minBounds = Vector3(0.0f, 0.0f, 0.0f);
            group.lod.m_maxBounds = Vector3(0.0f, 0.0f, 0.0f);
            ASSERT_EQ(group.lod.m_levels.resize(2), Plinth::PE_OK);
            const float thresholds[2][2] = {{0.0f, 10.0f}, {10.0f, 100.0f}};
            for (uint32_t level = 0; level < 2; ++level) {
                Plinth::PLOD::PLODLevel& lodLevel = group.lod.m_levels[level];
                lodLevel.m_lodGroup = &group.lod;
                lodLevel.m_minimumThreshold = thresholds[level][0];
                lodLevel.m_maximumThreshold = thresholds[level][1];
                ASSERT_EQ(lodLevel.m_meshInstances.resize(1), Plinth::PE_OK);
                lodLevel.m_meshInstances[0] = &group.meshes[level].instance;
                group.meshes[level].instance.setBounds(&group.meshes[level].bounds);
            }
            mUmpire.addMeshGroup(&group.lod);
        }
        mEye.m_matrix.setTranslation(Vector3(5.0f, 0.0f, 0.0f));
        mView.m_localToWorldMatrix = &mEye;
    }
    // What the view draws of each group after it has updated them, level by level.
    std::vector<std::vector<bool>> drawnAfterTheView()
    {
        std::vector<std::vector<bool>> drawn;
        for (Group& group : mGroups) {
            EXPECT_EQ(group.lod.update(mView, 0.1f, 0), Plinth::PE_OK);
            drawn.push_back({group.meshes[0].drawn(), group.meshes[1].drawn()});
        }
        return drawn;
    }

    struct Mesh {
        bool drawn() const { return bounds.m_meshInstance == &instance; }
        Skeleton skeleton{"Male1_Pelvis"};
        PMeshInstance instance{skeleton.mesh};
        Plinth::PRendering::PMeshInstanceBounds bounds;
    };
    struct Group {
        Plinth::PLOD::PLODGroup lod;
        Mesh meshes[2];
    };
    Group mGroups[2];
    Plinth::PWorldMatrix mEye;
    Plinth::PCamera mView;
    UmpireBase mUmpire{0, 1};
};

// Shown and hidden whole: a hidden group draws no level whatever the view chooses, and shown again
// the view's level comes back; with the second flag a hide leaves every group as it was.
TEST_F(CharacterMeshes, AGroupIsShownAndHiddenWholeThroughTheViewUnlessOnlyItsInstanceDataIsLetGo)
{
    const std::vector<bool> nearLevel = {true, false};
    const std::vector<bool> none = {false, false};
    EXPECT_EQ(drawnAfterTheView(), (std::vector{nearLevel, nearLevel}));
    struct Case {
        bool visible;
        bool secondFlag;
        bool drawn;
    };
    const Case cases[] = {{false, false, false}, {false, true, false}, {true, false, true},
                          {false, true, true},   {true, true, true},   {false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.visible << c.secondFlag);
        mUmpire.setVisible(c.visible, c.secondFlag);
        const std::vector<bool>& level = c.drawn ? nearLevel : none;
        EXPECT_EQ(drawnAfterTheView(), (std::vector{level, level}));
        EXPECT_EQ(mUmpire.isVisible(), c.drawn);
    }
    // A group that left him is his no more; a group that joins him hidden is hidden with him.
    mUmpire.removeMeshGroup(&mGroups[1].lod);
    mUmpire.setVisible(true, false);
    EXPECT_EQ(drawnAfterTheView(), (std::vector{nearLevel, none}));
    mUmpire.setVisible(false, false);
    mGroups[1].lod.setIsEnabled(true);
    mUmpire.addMeshGroup(&mGroups[1].lod);
    EXPECT_EQ(mUmpire.getMeshGroupCount(), 2u);
    EXPECT_EQ(drawnAfterTheView(), (std::vector{none, none}));
}

// The eyes look down the head's -y until the head looks at something; then that direction is
// turned a quarter turn about the head's x axis and by the head's own turn.
TEST(CharacterEyes, LookDownTheHeadsYUntilTheHeadLooksThenAlongItsTurn)
{
    UmpireBase umpire(0, 1);
    Animation::BTLookAtNode lookAt;
    const float half = std::sqrt(0.5f);
    struct Case {
        bool hasLook;
        bool active;
        Quat head;
        Vector3 eyes;
    };
    const Case cases[] = {
        {false, false, Quat::identity(), {0, -1, 0}},
        {true, false, Quat(0, half, 0, half), {0, -1, 0}},
        {true, true, Quat::identity(), {0, 0, -1}},
        {true, true, Quat(0, half, 0, half), {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hasLook << c.active);
        umpire.getUmpireData().lookAt = c.hasLook ? &lookAt : nullptr;
        lookAt.mActive = c.active;
        lookAt.mHeadRotation = c.head;
        const Vector3 eyes = umpire.getEyeLookDirection();
        EXPECT_NEAR(eyes.getX(), c.eyes.getX(), 1e-5f);
        EXPECT_NEAR(eyes.getY(), c.eyes.getY(), 1e-5f);
        EXPECT_NEAR(eyes.getZ(), c.eyes.getZ(), 1e-5f);
    }
    umpire.getUmpireData().lookAt = nullptr;
}

} // namespace
} // namespace Vornak::dov::Testing
