// Network walks (order, parents, refusal, loops) and the times of time-controller chains.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/animation/PAnimationDataSources.h"
#include "engine/animation/PTimeController.h"
#include "engine/testsupport/AnimationFixtures.h"

using namespace Plinth;
using namespace Plinth::PAnimation;
using namespace Plinth::PAnimation::Testing;

namespace {

// Replaces the whole source list, so a second call on the same blender drops its earlier inputs.
// Null entries keep their place. A failed ASSERT_EQ leaves only this helper, and the calling test
// carries on.
void setSources(PAnimationBlenderController& blender, std::initializer_list<PAnimationDataSource*> sources)
{
    ASSERT_EQ(blender.m_sources.resize(uint32_t(sources.size())), PE_OK);
    uint32_t i = 0;
    for (PAnimationDataSource* source : sources)
        blender.m_sources[i++] = source;
}

// Logs every call as "enter|leave name<parent" and refuses to enter one chosen node.
class RecordingVisitor : public PAnimationHierarchyVisitContext {
public:
    // The names map node addresses to the short labels used in the expected logs. With refused
    // left null, every real node is let in.
    explicit RecordingVisitor(std::vector<std::pair<const PAnimationHierarchyNode*, const char*>> names,
                              const PAnimationHierarchyNode* refused = nullptr)
        : m_names(std::move(names)), m_refused(refused)
    {
    }

    bool enterDataSource(PAnimationDataSource* node, PAnimationHierarchyNode* parent) override
    {
        return enter(node, parent);
    }
    bool enterTimeController(PTimeController* node, PAnimationHierarchyNode* parent) override
    {
        return enter(node, parent);
    }
    void leaveDataSource(PAnimationDataSource* node, PAnimationHierarchyNode* parent) override
    {
        log("leave ", node, parent);
    }
    void leaveTimeController(PTimeController* node, PAnimationHierarchyNode* parent) override
    {
        log("leave ", node, parent);
    }

    std::vector<std::string> m_log;

private:
    // Logs before deciding, so a refused node still shows up as the last "enter" of its walk.
    bool enter(const PAnimationHierarchyNode* node, const PAnimationHierarchyNode* parent)
    {
        log("enter ", node, parent);
        return node != m_refused;
    }
    void log(const char* what, const PAnimationHierarchyNode* node, const PAnimationHierarchyNode* parent)
    {
        m_log.push_back(what + name(node) + "<" + name(parent));
    }
    std::string name(const PAnimationHierarchyNode* node) const
    {
        for (const auto& [known, text] : m_names) {
            if (known == node)
                return text;
        }
        // Reached for a node without a label and for null. The root is walked with a null parent,
        // which is why its lines read "B<-".
        return "-";
    }

    std::vector<std::pair<const PAnimationHierarchyNode*, const char*>> m_names;
    const PAnimationHierarchyNode* m_refused;
};

// A parent whose time the test chooses.
class FixedTime : public PTimeController {
public:
    explicit FixedTime(float time) : m_time(time) {}
    // Answers with the stored value, consulting neither a parent nor the global clock, so expected
    // times don't depend on what ran earlier.
    float getTime() const override { return m_time; }
    // Public so that a test can move time forward after other controllers have been attached to
    // this one.
    float m_time;
};

} // namespace

