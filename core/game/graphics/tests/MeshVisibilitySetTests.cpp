/*
 * Checks a set of mesh instances that is hidden by cutting the links between instances and their
 * bounds, and shown by restoring them. The set keeps the instance, its bounds and a flag in three
 * arrays that share one index, so both tests look at the arrays as well as at the links.
 */
#include <gtest/gtest.h>

#include "engine/geometry/PMesh.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "engine/testsupport/FailingAllocations.h"
#include "game/graphics/MeshVisibilitySet.h"

using namespace Plinth;
using Vornak::Game::MeshVisibilitySet;

namespace {

class MeshVisibilitySetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mBounded.m_bounds = &mBounds;
        mBounds.m_meshInstance = &mBounded;
    }

    // Declared before the instances built from it, so it is destroyed after them.
    PGeometry::PMesh mMesh;
    PRendering::PMeshInstance mBounded{mMesh};
    PRendering::PMeshInstance mUnbounded{mMesh};
    PRendering::PMeshInstanceBounds mBounds;
    MeshVisibilitySet mSet;
};

TEST_F(MeshVisibilitySetTest, HidingUnlinksTheBoundsAndShowingLinksThemBack)
{
    ASSERT_EQ(mSet.addMeshInstance(&mBounded), PE_OK);
    // A single entry sits in each array's own slot, not in storage of its own.
    EXPECT_EQ(static_cast<void*>(mSet.mMeshInstances.getElements()), static_cast<void*>(mSet.mMeshInstances.m_u));
    ASSERT_EQ(mSet.addMeshInstance(&mUnbounded), PE_OK);
    EXPECT_TRUE(mSet.isVisible());
    for (int round = 0; round < 2; ++round) {
        mSet.hide();
        // The second call finds m_bounds already null and must not store that over the saved
        // bounds, or show would have nothing to link back.
        mSet.hide();
        EXPECT_FALSE(mSet.isVisible());
        EXPECT_EQ(mBounded.m_bounds, nullptr);
        EXPECT_EQ(mBounds.m_meshInstance, nullptr);
        EXPECT_EQ(mSet.mFlags[0], 1);
        EXPECT_EQ(mSet.mFlags[1], 0);
        mSet.show();
        EXPECT_TRUE(mSet.isVisible());
        EXPECT_EQ(mBounded.m_bounds, &mBounds);
        EXPECT_EQ(mBounds.m_meshInstance, &mBounded);
        EXPECT_EQ(mUnbounded.m_bounds, nullptr);
    }
}

// Whichever array cannot grow, all three keep their one entry.
TEST_F(MeshVisibilitySetTest, AFailedAddLeavesAllThreeArraysInStep)
{
    for (int32_t allowed = 0; allowed < 3; ++allowed) {
        SCOPED_TRACE(allowed);
        MeshVisibilitySet set;
        ASSERT_EQ(set.addMeshInstance(&mBounded), PE_OK);
        {
            // The first entry used the arrays' own slots, so the second needs a block for each
            // array. With 0, 1 or 2 blocks allowed, the first, second or third growth fails.
            Testing::FailingAllocations fewBlocks(allowed);
            EXPECT_EQ(set.addMeshInstance(&mUnbounded), PE_OUT_OF_MEMORY);
        }
        EXPECT_EQ(set.mFlags.getCount(), 1u);
        EXPECT_EQ(set.mMeshInstances.getCount(), 1u);
        EXPECT_EQ(set.mBounds.getCount(), 1u);
        EXPECT_EQ(set.mMeshInstances[0], &mBounded);
        EXPECT_EQ(set.mBounds[0], &mBounds);
    }
}

} // namespace
