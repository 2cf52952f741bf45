/*
 * Checks the rules blend-tree nodes share: how a child's clip records join its parent's list, how
 * a start phase is brought into range, how a search walks the children, how finish notices climb,
 * and how weights and rates multiply on the way to a clip. Trees are wired by hand from local
 * objects through mBaseNode and mGoalNode, and a leaf adds a clip only after bind has matched its
 * name to one. An update then returns records linked through m_next, which the tests read back by
 * clip name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/animation/BTAnimationNode.h"
#include "game/animation/BTCrossfadeNode.h"
#include "game/animation/BTNode.h"
#include "game/animation/tests/BlendTreeFixtures.h"

using namespace Vornak::Animation;
using namespace Vornak::Animation::Testing;

namespace {

using Names = std::vector<std::string>;

TEST(BTNodeMerge, LaterRecordsComeFirstAndRebasedClipsLast)
{
    ClipLibrary clips{{"a", 0, 1}, {"b", 0, 1, true}, {"c", 0, 1}, {"x", 0, 1}, {"y", 0, 1, true}};
    BTBlendableClip a, b, c, x, y;
    a.mAnimationClip = clips.find("a");
    b.mAnimationClip = clips.find("b");
    c.mAnimationClip = clips.find("c");
    x.mAnimationClip = clips.find("x");
    y.mAnimationClip = clips.find("y");

    // An earlier child gave x and the rebased y; this child gives a, b, c.
    x.m_next = &y;
    BTBlendableClip* output = &x;
    a.m_next = &b;
    b.m_next = &c;
    // The records are taken in turn: a goes to the head, b is rebased and goes to the tail, and c
    // goes ahead of a, which turns [x, y] into [c, a, x, y, b].
    mergeClipList(output, &a);
    EXPECT_EQ(clipNames(output), (Names{"c", "a", "x", "y", "b"}));

    // Into an empty list: the tail follows the first record pushed at the head.
    BTBlendableClip* fresh = nullptr;
    // The first merge relinked the records and left c pointing at a, so the links are set again
    // before each call; stale ones would drag old records along. b is rebased, so a lands ahead of
    // it, and c then goes in front of both.
    b.m_next = &a;
    a.m_next = nullptr;
    mergeClipList(fresh, &b);
    c.m_next = nullptr;
    mergeClipList(fresh, &c);
    EXPECT_EQ(clipNames(fresh), (Names{"c", "a", "b"}));
}

TEST(BTNodeStartPhase, SumsNearOneStayOneAndTheRestWrapKeepingTheirSign)
{
    // A phase within a small tolerance of 1 counts as 1 instead of wrapping to 0. Larger ones lose
    // their whole part, so 2.25 gives 0.25, while -0.25 is not moved into the range 0 to 1.
    const struct {
        float phase;
        float expected;
    } cases[] = {
        {1.0f, 1.0f}, {1.00005f, 1.0f}, {0.99995f, 1.0f}, {1.5f, 0.5f}, {-0.25f, -0.25f},
        {2.25f, 0.25f}, {0.0f, 0.0f},   {0.3f, 0.3f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phase);
        EXPECT_FLOAT_EQ(normaliseStartPhase(c.phase), c.expected);
    }
}

TEST(BTNodeStartPhase, AContainerAddsItsOffsetBeforeItsChildStarts)
{
    ClipLibrary clips{{"walk", 0, 2}};
    BTAnimationNode leaf;
    leaf.setAnimationName("walk");
    ASSERT_EQ(leaf.bind(&clips.mSet, nullptr), Plinth::PE_OK);
    BTCrossfadeNode fade;
    fade.mGoalNode = &leaf;

    // The sum is what gets normalised: 0.75 + 0.75 = 1.5 starts the leaf at 0.5, while 0.5 + 0.5
    // stays at 1.
    const struct {
        float offset;
        float phase;
        float expected;
    } cases[] = {{0.5f, 0.5f, 1.0f}, {0.75f, 0.75f, 0.5f}, {0.25f, 0.0f, 0.25f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset + c.phase);
        fade.mTimeOffset_s = c.offset;
        fade.start(c.phase);
        PlaybackPhase* phases = nullptr;
        fade.collectPlaybackPhases(phases);
        ASSERT_NE(phases, nullptr);
        EXPECT_NEAR(phases->mPhase01, c.expected, 1e-5f);
    }
}

TEST(BTNodeFind, ChildrenAreSearchedDepthFirstAndTheNodeItselfNever)
{
    BTAnimationNode leaf7, deep9, goal9;
    leaf7.mUserID = 7;
    deep9.mUserID = 9;
    goal9.mUserID = 9;
    BTCrossfadeNode inner, root;
    inner.mUserID = 5;
    inner.mBaseNode = &leaf7;
    inner.mGoalNode = &deep9;
    root.mUserID = 3;
    root.mBaseNode = &inner;
    root.mGoalNode = &goal9;

    const struct {
        int32_t id;
        const BTNode* expected;
    } cases[] = {
        {5, &inner},    // the base child itself, before anything below it
        {7, &leaf7},    // below the base
        {9, &deep9},    // below the base before the goal
        {3, nullptr},   // the node's own id
        {42, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(root.findNode(c.id), c.expected);
    }
    EXPECT_EQ(leaf7.findNode(7), nullptr);
}

TEST(BTNodeFinish, NoticesTravelUpThroughEveryParent)
{
    FinishProbe top;
    BTCrossfadeNode middle;
    middle.mParent = &top;
    BTAnimationNode leaf;
    leaf.mParent = &middle;
    leaf.onChildFinished(true);
    leaf.onChildFinished(false);
    EXPECT_EQ(top.mNotices, (std::vector<bool>{true, false}));

    // Without a parent there is nowhere to pass the notice, and the call must simply return.
    BTCrossfadeNode orphan;
    orphan.onChildFinished(true);
}

TEST(BTNodeWalk, EffectiveWeightsAndRatesAreProductsAlongThePath)
{
    ClipLibrary clips{{"idle", 0, 1}, {"walk", 0, 1}, {"run", 0, 1}};
    BTAnimationNode idle, walk, run;
    idle.setAnimationName("idle");
    walk.setAnimationName("walk");
    run.setAnimationName("run");
    BTCrossfadeNode moving, root;
    moving.mBaseNode = &walk;
    moving.mGoalNode = &run;
    moving.mCrossFadeParam.set(0.25f);
    moving.mTimeScaleFactor = 2.0f;
    root.mBaseNode = &idle;
    root.mGoalNode = &moving;
    root.mCrossFadeParam.set(0.6f);
    root.mWeight01 = 0.5f;
    root.mTimeScaleFactor = 1.5f;
    run.mTimeScaleFactor = 0.5f;
    ASSERT_EQ(root.bind(&clips.mSet, nullptr), Plinth::PE_OK);

    BTBlendableClip* list = nullptr;
    root.update(1.0f / 30.0f, list);
    // The inner crossfade's list [run, walk] is moved record by record to the head of the root's.
    EXPECT_EQ(clipNames(list), (Names{"walk", "run", "idle"}));
    // idle gets (1 - 0.6) * 0.5 = 0.2, walk 0.225 and run 0.075, which add up to the root's own
    // 0.5. A rate factor counts for everything below its node, so run plays at 0.5 * 2 * 1.5 =
    // 1.5.
    const struct {
        const char* name;
        float weight;
        float rate;
    } expected[] = {
        {"idle", 0.4f * 0.5f, 1.5f},
        {"walk", 0.75f * 0.6f * 0.5f, 2.0f * 1.5f},
        {"run", 0.25f * 0.6f * 0.5f, 0.5f * 2.0f * 1.5f},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        const BTBlendableClip* record = findRecord(list, e.name);
        ASSERT_NE(record, nullptr);
        EXPECT_FLOAT_EQ(record->mWeight01, e.weight);
        EXPECT_FLOAT_EQ(record->mTimeScale, e.rate);
    }
}

TEST(BTNodeWalk, AContainerWithoutPlayingChildrenAddsNothing)
{
    ClipLibrary clips{{"walk", 0, 1}};
    BTAnimationNode unbound;
    unbound.setAnimationName("walk");
    BTCrossfadeNode empty, withUnboundLeaf;
    withUnboundLeaf.mBaseNode = &unbound;
    // A name alone does not make a leaf play: without bind it has no clip, so both containers
    // leave the list null.
    for (BTCrossfadeNode* node : {&empty, &withUnboundLeaf}) {
        BTBlendableClip* list = nullptr;
        node->update(0.1f, list);
        EXPECT_EQ(list, nullptr);
    }
}

} // namespace
