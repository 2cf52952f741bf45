// The players' blend trees in a match: each player's tree on his own pose of the set's skeleton,
// run by the scheduler with every frame; requests through the node cache change what plays, and a
// clip's end and its events reach the states and the character as the frames pass.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/animation/PAnimationClip.h"
#include "engine/animation/PAnimationSet.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "game/animation/BTAnimationNode.h"
#include "game/animation/BTFSMNode.h"
#include "game/animation/BlendTree.h"
#include "game/match/setup/MatchEntities.h"
#include "game/match/umpires/UmpireSim.h"
#include "game/players/testsupport/PlayerMatchWorld.h"

namespace Vornak::dov {
namespace {

using namespace AnimationId;
using Testing::PlayerMatchWorld;

constexpr uint32_t kAway = 1;

// The sounds a character's clips ask for, positioned or not.
struct SoundLog : CharacterSoundSink {
    void playSound(uint32_t index) override { mSounds.push_back(index); }
    void playSoundAt(uint32_t index, const Vector3&) override { mSounds.push_back(index); }
    std::vector<uint32_t> mSounds;
};

class PlayerAnimation : public PlayerMatchWorld {
protected:
    // The clip's length in the set the players' trees are bound to.
    float clipLength(const char* name) const
    {
        const auto* tree = static_cast<const Animation::SkeletalBlendTree*>(mPlayers.front()->getBlendTree());
        const Plinth::PAnimation::PAnimationClip* clip = tree->mAnimationSet->findAnimationClip(name);
        EXPECT_NE(clip, nullptr) << name;
        return clip ? clip->getDuration() : 0.0f;
    }
    // Frames until `seconds` have passed.
    static uint32_t framesFor(float seconds) { return uint32_t(std::ceil(seconds / kFrame_s)); }
    // The clips the character's tree put on its slots in its last update, the reference pose aside.
    static std::set<std::string> playingClips(const BaseballCharacter& character)
    {
        const auto& tree = static_cast<const Animation::SkeletalBlendTree&>(*character.getBlendTree());
        std::set<std::string> names;
        for (uint32_t slot = 1; slot < tree.getSlotCount() && slot < tree.mSlotUse.getCount(); ++slot) {
            if (tree.mSlotUse[slot])
                names.insert(tree.getSlotController(slot)->m_animationClip->getName().getText());
        }
        return names;
    }
    static std::string clipOf(Animation::BTNode* node)
    {
        EXPECT_NE(node, nullptr);
        return node ? static_cast<Animation::BTAnimationNode*>(node)->mAnimationName.getText() : "";
    }
};

TEST_F(PlayerAnimation, EveryPlayerHasHisOwnBoundTreeOnAPoseOfTheSetsSkeletonThatTheSchedulerRuns)
{
    ASSERT_FALSE(mPlayers.empty());
    std::set<const void*> poses;
    for (BaseballPlayerSim* player : mPlayers) {
        const Animation::BlendTree* tree = player->getBlendTree();
        ASSERT_NE(tree, nullptr);
        EXPECT_TRUE(player->isTreeActive());
        EXPECT_TRUE(tree->mRequiresDeterministicUpdates);
        ASSERT_NE(player->animation(), nullptr);
        EXPECT_EQ(player->animation()->topStates->mUserID, kTopStates);
        ASSERT_NE(player->getSkeleton(), nullptr);
        EXPECT_GT(player->getSkeleton()->getMesh().getJointCount(), 30u);
        poses.insert(player->getSkeleton());
    }
    EXPECT_EQ(poses.size(), mPlayers.size());
    advance(1);
    EXPECT_EQ(mScheduler.getStateMachines().getTotal(), mPlayers.size());
}

TEST_F(PlayerAnimation, ARequestThroughTheCacheChangesThePlayingClip)
{
    BaseballPlayerSim& runner = batter(kAway, 1);
    PlayerStateMachineData& data = *runner.animation();
    const std::string idle = clipOf(data.runner->findNode(kRunnerIdleFirst));
    const std::string slide = clipOf(data.runner->findNode(kSlideFeet));
    data.topStates->setStateById(kRunner);
    data.runner->setStateById(kRunnerIdleFirst);
    advance(2);
    EXPECT_EQ(playingClips(runner), std::set<std::string>{idle});

    // Both play while the crossfade lasts, then the new clip alone.
    data.runner->setStateByIdWithParam(kSlideFeet, 0.1f);
    advance(1);
    EXPECT_EQ(playingClips(runner), (std::set<std::string>{idle, slide}));
    EXPECT_FALSE(data.runner->isInAnimationState(kSlideFeet));
    advance(framesFor(0.1f) + 1);
    EXPECT_TRUE(data.topStates->isInAnimationState(kRunner));
    EXPECT_TRUE(data.runner->isInAnimationState(kSlideFeet));
    EXPECT_EQ(playingClips(runner), std::set<std::string>{slide});
}

// The batter's entry ritual touches the plate at 1.5 s (a sound at the character, index 0x72);
// the idle queued behind it plays once it has ended.
TEST_F(PlayerAnimation, AClipsEndAdvancesTheQueueAndItsEventsReachTheCharacter)
{
    BaseballPlayerSim& hitter = batter(kAway, 1);
    SoundLog sounds;
    hitter.setSoundSink(&sounds);
    PlayerStateMachineData& data = *hitter.animation();
    data.topStates->setStateById(kBatter);
    data.batter->setStateById(kEnterBox);
    data.enterBox->setState(1);
    data.batter->queueState(kBatterIdle, 1.2f, 0.0f, 0.2f);
    const float length = clipLength("EnterBattersBox_TouchPlate");
    ASSERT_GT(length, 1.5f);

    advance(framesFor(1.5f) - 2);
    EXPECT_TRUE(sounds.mSounds.empty());
    advance(4);
    EXPECT_EQ(sounds.mSounds, std::vector<uint32_t>{0x72});
    EXPECT_TRUE(data.batter->isInAnimationState(kEnterBox));

    advance(framesFor(length - 1.5f + 0.2f) + 2);
    EXPECT_TRUE(data.batter->isInAnimationState(kBatterIdle));
    EXPECT_EQ(sounds.mSounds.size(), 1u);
    hitter.setSoundSink(nullptr);
}

// Without a save the umpire keeps the home-plate post and asks the database nothing.
TEST_F(PlayerAnimation, AnUmpireIdlesThroughHisTreeLoopFidgetLoop)
{
    MatchServices withoutSave = services();
    withoutSave.mSave = nullptr;
    UmpireSim* umpire = createUmpireEntity(withoutSave, 2, 1);
    ASSERT_NE(umpire, nullptr);
    ASSERT_EQ(mRoot->getComponent().addChild(*umpire->getOwner()), Plinth::PE_OK);
    ASSERT_TRUE(umpire->getOwner()->isInitialised());
    ASSERT_NE(umpire->getBlendTree(), nullptr);
    UmpireStateMachineData& data = umpire->getUmpireData();
    ASSERT_NE(data.idles, nullptr);

    const uint32_t drawsBefore = getGlobalRandomState().mCounter;
    umpire->pickIdleVariant();
    Animation::BTFSMNode* family = data.idleFamilies[umpire->getIdleVariant()];
    ASSERT_NE(family, nullptr);
    // The loop plays until its random time (1.5 to 4 s) is up, then a fidget, then the loop again.
    std::vector<int32_t> played{family->mActiveStateIndex};
    for (uint32_t frame = 0; frame < framesFor(12.0f); ++frame) {
        advance(1);
        if (family->isInAnimationState(family->mAvailableStatesArray[0]->mUserID) && played.back() != 0)
            played.push_back(0);
        else if (family->isInAnimationState(family->mAvailableStatesArray[1]->mUserID) && played.back() != 1)
            played.push_back(1);
    }
    EXPECT_TRUE(data.topStates->isInAnimationState(kUmpireIdles));
    ASSERT_GE(played.size(), 3u);
    EXPECT_EQ(std::vector<int32_t>(played.begin(), played.begin() + 3), (std::vector<int32_t>{0, 1, 0}));
    // Every loop and fidget end drew its next choice or time from the shared counter.
    EXPECT_GT(getGlobalRandomState().mCounter, drawsBefore + 2);
}

} // namespace
} // namespace Vornak::dov