TEST(AnimationHierarchy, EachKindListsItsInputsButNotItsTimeController)
{
    PAnimationController clip;
    PTimeScaleOffsetController time;
    // Set so that the count of 0 below means something: the time controller is attached, yet isn't
    // listed as a child. Walks still reach it through its source.
    clip.m_timeController = &time;
    PAnimationWeightedBlenderController blender;
    setSources(blender, {&clip, nullptr});
    PAnimationSlotFilter filter;
    filter.m_animDataSource = &clip;
    PAnimationTargetBlenderController target;
    target.m_animDataSource = &blender;
    PAnimationSpuTargetBlenderController spuTarget;
    spuTarget.m_animDataSource = &filter;

    struct Case {
        const char* kind;
        const PAnimationHierarchyNode& node;
        uint32_t count;
        std::vector<const PAnimationHierarchyNode*> children; // at indices 0, 1 and 2
    };
    // A null input counts towards getChildCount, so the blender reports 2 with null at index 1,
    // and callers must check each child. The slot filter gives its one input at every index tried,
    // whereas the target blenders give null past index 0, so the count, not a null result, has to
    // end a loop over children.
    const Case cases[] = {
        {"clip controller", clip, 0, {nullptr, nullptr, nullptr}},
        {"time controller", time, 0, {nullptr, nullptr, nullptr}},
        {"blender", blender, 2, {&clip, nullptr, nullptr}},
        {"slot filter", filter, 1, {&clip, &clip, &clip}},
        {"target blender", target, 1, {&blender, nullptr, nullptr}},
        {"spu target blender", spuTarget, 1, {&filter, nullptr, nullptr}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(c.node.getChildCount(), c.count);
        for (uint32_t i = 0; i < 3; ++i)
            EXPECT_EQ(c.node.getChild(i), c.children[i]) << i;
    }
}

TEST(AnimationHierarchy, WalksVisitChildrenInOrderOncePerPathWithTheirParents)
{
    // B over (A, S, null), A over (S, F): S is shared. F filters E, whose time is interval -> scale-offset.
    PAnimationController shared;
    PAnimationWeightedBlenderController a;
    PAnimationAdditiveBlenderController b;
    // A is listed before S, so S is met first through A and only then directly under B.
    setSources(b, {&a, &shared, nullptr});
    PAnimationEventController events;
    PTimeIntervalController interval;
    PTimeScaleOffsetController scaleOffset;
    events.m_timeController = &interval;
    interval.m_parent = &scaleOffset;
    PAnimationSlotFilter filter;
    filter.m_animDataSource = &events;
    setSources(a, {&shared, &filter});

    RecordingVisitor visitor({{&b, "B"}, {&a, "A"}, {&shared, "S"}, {&filter, "F"}, {&events, "E"},
                              {&interval, "I"}, {&scaleOffset, "O"}});
    EXPECT_TRUE(b.accept(visitor, nullptr));
    EXPECT_EQ(visitor.m_log, (std::vector<std::string>{
                                 "enter B<-", "enter A<B", "enter S<A", "leave S<A", "enter F<A", "enter E<F",
                                 "enter I<E", "enter O<I", "leave O<I", "leave I<E", "leave E<F", "leave F<A",
                                 "leave A<B", "enter S<B", "leave S<B", "leave B<-"}));

    PAnimationHierarchyCountNodes count;
    EXPECT_TRUE(b.accept(count, nullptr));
    // Visits are counted, not distinct nodes: five sources give 6 because S is reached twice. The
    // count is therefore an upper bound on the number of different sources.
    EXPECT_EQ(count.getDataSourceCount(), 6u); // B, A, S, F, E, S
    EXPECT_EQ(count.getTimeControllerCount(), 2u);

    PAnimationHierarchyCountNodes single;
    EXPECT_TRUE(shared.accept(single, nullptr));
    EXPECT_EQ(single.getDataSourceCount(), 1u);
    EXPECT_EQ(single.getTimeControllerCount(), 0u);
}

TEST(AnimationHierarchy, ARefusedNodeStopsTheWalkWithoutLeavingTheNodesOnThePath)
{
    PAnimationController clip;
    PTimeIntervalController interval;
    PTimeScaleOffsetController scaleOffset;
    clip.m_timeController = &interval;
    interval.m_parent = &scaleOffset;
    PAnimationController after;
    PAnimationWeightedBlenderController blender;
    setSources(blender, {&clip, &after});

    // O is refused, the far end of the time chain of the first input, so the refusal has to travel
    // up through I, C and B.
    RecordingVisitor visitor({{&blender, "B"}, {&clip, "C"}, {&interval, "I"}, {&scaleOffset, "O"}, {&after, "X"}},
                             &scaleOffset);
    EXPECT_FALSE(blender.accept(visitor, nullptr));
    EXPECT_EQ(visitor.m_log, (std::vector<std::string>{"enter B<-", "enter C<B", "enter I<C", "enter O<I"}));
}

TEST(AnimationHierarchy, LoopDetectionFlagsOnlyNodesReachedAgainOnTheirOwnPath)
{
    PAnimationHierarchyDetectLoops first;
    PAnimationHierarchyDetectLoops second;
    // Identifiers come from a shared counter, so the difference of 1 holds only while no other
    // detector is created between these two.
    EXPECT_EQ(second.getIdentifier(), first.getIdentifier() + 1);

    // Shared, not a loop; walking it twice with fresh detectors still finds none.
    PAnimationController shared;
    PAnimationWeightedBlenderController left;
    PAnimationWeightedBlenderController right;
    PAnimationAdditiveBlenderController root;
    setSources(left, {&shared});
    setSources(right, {&shared});
    setSources(root, {&left, &right});
    // The second pass goes over nodes that the first detector has already visited. It would fail
    // if a visit from an earlier walk were taken for one on the current path.
    for (int walk = 0; walk < 2; ++walk) {
        PAnimationHierarchyDetectLoops loops;
        EXPECT_TRUE(root.accept(loops, nullptr)) << walk;
    }

    // A blender listing its own parent as a source.
    setSources(right, {&shared, &root});
    PAnimationHierarchyDetectLoops blenderLoop;
    // The walk gets through left and shared, then reaches root again by way of right while root is
    // still being visited. That makes it a loop, whereas shared had already been left when right
    // reached it.
    EXPECT_FALSE(root.accept(blenderLoop, nullptr));

    // A time-controller chain that leads back into itself.
    PTimeIntervalController interval;
    PTimeScaleOffsetController scaleOffset;
    interval.m_parent = &scaleOffset;
    scaleOffset.m_parent = &interval;
    PAnimationController clip;
    clip.m_timeController = &interval;
    PAnimationHierarchyDetectLoops chainLoop;
    // The same detector follows time controllers too: clip leads to interval, then scaleOffset,
    // then interval again, which is still on the path.
    EXPECT_FALSE(clip.accept(chainLoop, nullptr));
}

// The resulting order lets a consumer go through the list knowing that each source stands behind
// all the nodes that use it. Running it backwards therefore meets inputs before their users.
TEST(AnimationHierarchy, PopulatingListsEachSourceOnceAfterEveryNodeThatReachesIt)
{
    PTimeIntervalController interval;
    PTimeScaleOffsetController scaleOffset;
    interval.m_parent = &scaleOffset;
    PAnimationController timed;
    timed.m_timeController = &interval;
    PAnimationController a;
    PAnimationWeightedBlenderController withNull;
    setSources(withNull, {&a, nullptr});
    // S, shared by B and A, comes last when B lists it last, and moves behind A when B lists it first.
    PAnimationController s;
    PAnimationWeightedBlenderController aOverS;
    setSources(aOverS, {&s});
    PAnimationWeightedBlenderController sLast;
    setSources(sLast, {&aOverS, &s});
    PAnimationWeightedBlenderController sFirst;
    // Here s is placed right after the root at first. When aOverS reaches it again it must move to
    // the end, or it would stand before one of its users.
    setSources(sFirst, {&s, &aOverS});
    // F with its input C, met through B and again through A: both move behind A.
    PAnimationController c;
    PAnimationSlotFilter f;
    f.m_animDataSource = &c;
    PAnimationWeightedBlenderController aOverF;
    setSources(aOverF, {&f});
    PAnimationAdditiveBlenderController fThenA;
    // The first visit order is fThenA, f, c, aOverF. Meeting f again under aOverF has to move c
    // along with it, since moving f alone would leave c ahead of the filter that reads it.
    setSources(fThenA, {&f, &aOverF});

    struct Case {
        const char* what;
        PAnimationDataSource& root;
        std::vector<const PAnimationDataSource*> entries;
    };
    const Case cases[] = {
        {"a root whose only children are time controllers", timed, {&timed}},
        {"a null input", withNull, {&withNull, &a}},
        {"shared source listed last", sLast, {&sLast, &aOverS, &s}},
        {"shared source listed first", sFirst, {&sFirst, &aOverS, &s}},
        {"shared source with its own input", fThenA, {&fThenA, &aOverF, &f, &c}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        PAnimationHierarchyCountNodes count;
        ASSERT_TRUE(k.root.accept(count, nullptr));
        // The visit count is used as the size because it covers repeated visits. For fThenA it is
        // 6 (root, f, c, aOverF, f, c), although just 4 different sources end up placed.
        std::vector<PAnimationDataSourceListEntry> entries(count.getDataSourceCount());
        PAnimationHierarchyPopulateArrays populate(entries);
        EXPECT_TRUE(k.root.accept(populate, nullptr));
        std::vector<const PAnimationDataSource*> placed;
        // Only the first getPlacedCount() entries are read. With shared sources the array is
        // longer than the list, and the rest of it holds no result.
        for (uint32_t i = 0; i < populate.getPlacedCount(); ++i)
            placed.push_back(entries[i].m_dataSource);
        EXPECT_EQ(placed, k.entries);
    }

    // Entries too few for the walk stop it.
    std::vector<PAnimationDataSourceListEntry> entries(2);
    PAnimationHierarchyPopulateArrays populate(entries);
    // The root and its first input fill both entries, so the next source finds no room. The walk
    // returns false and the placed count stays at 2 rather than running past the array.
    EXPECT_FALSE(fThenA.accept(populate, nullptr));
    EXPECT_EQ(populate.getPlacedCount(), 2u);
}

TEST(TimeControllers, IntervalAndScaleOffsetTimes)
{
    struct Case {
        const char* what;
        float parentTime;
        float localRange;
        float expected;
    };
    // Parent base 1, local base 2.
    const Case intervals[] = {
        {"whole periods", 7.0f, 3.0f, 2.0f},       {"before the base", 0.5f, 3.0f, 4.5f},
        {"inside", 3.5f, 3.0f, 4.5f},              {"backwards", 2.0f, -3.0f, 1.0f},
        {"backwards before base", 0.5f, -3.0f, -0.5f},
    };
    for (const Case& c : intervals) {
        SCOPED_TRACE(c.what);
        FixedTime parent(c.parentTime);
        PTimeIntervalController interval;
        interval.m_parent = &parent;
        interval.m_parentBase = 1.0f;
        interval.m_localBase = 2.0f;
        interval.m_localRange = c.localRange;
        EXPECT_FLOAT_EQ(interval.getTime(), c.expected);
    }

    // Scale and offset over a chosen parent, then an interval over that.
    FixedTime three(3.0f);
    PTimeScaleOffsetController scaleOffset;
    scaleOffset.m_parent = &three;
    scaleOffset.m_scale = 2.0f;
    scaleOffset.m_offset = -1.0f;
    // The scale applies before the offset: 3 x 2 - 1 = 5.
    EXPECT_FLOAT_EQ(scaleOffset.getTime(), 5.0f);
    PTimeIntervalController loop;
    loop.m_parent = &scaleOffset;
    loop.m_localRange = 2.0f;
    // The interval reads the already scaled time, not that of three: 5 wrapped by a range of 2
    // leaves 1.
    EXPECT_FLOAT_EQ(loop.getTime(), 1.0f);

    // setScale keeps the current time and changes the rate from there.
    FixedTime ten(10.0f);
    PTimeScaleOffsetController speed;
    speed.m_parent = &ten;
    // The parent has to be attached first, because the new offset is worked out from the current
    // time. That time is 10, so the offset becomes 10 - 2 x 10 = -10. One parent second later the
    // result is 2 x 11 - 10 = 12.
    speed.setScale(2.0f);
    EXPECT_FLOAT_EQ(speed.m_offset, -10.0f);
    EXPECT_FLOAT_EQ(speed.getTime(), 10.0f);
    ten.m_time = 11.0f;
    EXPECT_FLOAT_EQ(speed.getTime(), 12.0f);
}

TEST(TimeControllers, ChainsWithoutAParentFollowTheAnimationClock)
{
    // The clock is static and shared by every test in the process, so its starting value is read
    // instead of assumed to be zero.
    const float start = PTimeController::getGlobalTime();
    // A negative step is refused and leaves the clock as it was, so time never runs backwards
    // through this call. A step of zero is accepted.
    EXPECT_EQ(PTimeController::advanceGlobalTime(-0.1f), PE_OUT_OF_RANGE);
    EXPECT_EQ(PTimeController::getGlobalTime(), start);
    EXPECT_EQ(PTimeController::advanceGlobalTime(0.0f), PE_OK);
    EXPECT_EQ(PTimeController::advanceGlobalTime(0.25f), PE_OK);
    const float now = PTimeController::getGlobalTime();
    EXPECT_EQ(now, start + 0.25f);

    PTimeController clock;
    EXPECT_EQ(clock.getTime(), now);
    PTimeScaleOffsetController scaleOffset;
    scaleOffset.m_scale = 2.0f;
    scaleOffset.m_offset = 1.0f;
    // Without a parent, scale and offset act on the global clock itself.
    EXPECT_FLOAT_EQ(scaleOffset.getTime(), 2.0f * now + 1.0f);

    // Reset, the clock starts again from zero as in a fresh process.
    PTimeController::resetGlobalTime();
    EXPECT_EQ(clock.getTime(), 0.0f);
    EXPECT_EQ(PTimeController::advanceGlobalTime(0.25f), PE_OK);
    EXPECT_EQ(clock.getTime(), 0.25f);
}

TEST(TimeControllers, CheckedTimeRefusesLoopingChainsAndEmptyIntervals)
{
    FixedTime parent(4.0f);
    PTimeIntervalController interval;
    PTimeScaleOffsetController scaleOffset;
    interval.m_parent = &scaleOffset;
    interval.m_localBase = 0.5f;
    scaleOffset.m_parent = &parent;

    float time = -1.0f;
    // The range hasn't been set yet and is still empty, so there is no period to wrap by. The
    // checked call reports that and leaves the caller's value untouched, which the -1 makes
    // visible.
    EXPECT_EQ(interval.getCheckedTime(time), PE_OUT_OF_RANGE);
    EXPECT_EQ(time, -1.0f);
    // Unchecked, an empty interval stays at its local base rather than giving no number.
    EXPECT_EQ(interval.getTime(), 0.5f);

    interval.m_localRange = 3.0f;
    EXPECT_EQ(interval.getCheckedTime(time), PE_OK);
    // scaleOffset passes on the parent's 4 unchanged, 4 wrapped by 3 leaves 1, and the local base
    // makes it 1.5.
    EXPECT_FLOAT_EQ(time, 1.5f);

    // Closes the loop and takes parent out of the chain. The interval now has a usable range, so
    // the refusals below can come only from the loop.
    scaleOffset.m_parent = &interval;
    time = -1.0f;
    EXPECT_EQ(interval.getCheckedTime(time), PE_INVALID_ARGUMENT);
    // Both controllers are asked, as the loop has to be found from whichever member the reading
    // starts at.
    EXPECT_EQ(scaleOffset.getCheckedTime(time), PE_INVALID_ARGUMENT);
    EXPECT_EQ(time, -1.0f);
}

TEST(AnimationHierarchy, ANetworkSavedAndLoadedKeepsItsLinksAndValues)
{
    std::string bytes;
    {
        // This cluster lives only inside the block and is gone before loading starts, so what is
        // checked below has to come from the saved bytes.
        PCluster cluster;
        auto* blender = createIn<PAnimationWeightedBlenderController>(cluster);
        auto* clip = createIn<PAnimationController>(cluster);
        auto* interval = createIn<PTimeIntervalController>(cluster);
        auto* scaleOffset = createIn<PTimeScaleOffsetController>(cluster);
        setSources(*blender, {clip, nullptr});
        ASSERT_EQ(blender->m_sourceWeights.resize(2), PE_OK);
        blender->m_sourceWeights[0] = 0.75f;
        clip->m_timeController = interval;
        interval->m_parent = scaleOffset;
        interval->m_parentBase = 1.0f;
        interval->m_localBase = 2.0f;
        interval->m_localRange = -3.0f;
        scaleOffset->m_scale = 0.5f;
        scaleOffset->m_offset = 4.0f;
        bytes = Plinth::Testing::saveToBytes(cluster);
    }
    PCluster cluster;
    ASSERT_EQ(loadCluster(bytes, cluster), PE_OK);
    ASSERT_EQ(objectsOf<PAnimationWeightedBlenderController>(cluster).size(), 1u);
    const auto* blender = objectsOf<PAnimationWeightedBlenderController>(cluster)[0];
    const auto* clip = objectsOf<PAnimationController>(cluster)[0];
    const auto* interval = objectsOf<PTimeIntervalController>(cluster)[0];
    const auto* scaleOffset = objectsOf<PTimeScaleOffsetController>(cluster)[0];
    ASSERT_EQ(blender->m_sources.getCount(), 2u);
    // Links are compared with the objects found in the loaded cluster, which shows that they were
    // rebuilt to point there.
    EXPECT_EQ(blender->m_sources[0], clip);
    // The null input survives as an entry of its own. Dropping it would shift later inputs away
    // from the weights stored at the same indices.
    EXPECT_EQ(blender->m_sources[1], nullptr);
    ASSERT_EQ(blender->m_sourceWeights.getCount(), 2u);
    EXPECT_EQ(blender->m_sourceWeights[0], 0.75f);
    EXPECT_EQ(clip->m_timeController, interval);
    EXPECT_EQ(interval->m_parent, scaleOffset);
    EXPECT_EQ(interval->m_parentBase, 1.0f);
    EXPECT_EQ(interval->m_localBase, 2.0f);
    EXPECT_EQ(interval->m_localRange, -3.0f);
    EXPECT_EQ(scaleOffset->m_parent, nullptr);
    EXPECT_EQ(scaleOffset->m_scale, 0.5f);
    EXPECT_EQ(scaleOffset->m_offset, 4.0f);
}

TEST(AnimationHierarchy, ASlotFilterKeepsItsDeferredLoadsThroughASaveAndLoadAndACopy)
{
    std::string bytes;
    {
        PCluster cluster;
        auto* filter = createIn<PAnimationSlotFilter>(cluster);
        ASSERT_EQ(filter->m_deferredLoad.resize(2), PE_OK);
        // The first entry has both a key type and a name, the second a key type alone, so the
        // missing name has to survive saving as well.
        filter->m_deferredLoad[0].m_keyType = &keyType(K::Rotation);
        ASSERT_EQ(filter->m_deferredLoad[0].m_nodeName.set("l_forearm"), PE_OK);
        filter->m_deferredLoad[1].m_keyType = &keyType(K::Scale);
        bytes = Plinth::Testing::saveToBytes(cluster);
    }
    PCluster cluster;
    ASSERT_EQ(loadCluster(bytes, cluster), PE_OK);
    ASSERT_EQ(objectsOf<PAnimationSlotFilter>(cluster).size(), 1u);
    const PAnimationSlotFilter& loaded = *objectsOf<PAnimationSlotFilter>(cluster)[0];
    ASSERT_EQ(loaded.m_deferredLoad.getCount(), 2u);
    // Key types are compared by address: loading must find the very object that keyType returns,
    // not make an equal one.
    EXPECT_EQ(loaded.m_deferredLoad[0].m_keyType, &keyType(K::Rotation));
    EXPECT_STREQ(loaded.m_deferredLoad[0].m_nodeName.getText(), "l_forearm");
    EXPECT_EQ(loaded.m_deferredLoad[1].m_keyType, &keyType(K::Scale));
    // A name that was never set comes back as null, not as an empty string, so code reading these
    // names has to allow for null.
    EXPECT_EQ(loaded.m_deferredLoad[1].m_nodeName.getText(), nullptr);

    // A copy owns its names, also those borrowed from the cluster.
    PAnimationSlotFilter copy;
    // Assigns to a filter that already exists, so this goes through the assignment operator;
    // writing it as an initialisation would test the copy constructor instead.
    copy = loaded;
    ASSERT_EQ(copy.m_deferredLoad.getCount(), 2u);
    // A different address with the same text shows that the name itself was copied and not just
    // the pointer to it.
    EXPECT_NE(copy.m_deferredLoad[0].m_nodeName.getText(), loaded.m_deferredLoad[0].m_nodeName.getText());
    EXPECT_STREQ(copy.m_deferredLoad[0].m_nodeName.getText(), "l_forearm");
    EXPECT_EQ(copy.m_deferredLoad[1].m_keyType, &keyType(K::Scale));
}
