/*
 * Drives the state machine node through cuts, crossfades, queues and links between machines. The
 * first group uses probe states that record starts, phases and finishes; the last two tests use
 * real clip leaves and a clock advanced frame by frame. A switch changes the active index at once,
 * but during a crossfade the active node is the machine's own crossfade node, and the goal state
 * takes its place when the ramp ends. A finishing state advances the queue, and a switch on one
 * machine is repeated by index on the machines linked to it.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/testsupport/CapturingSink.h"
#include "game/animation/BTAnimationNode.h"
#include "game/animation/BTFSMNode.h"
#include "game/animation/tests/BlendTreeFixtures.h"
#include "game/animation/tests/ProbeNode.h"

using namespace Vornak::Animation;
using Vornak::Animation::Testing::FinishProbe;
using Vornak::Animation::Testing::lengthOf;
using Vornak::Animation::Testing::ProbeNode;
using Vornak::Animation::Testing::weightIn;

namespace {

constexpr float kFrame = 1.0f / 30.0f;

// A machine whose states are probes with ids 10, 20, 30, ...
struct Machine {
    explicit Machine(int32_t count = 3) : states(count)
    {
        for (int32_t index = 0; index < count; ++index) {
            // Ids differ from indices, so a lookup by one can't pass for a lookup by the other.
            states[index].mUserID = 10 * (index + 1);
            fsm.addChild(states[index]);
        }
    }
    BTBlendableClip* update(float dt)
    {
        // A fresh list for each update, so that records of an earlier frame aren't counted again.
        BTBlendableClip* list = nullptr;
        fsm.update(dt, list);
        return list;
    }
    ProbeNode& operator[](int32_t index) { return states[index]; }

    // Sized once in the constructor and not grown afterwards: the machine holds the addresses of
    // these elements, which a reallocation would invalidate.
    std::vector<ProbeNode> states;
    BTFSMNode fsm;
};

// Keeps the message texts in order and drops the channels, so a whole run of reports can be
// compared at once.
std::vector<std::string> texts(const Plinth::Testing::CapturingSink& sink)
{
    std::vector<std::string> lines;
    for (const auto& line : sink.m_lines)
        lines.push_back(line.text);
    return lines;
}

} // namespace

// A fade of 0.2 s at 30 frames a second takes six updates, and the first one already moves the
// ramp. The machine's weight of 0.5 scales both sides: after step 3 each has 0.5 * 3/6 = 0.25.
TEST(BTFSMNode, CrossfadeRaisesTheGoalBySixthsAndThenPlaysItAlone)
{
    Machine m;
    m.fsm.mWeight01 = 0.5f;
    m.fsm.mTimeScaleFactor = 2.0f;
    m.fsm.setState(0);
    m.fsm.setStateWithParam(1, 0.2f);
    // The incoming state starts; the outgoing one plays on from where it is.
    EXPECT_EQ(m[0].mStarts, 1);
    EXPECT_EQ(m[1].mStarts, 1);
    EXPECT_EQ(m.fsm.mActiveNode, &m.fsm.mCrossFadeNode);
    EXPECT_EQ(m.fsm.mActiveStateIndex, 1);

    for (int32_t step = 1; step <= 6; ++step) {
        SCOPED_TRACE(step);
        const BTBlendableClip* list = m.update(kFrame);
        EXPECT_NEAR(weightIn(list, m[1]), 0.5f * float(step) / 6.0f, 1e-5f);
        EXPECT_NEAR(weightIn(list, m[0]), 0.5f * (1.0f - float(step) / 6.0f), 1e-5f);
        EXPECT_EQ(m[1].mClip.mTimeScale, 2.0f);
    }
    // The update that completes the ramp also replaces the crossfade node with the goal state, so
    // the next list has a single record.
    EXPECT_EQ(m.fsm.mActiveNode, &m[1]);
    const BTBlendableClip* list = m.update(kFrame);
    EXPECT_EQ(lengthOf(list), 1);
    EXPECT_EQ(weightIn(list, m[1]), 0.5f);
}

// Turning back swaps base and goal and mirrors the ramp, 1 - 0.3 = 0.7, so no weight jumps at the
// switch.
TEST(BTFSMNode, ReversingAtThreeTenthsResumesAtSevenTenths)
{
    Machine m;
    m.fsm.setState(0);
    m.fsm.setStateWithParam(1, 1.0f);
    EXPECT_NEAR(weightIn(m.update(0.3f), m[1]), 0.3f, 1e-5f);

    m.fsm.setStateByIdWithParam(10, 1.0f);
    const BTCrossfadeNode& crossfade = m.fsm.mCrossFadeNode;
    EXPECT_EQ(crossfade.mBaseNode, &m[1]);
    EXPECT_EQ(crossfade.mGoalNode, &m[0]);
    EXPECT_NEAR(crossfade.mCrossFadeValue, 0.7f, 1e-5f);
    EXPECT_EQ(m.fsm.mActiveStateIndex, 0);

    const BTBlendableClip* list = m.update(0.1f);
    // The remaining 0.3 is spread over the whole new duration of 1 s: 0.1 s adds 0.1 * 0.3 = 0.03
    // to 0.7. The fade therefore still needs 0.9 s more.
    EXPECT_NEAR(weightIn(list, m[0]), 0.73f, 1e-5f);
    EXPECT_NEAR(weightIn(list, m[1]), 0.27f, 1e-5f);
    m.update(0.9f);
    EXPECT_EQ(m.fsm.mActiveNode, &m[0]);
}

TEST(BTFSMNode, AThirdStateKeepsTheDominantOneAsBase)
{
    const struct {
        float elapsed;
        int32_t base;
        float rampStart;
    } cases[] = {{0.7f, 1, 0.3f}, {0.3f, 0, 0.3f}, {0.5f, 1, 0.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.elapsed);
        Machine m;
        m.fsm.setState(0);
        m.fsm.setStateWithParam(1, 1.0f);
        m.update(c.elapsed);
        m.fsm.setStateWithParam(2, 1.0f);
        EXPECT_EQ(m.fsm.mCrossFadeNode.mBaseNode, &m[c.base]);
        EXPECT_EQ(m.fsm.mCrossFadeNode.mGoalNode, &m[2]);
        // A step of zero shows the weights at the moment of the switch, before the ramp moves.
        const BTBlendableClip* list = m.update(0.0f);
        EXPECT_EQ(lengthOf(list), 2);
        EXPECT_NEAR(weightIn(list, m[2]), c.rampStart, 1e-5f);
        EXPECT_NEAR(weightIn(list, m[c.base]), 1.0f - c.rampStart, 1e-5f);
    }
}

TEST(BTFSMNode, AStateFinishingMidCrossfadeMayTurnItBack)
{
    Machine m;
    m.fsm.setState(0);
    m.fsm.setStateWithParam(1, 1.0f);
    m.fsm.queueStateByIndex(0, 1.0f, 0.0f, 0.5f);
    m[0].mFinishOnUpdate = true;
    // The outgoing state ends while the crossfade evaluates it: the queue turns the crossfade back
    // to it. Each state is evaluated once in that walk.
    const BTBlendableClip* list = m.update(0.25f);
    EXPECT_EQ(lengthOf(list), 2);
    EXPECT_EQ(m.fsm.mCrossFadeNode.mGoalNode, &m[0]);
    // The ramp had reached 0.25 when the state finished, so the reversed one goes on from 1 -
    // 0.25.
    EXPECT_NEAR(m.fsm.mCrossFadeNode.mCrossFadeValue, 0.75f, 1e-5f);
    // Started once by the first cut and again when the queue took it up.
    EXPECT_EQ(m[0].mStarts, 2);
}

// The index and the queue are cleared as soon as the fade begins, while the old state goes on
// playing with falling weight: 0.5 after half of the 0.1 s, then 0. Just after that does the
// machine have no active node.
TEST(BTFSMNode, FadingOutEndsWithNoState)
{
    Machine m;
    m.fsm.setState(0);
    m.fsm.queueStateByIndex(1);
    m.fsm.fadeOutState(0.1f);
    EXPECT_EQ(m.fsm.mActiveStateIndex, BTFSMNode::kNoState);
    EXPECT_EQ(m.fsm.getQueueLength(), 0u);
    EXPECT_NEAR(weightIn(m.update(0.05f), m[0]), 0.5f, 1e-5f);
    EXPECT_NEAR(weightIn(m.update(0.05f), m[0]), 0.0f, 1e-5f);
    EXPECT_EQ(m.fsm.mActiveNode, nullptr);
    EXPECT_EQ(m.update(kFrame), nullptr);
}

// Ids are tried before indices: 20 finds the second state by its id, while 2 falls back to the
// third state's index.
TEST(BTFSMNode, SwitchesFindStatesByIdOrIndex)
{
    Machine m;
    m.fsm.setStateById(20);
    EXPECT_EQ(m.fsm.mActiveNode, &m[1]);
    // No state has id 2, so it is taken as an index.
    m.fsm.setStateById(2);
    EXPECT_EQ(m.fsm.mActiveNode, &m[2]);
    EXPECT_EQ(m.fsm.mActiveStateIndex, 2);
    EXPECT_EQ(m.fsm.findStateIndexById(30), 2);

    m.fsm.queueStateByIndex(0);
    // Seven is neither an id nor a valid index. The machine then ends up with no state and drops
    // its queue as well, instead of keeping the old state.
    m.fsm.setStateById(7);
    EXPECT_EQ(m.fsm.mActiveNode, nullptr);
    EXPECT_EQ(m.fsm.mActiveStateIndex, BTFSMNode::kNoState);
    EXPECT_EQ(m.fsm.getQueueLength(), 0u);
    EXPECT_EQ(m.update(kFrame), nullptr);
}

// A cut starts the state again even if it is already playing; a crossfade to the playing state
// changes nothing and sets up no fade.
TEST(BTFSMNode, CuttingToThePlayingStateRestartsItAndCrossfadingToItDoesNot)
{
    Machine m;
    m.fsm.mTimeOffset_s = 0.25f;
    m.fsm.setStateAtPhase(0, 0.75f);
    // The machine's offset is added to the requested phase: 0.75 + 0.25 stays at 1, but 1 + 0.25
    // goes past the end and wraps to 0.25.
    EXPECT_EQ(m[0].mStartPhase, 1.0f);
    m.fsm.setStateAtPhase(0, 1.0f);
    EXPECT_EQ(m[0].mStarts, 2);
    EXPECT_EQ(m[0].mStartPhase, 0.25f);
    m.fsm.setStateBlended(0, 0.2f, 0.5f);
    EXPECT_EQ(m[0].mStarts, 2);
    EXPECT_EQ(m.fsm.mActiveNode, &m[0]);
}

TEST(BTFSMNode, QueuedStatesLoopAsEachFinishes)
{
    Machine m;
    m.fsm.setState(2);
    // In this mode an entry that has been taken goes back to the end of the queue, so its length
    // stays 2. State 2 was set directly, never queued, and so doesn't come round again.
    m.fsm.setMode(true);
    m.fsm.queueStateByIndex(0);
    m.fsm.queueStateByIndex(1);
    // Queueing never interrupts a playing state.
    EXPECT_EQ(m.fsm.mActiveNode, &m[2]);
    std::vector<int32_t> played;
    for (int32_t finish = 0; finish < 5; ++finish) {
        // The cast holds because these entries cut: during a crossfade the active node would be
        // the crossfade node, not a probe.
        static_cast<ProbeNode*>(m.fsm.mActiveNode)->finish();
        played.push_back(m.fsm.mActiveStateIndex);
    }
    EXPECT_EQ(played, (std::vector<int32_t>{0, 1, 0, 1, 0}));
    EXPECT_EQ(m.fsm.getQueueLength(), 2u);
}

// The parent hears of a finish only if the queue has nothing to play next. The machine then keeps
// the finished state as its active one.
TEST(BTFSMNode, AFinishIsAbsorbedWhileTheQueueHoldsStates)
{
    Machine m;
    FinishProbe parent;
    m.fsm.mParent = &parent;
    m.fsm.queueStateByIndex(0);
    // Nothing played, so the entry became the state at once.
    EXPECT_EQ(m.fsm.mActiveNode, &m[0]);
    m.fsm.queueStateByIndex(1);
    m[0].finish();
    EXPECT_TRUE(parent.mNotices.empty());
    EXPECT_EQ(m.fsm.mActiveNode, &m[1]);

    m.fsm.queueStateByIndex(2);
    // Clearing removes the waiting entry and leaves the playing state alone, so the next finish
    // has nothing to advance to.
    m.fsm.clearQueue();
    m[1].finish();
    EXPECT_EQ(parent.mNotices, std::vector<bool>{false});
    EXPECT_EQ(m.fsm.mActiveNode, &m[1]);
}

// An entry queued by index alone leaves the state's own rate of 3 in place, whereas a sequence
// writes its rates into the states. The queue holds 1, 2, 1, so state 1 plays first at 3 and later
// at 0.5.
TEST(BTFSMNode, QueuedRatesArePassedOnlyWhenAsked)
{
    Machine m;
    m[1].mTimeScaleFactor = 3.0f;
    m.fsm.setState(0);
    m.fsm.queueStateByIndex(1);
    const std::array<uint32_t, 2> indices = {2, 1};
    const std::array<float, 2> rates = {2.0f, 0.5f};
    const std::array<float, 2> phases = {0.25f, 0.5f};
    m.fsm.queueSequence(indices, rates, phases);
    m[0].finish();
    EXPECT_EQ(m[1].mTimeScaleFactor, 3.0f);
    m[1].finish();
    EXPECT_EQ(m[2].mTimeScaleFactor, 2.0f);
    EXPECT_EQ(m[2].mStartPhase, 0.25f);
    m[2].finish();
    EXPECT_EQ(m[1].mTimeScaleFactor, 0.5f);
    EXPECT_EQ(m[1].mStartPhase, 0.5f);
}

TEST(BTFSMNode, BadQueueRequestsAreReported)
{
    Plinth::Testing::CapturingSink sink;
    Machine m;
    // With a state already playing, valid entries wait in the queue, where they can be counted,
    // instead of starting at once.
    m.fsm.setState(0);
    m.fsm.queueStateByIndex(3);
    const std::array<uint32_t, 3> indices = {1, 7, 2};
    m.fsm.queueStates(indices);
    // The bad index is skipped on its own: 1 and 2 are still queued around the 7.
    EXPECT_EQ(m.fsm.getQueueLength(), 2u);
    const std::array<float, 2> two = {1.0f, 1.0f};
    const std::array<float, 3> three = {1.0f, 1.0f, 1.0f};
    // Three states with two rates: a mismatch refuses the whole sequence, so the queue doesn't
    // grow.
    m.fsm.queueSequence(indices, two, three);
    EXPECT_EQ(m.fsm.getQueueLength(), 2u);
    EXPECT_EQ(texts(sink),
              (std::vector<std::string>{
                  "Can not activate queue state with index: 3 because the index is out of bounds!\n",
                  "Can not activate queue state with index: 7 because the index is out of bounds!\n",
                  "Could not queue sequence in BTFSMNode because the scales/starting positions did not match the "
                  "requested number of states!\n"}));
    EXPECT_EQ(sink.m_lines[0].channel, Plinth::PChannel::Error);
}

TEST(BTFSMNode, SynchronisedMachinesSwitchTogether)
{
    Machine leader;
    Machine follower;
    // One call links both machines, each holding the other in its list.
    leader.fsm.synchronize(follower.fsm);
    ASSERT_EQ(follower.fsm.mSynchronizedFSMNodes.getCount(), 1u);

    leader.fsm.setStateAtPhase(2, 0.5f);
    EXPECT_EQ(follower.fsm.mActiveNode, &follower[2]);
    EXPECT_EQ(follower.fsm.mActiveStateIndex, 2);
    // The link passes on the index but not the phase: the leader starts at 0.5, the follower at 0.
    EXPECT_EQ(follower[2].mStartPhase, 0.0f);

    // The follower cuts while the leader crossfades, and a queue advance is repeated too.
    leader.fsm.setStateWithParam(1, 0.2f);
    EXPECT_EQ(follower.fsm.mActiveNode, &follower[1]);
    leader.fsm.queueStateByIndex(0);
    // State 2 is the outgoing side of the leader's fade here; its finish advances the queue all
    // the same.
    leader[2].finish();
    EXPECT_EQ(follower.fsm.mActiveStateIndex, 0);
    EXPECT_EQ(follower[0].mStarts, 1);

    // The link is both ways; a crossfade to the playing state still switches the other side.
    follower.fsm.setStateUnsynchronised(1);
    leader.fsm.setStateUnsynchronised(1);
    follower.fsm.setStateWithParam(0, 0.2f);
    EXPECT_EQ(leader.fsm.mActiveStateIndex, 0);
    // Puts the follower on 2 while the leader is on 0, so the leader's next request has nothing to
    // do on its own side and is seen only on the follower.
    follower.fsm.setStateUnsynchronised(2);
    leader.fsm.setStateWithParam(0, 0.2f);
    EXPECT_EQ(follower.fsm.mActiveStateIndex, 0);

    // A state the other machine does not have leaves it with none.
    ProbeNode extra;
    // State counts are compared when machines are linked; a child added later makes them differ, 4
    // against 3, and index 3 then has no counterpart.
    leader.fsm.addChild(extra);
    follower.fsm.queueStateByIndex(1);
    leader.fsm.setState(3);
    EXPECT_EQ(follower.fsm.mActiveNode, nullptr);
    EXPECT_EQ(follower.fsm.mActiveStateIndex, BTFSMNode::kNoState);
    EXPECT_EQ(follower.fsm.getQueueLength(), 0u);
}

TEST(BTFSMNode, SynchronisingTwiceOrUnevenMachinesIsReported)
{
    Plinth::Testing::CapturingSink sink;
    Machine a;
    Machine b;
    Machine small(2);
    a.fsm.synchronize(b.fsm);
    // The first call already linked both ways, so the same pair is refused from the other side
    // too, and neither list gets a second entry.
    b.fsm.synchronize(a.fsm);
    // Refused before either side is changed: the small machine's list stays empty.
    a.fsm.synchronize(small.fsm);
    EXPECT_EQ(texts(sink), (std::vector<std::string>{
                               "Can not synchronize BTFSMNode, it is already synchronized with this node!\n",
                               "Number of states must match to synchronize BTFSMNodes! this: 3 synchNode 2\n"}));
    ASSERT_EQ(a.fsm.mSynchronizedFSMNodes.getCount(), 1u);
    ASSERT_EQ(b.fsm.mSynchronizedFSMNodes.getCount(), 1u);
    EXPECT_EQ(a.fsm.mSynchronizedFSMNodes[0], &b.fsm);
    EXPECT_EQ(b.fsm.mSynchronizedFSMNodes[0], &a.fsm);
    EXPECT_EQ(small.fsm.mSynchronizedFSMNodes.getCount(), 0u);
}

// The queue advances first, which starts state 2 once; the start is then passed on to it with the
// requested phase, hence two starts, the last at 0.5.
TEST(BTFSMNode, StartAdvancesTheQueueThenRestartsThePlayingState)
{
    Machine m;
    m.fsm.setState(0);
    m.fsm.queueStateByIndex(2);
    m.fsm.start(0.5f);
    EXPECT_EQ(m.fsm.mActiveNode, &m[2]);
    EXPECT_EQ(m[2].mStarts, 2);
    EXPECT_EQ(m[2].mStartPhase, 0.5f);

    // With the flag off, a start leaves the entry waiting and restarts the playing state.
    m.fsm.mAdvanceQueueOnBecomingActive = false;
    m.fsm.queueStateByIndex(1);
    m.fsm.start(0.0f);
    EXPECT_EQ(m.fsm.mActiveNode, &m[2]);
}

// Searching, binding and collecting clips cover the states even while none plays; playback phases
// come from the active one alone, so that list stays empty until a state is set.
TEST(BTFSMNode, TreeOperationsVisitEveryStateButPhasesOnlyThePlayingOne)
{
    Machine m;
    m[2].mUserID = 99;
    // Two states fail with different results, to show that the earlier one's result is returned.
    m[1].mBindResult = Plinth::PE_NOT_FOUND;
    m[2].mBindResult = Plinth::PE_INSUFFICIENT_INFORMATION;
    EXPECT_EQ(m.fsm.findNode(99), &m[2]);
    EXPECT_EQ(m.fsm.bind(nullptr, nullptr), Plinth::PE_NOT_FOUND);
    BTBlendableClip* clips = nullptr;
    m.fsm.collectClips(clips);
    EXPECT_EQ(lengthOf(clips), 3);

    PlaybackPhase* phases = nullptr;
    m.fsm.collectPlaybackPhases(phases);
    EXPECT_EQ(phases, nullptr);
    m.fsm.setState(1);
    m.fsm.collectPlaybackPhases(phases);
    EXPECT_EQ(phases, &m[1].mPhase);
}

namespace {

// A machine of clip leaves bound to `clips`, one leaf per name.
struct ClipMachine {
    // The leaves are created up front, since the machine keeps their addresses, and are named
    // before the bind that looks the names up. The clip library has to outlive the machine, as
    // bound leaves point to its clips.
    ClipMachine(Vornak::Animation::Testing::ClipLibrary& clips, std::vector<const char*> names, bool looping)
        : leaves(names.size())
    {
        for (size_t index = 0; index < names.size(); ++index) {
            leaves[index].setAnimationName(names[index]);
            leaves[index].setLooping(looping);
            fsm.addChild(leaves[index]);
        }
        EXPECT_EQ(fsm.bind(&clips.mSet, nullptr), Plinth::PE_OK);
    }
    // The clip the machine plays after one frame of the application, by name.
    std::string frame()
    {
        // The clock is shared by all machines: with several in a test, one alone may call this per
        // frame, and the others call update().
        Vornak::Animation::Testing::advanceClock(kFrame);
        return update();
    }
    std::string update()
    {
        BTBlendableClip* list = nullptr;
        fsm.update(kFrame, list);
        const std::vector<std::string> names = Vornak::Animation::Testing::clipNames(list);
        // Anything but a single clip, such as the two of a crossfade, is returned as a count and
        // so matches no clip name.
        return names.size() == 1 ? names[0] : "(" + std::to_string(names.size()) + " clips)";
    }
    float clipTime(int32_t index) const { return leaves[index].mBlendableClip.mTimeController->getTime(); }

    std::deque<BTAnimationNode> leaves;
    BTFSMNode fsm;
};

} // namespace

// At 30 frames a second 0.1 s takes 3 frames and 0.2 s takes 6. The 21 frames are exactly 3 + 3 +
// 6 + 3 + 6: the intro once, then the queue of a and b twice.
TEST(BTFSMNodeWithClips, AQueueOfClipsPlayedOnceLoopsAsEachEnds)
{
    Vornak::Animation::Testing::ClipLibrary clips{{"intro", 0.0f, 0.1f}, {"a", 0.0f, 0.1f}, {"b", 0.0f, 0.2f}};
    ClipMachine m(clips, {"intro", "a", "b"}, false);
    m.fsm.setState(0);
    m.fsm.setMode(true);
    m.fsm.queueStateByIndex(1);
    m.fsm.queueStateByIndex(2);
    // Each clip is in the list of the frame in which it ends; the next one plays from the frame after.
    std::vector<std::string> runs;
    std::vector<int32_t> lengths;
    for (int32_t frame = 0; frame < 21; ++frame) {
        const std::string name = m.frame();
        // Collapses frames with the same clip into one run and its length; a gap or an overlap
        // between clips would show up as a run of its own.
        if (runs.empty() || runs.back() != name) {
            runs.push_back(name);
            lengths.push_back(0);
        }
        ++lengths.back();
    }
    EXPECT_EQ(runs, (std::vector<std::string>{"intro", "a", "b", "a", "b"}));
    EXPECT_EQ(lengths, (std::vector<int32_t>{3, 3, 6, 3, 6}));
}

// Linked machines evaluated in the same frame must have equal clip times, both after a common cut
// and while one fades and the other cuts.
TEST(BTFSMNodeWithClips, SynchronisedMachinesStayInPhase)
{
    Vornak::Animation::Testing::ClipLibrary clips{{"walk", 0.0f, 1.0f}, {"run", 0.0f, 0.5f}};
    ClipMachine leader(clips, {"walk", "run"}, true);
    ClipMachine follower(clips, {"walk", "run"}, true);
    leader.fsm.synchronize(follower.fsm);
    leader.fsm.setState(1);
    for (int32_t frame = 0; frame < 5; ++frame) {
        leader.frame();
        // Evaluated without moving the clock again, or the follower would run one frame ahead of
        // the leader.
        EXPECT_EQ(follower.update(), "run");
        EXPECT_FLOAT_EQ(follower.clipTime(1), leader.clipTime(1));
    }
    // The leader fades into the walk while the follower cuts to it: both walks start together.
    leader.fsm.setStateWithParam(0, 0.2f);
    // The fade takes 6 of these 20 frames, so the times are compared both during it and after the
    // leader plays the walk alone.
    for (int32_t frame = 0; frame < 20; ++frame) {
        leader.frame();
        EXPECT_EQ(follower.update(), "walk");
        EXPECT_FLOAT_EQ(follower.clipTime(0), leader.clipTime(0));
    }
    EXPECT_EQ(leader.fsm.mActiveNode, &leader.leaves[0]);
}
