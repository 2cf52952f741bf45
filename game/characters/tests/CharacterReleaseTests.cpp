// A character released while the cluster of his tree stays in the world, as menu previews and the
// locker room leave it: the scheduler no longer runs the tree, and nothing in that cluster or in the
// tree's slots points into the character any more.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/TimedParam.h"
#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/core/world/PInstanceList.h"
#include "game/ObjectIterators.h"
#include "game/animation/BTFSMNode.h"
#include "game/animation/BTMaskNode.h"
#include "game/animation/BlendTree.h"
#include "game/characters/testsupport/UmpireOnPublishedTree.h"

namespace Vornak::dov::Testing {
namespace {

using Plinth::PBase;

// The classes of the cluster's objects that hold an address inside [begin, end), each object's
// bytes read pointer by pointer.
std::vector<std::string> holdersOf(const Plinth::PCluster& cluster, const void* begin, const void* end)
{
    const auto low = reinterpret_cast<uintptr_t>(begin);
    const auto high = reinterpret_cast<uintptr_t>(end);
    std::vector<std::string> holders;
    for (Plinth::PCluster::ObjectIteratorBase object(cluster, Plinth::getClassDescriptorFor<PBase>());
         object.getObject(); object.next()) {
        const Plinth::PClassDescriptor& type = *object.getInstanceList()->m_classDescriptor;
        const auto* bytes =
            static_cast<const unsigned char*>(object.getObject()) - type.getOffsetToBaseInAllocatedBlock();
        for (uint32_t at = 0; at + sizeof(uintptr_t) <= type.getSize(); at += sizeof(uintptr_t)) {
            uintptr_t value;
            std::memcpy(&value, bytes + at, sizeof value);
            if (value >= low && value < high) {
                holders.emplace_back(type.getName());
                break;
            }
        }
    }
    return holders;
}

// The umpire of the shared fixture stands in play with both masks on.
class ReleasedCharacter : public UmpireOnPublishedTree {
protected:
    void SetUp() override
    {
        UmpireOnPublishedTree::SetUp();
        mTree = mUmpire.getBlendTree();
        UmpireStateMachineData& data = mUmpire.getUmpireData();
        // In play he stands in the movement layer.
        mUmpire.setPlaying(true);
        data.topStates->setStateById(AnimationId::kMovement);
        data.acquirePelvisMask();
        data.acquireUpperBodyMask(0.2f);
        Plinth::PCluster* const clusters[] = {&mCluster};
        ASSERT_EQ(mScheduler.rebuildLists(clusters), Plinth::PE_OK);
        step(0.05f);
    }

    // A step as the application takes it: the world's timed parameters, then the scheduler.
    void step(float dt)
    {
        for (Game::ClusterObjectIterator<TimedParam> param(mCluster); param; param.next())
            param->update(dt);
        mScheduler.updateDeterministic(dt);
    }
    std::vector<std::string> holdersOfUmpire() const { return holdersOf(mCluster, &mUmpire, &mUmpire + 1); }
    // The slots of the tree whose filters apply a mask of the umpire's.
    uint32_t slotsMaskedByUmpire() const
    {
        uint32_t masked = 0;
        for (uint32_t slot = 0; slot < mTree->getSlotCount(); ++slot) {
            const void* mask = mTree->getSlotFilter(slot)->getMask();
            masked += mask >= static_cast<const void*>(&mUmpire) && mask < static_cast<const void*>(&mUmpire + 1);
        }
        return masked;
    }

    Animation::SkeletalBlendTree* mTree = nullptr;
};

// Before the release the tree holds the umpire (his masks on its mask nodes, records and slots,
// his frame under its pose, himself as its look-at's attachment, his mask strengths under the
// ramps); after it the tree is his no more and the scheduler leaves it where it was.
TEST_F(ReleasedCharacter, LeavesNothingInHisTreeThatPointsIntoHimAndTheSchedulerNoLongerRunsIt)
{
    const std::vector<std::string> before = holdersOfUmpire();
    for (const char* holder :
         {"BTMaskNode", "BTAnimationNode", "BTLookAtNode", "PMeshInstance", "TimedLinearFloatParam"})
        EXPECT_NE(std::find(before.begin(), before.end(), holder), before.end()) << holder;
    EXPECT_GT(slotsMaskedByUmpire(), 0u);

    Animation::BTFSMNode& top = *mUmpire.getUmpireData().topStates;
    top.setStateByIdWithParam(AnimationId::kUmpireCalls, 0.2f);
    step(0.05f);
    const float crossfade = top.mCrossFadeNode.mCrossFadeValue;
    EXPECT_NEAR(crossfade, 0.25f, 1e-4f);

    mUmpire.release();
    EXPECT_EQ(holdersOfUmpire(), std::vector<std::string>{});
    EXPECT_EQ(slotsMaskedByUmpire(), 0u);
    EXPECT_EQ(mUmpire.getBlendTree(), nullptr);
    EXPECT_TRUE(mTree->mSuspended);
    step(0.1f);
    EXPECT_EQ(top.mCrossFadeNode.mCrossFadeValue, crossfade);
}

} // namespace
} // namespace Vornak::dov::Testing
