// The drawing side of a character: the render cluster list, its mesh groups shown and hidden
// together, and where its eyes look.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/world/PCluster.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "game/animation/BTLookAtNode.h"
#include "game/characters/RenderClusterList.h"
#include "game/characters/UmpireBase.h"
#include "game/characters/tests/CharacterTreeFixtures.h"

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

// Two meshes with their bounds records, drawn only while their record names them.
class CharacterMeshes : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (Mesh& mesh : mMeshes)
            mesh.instance.setBounds(&mesh.bounds);
        PMeshInstance* const group[] = {&mMeshes[0].instance, &mMeshes[1].instance};
        EXPECT_EQ(mUmpire.addMeshGroup(group), 0u);
    }
    bool drawn(uint32_t mesh) const { return mMeshes[mesh].bounds.m_meshInstance == &mMeshes[mesh].instance; }

    struct Mesh {
        Skeleton skeleton{"Male1_Pelvis"};
        PMeshInstance instance{skeleton.mesh};
        Plinth::PRendering::PMeshInstanceBounds bounds;
    };
    Mesh mMeshes[2];
    UmpireBase mUmpire{0, 1};
};

// Shown and hidden as a group; with the second flag a hide leaves every mesh as it was.
TEST_F(CharacterMeshes, AGroupIsShownAndHiddenTogetherUnlessOnlyItsInstanceDataIsLetGo)
{
    EXPECT_TRUE(drawn(0) && drawn(1));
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
        EXPECT_EQ(drawn(0), c.drawn);
        EXPECT_EQ(drawn(1), c.drawn);
        EXPECT_EQ(mUmpire.isVisible(), c.drawn);
    }
    // A group that joins a hidden character is hidden with it.
    Mesh late;
    late.instance.setBounds(&late.bounds);
    PMeshInstance* const group[] = {&late.instance};
    EXPECT_EQ(mUmpire.addMeshGroup(group), 1u);
    EXPECT_EQ(late.bounds.m_meshInstance, nullptr);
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
