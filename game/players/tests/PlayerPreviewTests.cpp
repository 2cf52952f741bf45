// A player shown in a menu, made as the menus make him in the players' animation world: he stands
// in the relaxed idle, its loop playing with a fidget and the loop again queued at a 0.2 s
// crossfade, his tree running and his ball hidden in an actor below his own.
#include <gtest/gtest.h>

#include "game/animation/BTFSMNode.h"
#include "game/animation/BlendTree.h"
#include "game/characters/AnimationNodeIds.h"
#include "game/match/ball/PreviewBall.h"
#include "game/players/preview/BaseballPlayerPreview.h"
#include "game/players/preview/PlayerPreviewActors.h"
#include "game/players/testsupport/PlayerMatchWorld.h"

namespace Vornak::dov {
namespace {

using namespace AnimationId;

class PlayerPreview : public Testing::PlayerAnimationWorld {};

TEST_F(PlayerPreview, AFreshPreviewPlaysTheRelaxedIdleLoopThenAFidgetThenTheLoopWithHisBallHidden)
{
    BaseballPlayerPreview* preview = createPlayerPreviewActor(services(), nullptr, nullptr);
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(preview->getOwner()->isInitialised());
    PlayerStateMachineData* nodes = preview->animation();
    ASSERT_NE(nodes, nullptr);
    EXPECT_FALSE(preview->getBlendTree()->mSuspended);
    EXPECT_EQ(nodes->topStates->mActiveStateIndex, nodes->topStates->findStateIndexById(kRelaxedIdleTop));
    EXPECT_EQ(nodes->relaxedIdle->mActiveStateIndex, nodes->relaxedIdle->findStateIndexById(kRelaxedIdleStates));

    const Animation::BTFSMNode& idle = *nodes->relaxedIdleStates;
    EXPECT_EQ(idle.mActiveStateIndex, 0);
    EXPECT_TRUE(idle.mLoopQueue);
    ASSERT_EQ(idle.mQueue.size(), 2u);
    const uint32_t queued[] = {1, 0};
    for (uint32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(idle.mQueue[i].mStateIndex, queued[i]);
        EXPECT_FLOAT_EQ(idle.mQueue[i].mTimeScaleFactor, 1.0f);
        EXPECT_FLOAT_EQ(idle.mQueue[i].mCrossfadeDuration_s, BaseballPlayerPreview::kIdleCrossfade_s);
    }

    ASSERT_NE(preview->getPreviewBall(), nullptr);
    EXPECT_EQ(preview->getPreviewBall()->getOwner()->getParent(), preview->getOwner());
    EXPECT_FALSE(preview->getPreviewBall()->getModel().isShown());
}

} // namespace
} // namespace Vornak::dov
