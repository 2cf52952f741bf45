// Network instances: slot arrays given by binding, packets written and jobs run through the queue
// on both pools, chunked evaluation in a small scratch, the slot element pool's bound, the blend
// kernels, and the target blender writing nodes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/PAnimationChannelTargetBinds.h"
#include "engine/animation/PAnimationDataSources.h"
#include "engine/animation/PAnimationEventList.h"
#include "engine/animation/PAnimationNetworkInstance.h"
#include "engine/animation/PAnimationNetworkInstanceQueue.h"
#include "engine/animation/PTimeController.h"
#include "engine/core/threads/PThreadPoolImmediate.h"
#include "engine/core/threads/PThreadPoolWorkStealing.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/materials/PParameterBuffer.h"
#include "engine/scene/PNode.h"
#include "engine/testsupport/AnimationFixtures.h"
#include "engine/testsupport/FailingAllocations.h"

using namespace Plinth;
using namespace Plinth::PAnimation;
using namespace Plinth::PAnimation::Testing;
using Plinth::PScene::PNode;

namespace {

// Keeps the jobs of its open batch, for the test to run by hand, and refuses one more than
// `capacity`; a flush starts the batch (and forgets it: its jobs never run).
class HeldJobsPool : public PThreadPool {
public:
    // The capacity is the number of jobs one batch takes before addJob refuses. The default of 64
    // keeps refusals out of tests that are not about them.
    explicit HeldJobsPool(uint32_t capacity = 64) : PThreadPool(0, capacity) {}
    uint32_t workerThreadMain(WorkerRecord*) override { return 0; }
    PResult initialize() override { return PE_OK; }
    void terminate() override {}
    // With a capacity of 1 the first job is kept and the second gets PE_RESOURCE_UNAVAILABLE,
    // until a flush empties the batch. Callers have to cope with that answer.
    PResult addJob(PThreadPoolJob* job) override
    {
        if (m_jobs.size() == getBatchCapacity())
            return PE_RESOURCE_UNAVAILABLE;
        m_jobs.push_back(job);
        return PE_OK;
    }
    // Only adds: the batch stays open and m_flushes does not move.
    void addJobAndFlush(PThreadPoolJob* job) override { addJob(job); }
    void flush() override
    {
        ++m_flushes;
        m_waitsBeforeFlushes.push_back(m_waits);
        m_jobs.clear();
    }
    // Returns at once although the job may never have run, so waiting on this pool lets an
    // instance give back its job without any evaluation.
    void waitForJob(PThreadPoolJob*) override { ++m_waits; }

    std::vector<PThreadPoolJob*> m_jobs;
    uint32_t m_flushes = 0;
    uint32_t m_waits = 0;
    // For each flush, the number of waits made up to then. {0, 64} reads as a first flush before
    // any wait and a second one after 64 waits, which shows the order of the two kinds of call.
    std::vector<uint32_t> m_waitsBeforeFlushes;
};

// The node comes from the heap and adding it to the parent does not hand over its ownership: the
// callers here delete it themselves.
PNode* addNode(PNode& parent, const char* name)
{
    auto* node = new PNode;
    node->setName(name);
    parent.addChild(*node);
    return node;
}

// A node hierarchy that owns its nodes: a root and the named children.
struct Skeleton {
    explicit Skeleton(std::initializer_list<const char*> names)
    {
        root.setName("root");
        // The vector keeps the order of the names, so nodes[i] is the i-th name given, whatever
        // order the tree keeps its children in.
        for (const char* name : names)
            nodes.push_back(addNode(root, name));
    }
    // The destructor body runs before the members are destroyed, so the children are deleted while
    // their parent, root, still exists.
    ~Skeleton()
    {
        for (PNode* node : nodes)
            delete node;
    }
    // Views the matrix as sixteen consecutive floats, column after column, so the translation sits
    // at elements 12 to 14.
    const float* matrix(uint32_t node) const { return reinterpret_cast<const float*>(&nodes[node]->m_localMatrix); }

    PNode root;
    std::vector<PNode*> nodes;
};

// Column c occupies elements 4c to 4c + 3. Only the columns passed in are compared, so a caller
// has to give four to cover a whole matrix.
void expectColumns(const float* matrix, const std::vector<std::vector<float>>& columns)
{
    for (uint32_t c = 0; c < columns.size(); ++c) {
        for (uint32_t lane = 0; lane < 4; ++lane)
            EXPECT_NEAR(matrix[4 * c + lane], columns[c][lane], 1e-5f) << "column " << c << " lane " << lane;
    }
}

// The three bones at t = 0.5 as the target blender composes them: bone0 moved to (1, 2, 3); bone1 a
// normalised (0, 0, 0, -1), the identity, moved to (1, 1, 1) by its step channel; bone2 turned about
// x by the normalised (0.25, 0, 0, 0.875) and scaled by (1.5, 2, 2.5).
void expectThreeBonePose(const Skeleton& skeleton)
{
    // For a turn about x by a quaternion (x, 0, 0, w) that is not of unit length, the cosine is
    // (w² - x²) / (w² + x²) and the sine 2xw / (w² + x²). With x = 0.25 and w = 0.875 the squares
    // are 0.0625 and 0.765625, which gives 0.703125 and 0.4375 over 0.828125.
    const float cosine = 0.703125f / 0.828125f;
    const float sine = 0.4375f / 0.828125f;
    expectColumns(skeleton.matrix(0), {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 1}});
    expectColumns(skeleton.matrix(1), {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 1, 1, 1}});
    // The scale multiplies whole columns, so it acts before the turn: the y column carries the
    // factor 2 in both its entries and the z column 2.5.
    expectColumns(skeleton.matrix(2),
                  {{1.5f, 0, 0, 0}, {0, 2 * cosine, 2 * sine, 0}, {0, -2.5f * sine, 2.5f * cosine, 0}, {0, 0, 0, 1}});
}

// A clip controller of the set at a fixed time.
struct ClipSource {
    // The controller is given the address of the clock beside it, so a copied or moved ClipSource
    // would still refer to the clock of the original. Keep these objects where they were built.
    ClipSource(PAnimationSet* set, PAnimationClip* clip, float time)
    {
        // A scale of zero takes the running global time out of the result, leaving the offset as
        // the local time. The pose then does not depend on what other tests did to the global
        // clock.
        clock.m_scale = 0.0f;
        clock.m_offset = time;
        controller.m_animationSet = set;
        EXPECT_EQ(controller.setAnimationClip(clip), PE_OK);
        controller.setTimeController(&clock);
    }
    PTimeScaleOffsetController clock;
    PAnimationController controller;
};

// Half of each of two sources of the set.
void blendEvenly(PAnimationWeightedBlenderController& blender, PAnimationSet* set, PAnimationDataSource& a,
                 PAnimationDataSource& b)
{
    blender.m_animationSet = set;
    // The count comes first because the sources and weights below are set by index into it. The
    // assertions return from this helper only, so after a failure the calling test carries on.
    ASSERT_EQ(blender.setSourceCount(2), PE_OK);
    ASSERT_EQ(blender.setSource(0, &a), PE_OK);
    ASSERT_EQ(blender.setSource(1, &b), PE_OK);
    ASSERT_EQ(blender.setSourceWeight(0, 0.5f), PE_OK);
    ASSERT_EQ(blender.setSourceWeight(1, 0.5f), PE_OK);
}

class Network : public ::testing::Test {
protected:
    // Kept for the test that passes the same pool to setSlotBuffer again with a different element
    // count.
    PAnimationSlot* m_slotPool = nullptr;

    void SetUp() override
    {
        m_slotPool = prepareNetworkPools();
    }
};

// Binding flattens the tree of sources into a list whose entry 0 feeds the target. Entries are
// evaluated from last to first, so an input is ready before its reader runs, and a slot array can
// be used again once its reader is done.
TEST_F(Network, SlotArraysAreFewAndTheOutputIsSlotArrayZero)
{
    PCluster cluster;
    ThreeBoneSet fixture(cluster);
    ASSERT_EQ(fixture.set->compile(cluster), PE_OK);
    PAnimationSet* set = fixture.set;
    ClipSource a(set, fixture.clip, 0), b(set, fixture.clip, 0);
    PAnimationSlotFilter filterX, filterY;
    PAnimationWeightedBlenderController blender;
    PAnimationEventController events;
    for (PAnimationDataSource* source : std::initializer_list<PAnimationDataSource*>{&filterX, &filterY, &blender, &events})
        source->m_animationSet = set;
    PAnimationTargetBlenderController target;
    target.m_animationSet = set;

    struct Case {
        const char* name;
        // Run just before each bind, because the cases share the same sources: each one rewires
        // what the case before it left.
        std::function<void()> wire;
        uint32_t slotArrays;
        // Each source with the slot array it writes and those it reads.
        std::vector<std::pair<const PAnimationDataSource*, std::vector<uint32_t>>> entries;
    };
    const Case cases[] = {
        {"a chain of three",
         [&] {
             // Evaluated backwards, the clip writes array 0, filterY reads 0 and writes 1, and
             // filterX reads 1 and writes 0. Two arrays alternate, and the result lands in array
             // 0.
             filterX.m_animDataSource = &filterY;
             filterY.m_animDataSource = &a.controller;
             target.m_animDataSource = &filterX;
         },
         2,
         {{&filterX, {0, 1}}, {&filterY, {1, 0}}, {&a.controller, {0}}}},
        {"a blender over two clips",
         [&] {
             // Both inputs must still hold their values when the blender writes, so the two clips
             // need an array each beside the output. Here nothing can be reused.
             ASSERT_EQ(blender.setSourceCount(2), PE_OK);
             ASSERT_EQ(blender.setSource(0, &a.controller), PE_OK);
             ASSERT_EQ(blender.setSource(1, &b.controller), PE_OK);
             target.m_animDataSource = &blender;
         },
         3,
         {{&blender, {0, 2, 1}}, {&a.controller, {2}}, {&b.controller, {1}}}},
        {"a blender over a filtered clip, a clip and an event controller",
         [&] {
             // Array 3 serves twice. The clip under filterX writes it and filterX turns it into
             // array 1; only then may the second clip write 3. The blender at last reads 1, 3 and
             // 2. Evaluating the second clip before filterX would overwrite the filter's input.
             ASSERT_EQ(blender.setSourceCount(3), PE_OK);
             filterX.m_animDataSource = &a.controller;
             ASSERT_EQ(blender.setSource(0, &filterX), PE_OK);
             ASSERT_EQ(blender.setSource(1, &b.controller), PE_OK);
             ASSERT_EQ(blender.setSource(2, &events), PE_OK);
             target.m_animDataSource = &blender;
         },
         4,
         {{&blender, {0, 1, 3, 2}}, {&filterX, {1, 3}}, {&a.controller, {3}}, {&b.controller, {3}}, {&events, {2}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.wire();
        PAnimationNetworkInstance instance;
        // No binds are passed, as only the layout matters here and no target is written.
        ASSERT_EQ(instance.bindTargetBlenderController(&target, nullptr, 0), PE_OK);
        EXPECT_EQ(instance.getSlotArrayCount(), c.slotArrays);
        // The three-bone set compiles to five slots, and each slot array holds all of them: two
        // arrays need 10 elements, four need 20.
        EXPECT_EQ(instance.m_slotArrayElementsRequired, c.slotArrays * 5);
        ASSERT_EQ(instance.m_animationDataSources.getCount(), c.entries.size());
        // Only the first position is fixed by the test. The other entries are found by their
        // source, so their order in the list may change without failing here.
        EXPECT_EQ(instance.m_animationDataSources[0].m_dataSource, c.entries[0].first);
        for (const auto& [source, arrays] : c.entries) {
            const PAnimationDataSourceListEntry* entry = nullptr;
            for (uint32_t e = 0; e < instance.m_animationDataSources.getCount(); ++e) {
                if (instance.m_animationDataSources[e].m_dataSource == source)
                    entry = &instance.m_animationDataSources[e];
            }
            ASSERT_NE(entry, nullptr);
            // The array written goes first and those read follow, the same layout as the lists in
            // the cases.
            std::vector<uint32_t> actual{entry->m_destSlotArray};
            actual.insert(actual.end(), entry->m_inputIndex, entry->m_inputIndex + entry->m_inputCount);
            EXPECT_EQ(actual, arrays);
        }
        // The packet lists the entries from the last to entry 0.
        ASSERT_NE(instance.getEvaluationPacket(), nullptr);
        EXPECT_EQ(instance.getEvaluationPacket()->m_recordCount, c.entries.size());
        // Entry 0 is the last record, so the final record is the one that writes the output into
        // slot array 0.
        EXPECT_EQ(instance.getEvaluationRecords()[c.entries.size() - 1].m_destSlotArray, 0u);
    }
}

// An entry holds 32 inputs: a blender reading 33 is refused, whatever its sources.
TEST_F(Network, ASourceWithMoreInputsThanAnEntryHoldsIsRefused)
{
    PCluster cluster;
    ThreeBoneSet fixture(cluster);
    ASSERT_EQ(fixture.set->compile(cluster), PE_OK);
    ClipSource clip(fixture.set, fixture.clip, 0);
    PAnimationWeightedBlenderController blender;
    blender.m_animationSet = fixture.set;
    PAnimationTargetBlenderController target;
    target.m_animationSet = fixture.set;
    target.m_animDataSource = &blender;
    // Testing 32 as well as 33 shows that the limit itself is still accepted.
    for (const uint32_t inputs : {32u, 33u}) {
        SCOPED_TRACE(inputs);
        ASSERT_EQ(blender.setSourceCount(inputs), PE_OK);
        // The same controller fills every input, which is allowed: the limit counts inputs, not
        // different sources.
        for (uint32_t i = 0; i < inputs; ++i)
            ASSERT_EQ(blender.setSource(i, &clip.controller), PE_OK);
        PAnimationNetworkInstance instance;
        EXPECT_EQ(instance.bindTargetBlenderController(&target, nullptr, 0),
                  inputs == 32 ? PE_OK : PE_INVALID_ARGUMENT);
    }
}

// One target blender over one clip controller on the three bones, bound to a skeleton's nodes.
struct ThreeBoneNetwork {
    explicit ThreeBoneNetwork(PCluster& cluster)
        : fixture(cluster, getClassDescriptorFor<PNode>()), skeleton({"bone0", "bone1", "bone2"}), bind(&skeleton.root)
    {
        EXPECT_EQ(fixture.set->compile(cluster), PE_OK);
        // Built only after the compile, from the finished set. The time 0.5 is the one that
        // expectThreeBonePose describes.
        source = std::make_unique<ClipSource>(fixture.set, fixture.clip, 0.5f);
        target.m_animationSet = fixture.set;
        EXPECT_EQ(target.setAnimDataSource(&source->controller), PE_OK);
        PAnimationChannelTargetBind* binds[] = {&bind};
        EXPECT_EQ(instance.bindTargetBlenderController(&target, binds, 1), PE_OK);
    }

    ThreeBoneSet fixture;
    Skeleton skeleton;
    PAnimationChannelTargetBindScene bind;
    std::unique_ptr<ClipSource> source;
    PAnimationTargetBlenderController target;
    // Declared last and so destroyed first, while the target blender, the source and the nodes it
    // was bound to still exist.
    PAnimationNetworkInstance instance;
};

// Both pools have to give the same pose. Each pass builds a new skeleton, so the second cannot
// succeed on nodes the first has written.
TEST_F(Network, AClipPushedThroughTheQueueWritesTheNodesOnEitherPool)
{
    PThreadPoolImmediate immediate;
    PThreadPoolWorkStealing workers(3, 64);
    for (PThreadPool* pool : std::initializer_list<PThreadPool*>{&immediate, &workers}) {
        SCOPED_TRACE(pool == &immediate ? "immediate" : "work-stealing");
        ASSERT_EQ(pool->initialize(), PE_OK);
        PCluster cluster;
        ThreeBoneNetwork network(cluster);
        // The queue works in an array supplied by its caller, which therefore has to live as long
        // as the queue.
        PAnimationNetworkInstance* storage[128];
        PAnimationNetworkInstanceQueue queue(storage, 128, *pool);
        ASSERT_EQ(queue.push(&network.instance), PE_OK);
        // The nodes may be read only after this: on the work-stealing pool the job can still be
        // running on another thread. It also makes the instance give up its job and its preprocess
        // block, as checked below.
        queue.finish();
        expectThreeBonePose(network.skeleton);
        EXPECT_EQ(network.instance.getJob(), nullptr);
        EXPECT_EQ(network.instance.getEvaluationPacket()->m_preprocessBlock, nullptr);
        pool->terminate();
    }
}

TEST_F(Network, AScratchOfOneSlotPerChunkGivesTheSameResult)
{
    PCluster cluster;
    ThreeBoneNetwork network(cluster);
    // Two copies of the clip blended half and half are the clip itself, through three slot arrays.
    ClipSource second(network.fixture.set, network.fixture.clip, 0.5f);
    PAnimationWeightedBlenderController blender;
    blendEvenly(blender, network.fixture.set, network.source->controller, second.controller);
    ASSERT_EQ(network.target.setAnimDataSource(&blender), PE_OK);
    // Changing the source of the target does not alter an instance already bound, so it is bound
    // again. Passing no binds keeps the node targets found by the first bind; without them the
    // pose check at the end would meet untouched nodes.
    ASSERT_EQ(network.instance.bindTargetBlenderController(&network.target, nullptr, 0), PE_OK);
    ASSERT_EQ(network.instance.getSlotArrayCount(), 3u);

    // The input list (two addresses, rounded to 16), slot array 0 whole, one slot of each other.
    const uint32_t tight = 16 + 5 * 32 + 2 * 32;
    alignas(16) static uint8_t scratch[tight];
    HeldJobsPool pool;
    // The pool only holds the job, so the test can evaluate the prepared instance itself with a
    // scratch of its own choosing.
    ASSERT_EQ(network.instance.submitJob(pool), PE_OK);
    ASSERT_EQ(pool.m_jobs.size(), 1u);
    // One byte short is refused before anything is written, as the identity matrix of bone0 on the
    // next line shows. The same submission can then still be evaluated with enough room.
    EXPECT_EQ(network.instance.evaluate(scratch, tight - 1), PE_INSUFFICIENT_DATA);
    expectColumns(network.skeleton.matrix(0), {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
    EXPECT_EQ(network.instance.evaluate(scratch, tight), PE_OK);
    expectThreeBonePose(network.skeleton);
    // Still needed after evaluating by hand, because the wait is what releases the job.
    EXPECT_EQ(network.instance.waitForJob(), PE_OK);
    EXPECT_EQ(network.instance.getJob(), nullptr);
}

TEST_F(Network, APassThroughBlenderKeepsThePoseAndListsWhereItsSlotsGo)
{
    PCluster cluster;
    ThreeBoneNetwork network(cluster);
    PAnimationSpuTargetBlenderController passThrough;
    passThrough.m_animationSet = network.fixture.set;
    ASSERT_EQ(passThrough.setAnimDataSource(&network.source->controller), PE_OK);
    ASSERT_EQ(network.target.setAnimDataSource(&passThrough), PE_OK);
    ASSERT_EQ(network.instance.bindTargetBlenderController(&network.target, nullptr, 0), PE_OK);
    HeldJobsPool pool;
    ASSERT_EQ(network.instance.submitJob(pool), PE_OK);
    // Its table: the three transform key data types, then each slot's node matrix.
    const PAnimationEvaluationRecord& record = network.instance.getEvaluationRecords()[1];
    ASSERT_NE(record.m_packet, nullptr);
    // The pointer table begins 16 bytes into the record's packet.
    const auto* table = reinterpret_cast<const void* const*>(static_cast<const uint8_t*>(record.m_packet) + 16);
    EXPECT_EQ(table[0], &keyType(K::Rotation));
    EXPECT_EQ(table[2], &keyType(K::Translation));
    const PAnimationSet& set = *network.fixture.set;
    for (uint32_t slot = 0; slot < 5; ++slot) {
        // Slots follow the order of the compiled set, not of the bones, so the bone is looked up
        // for each slot. A bone with two channels appears twice: bone1 has a rotation and a
        // translation, and both slots list the same matrix.
        const uint32_t bone = set.m_slotArrayIndices[slot].m_targetIndex;
        EXPECT_EQ(table[3 + slot], &network.skeleton.nodes[bone]->m_localMatrix) << slot;
    }
    // The three key data types and five matrices fill elements 0 to 7, and a null ends the table.
    EXPECT_EQ(table[8], nullptr);
    alignas(16) static uint8_t scratch[4096];
    ASSERT_EQ(network.instance.evaluate(scratch, sizeof(scratch)), PE_OK);
    expectThreeBonePose(network.skeleton);
    ASSERT_EQ(network.instance.waitForJob(), PE_OK);
}

TEST_F(Network, ABindThatRunsOutOfMemoryLeavesNothingToSubmit)
{
    PCluster cluster;
    ThreeBoneNetwork network(cluster);
    ClipSource second(network.fixture.set, network.fixture.clip, 0.5f);
    PAnimationWeightedBlenderController blender;
    blendEvenly(blender, network.fixture.set, network.source->controller, second.controller);
    ASSERT_EQ(network.target.setAnimDataSource(&blender), PE_OK);
    HeldJobsPool pool;
    // Every allocation of the bind in turn fails, until none has to.
    for (int32_t allowed = 0;; ++allowed) {
        SCOPED_TRACE(allowed);
        PResult result;
        int32_t refused;
        {
            // The scope ends before the checks, so allocation works again by the time they run.
            Plinth::Testing::FailingAllocations failing(allowed);
            result = network.instance.bindTargetBlenderController(&network.target, nullptr, 0);
            refused = failing.getRefused();
        }
        if (refused == 0) {
            ASSERT_EQ(result, PE_OK);
            break;
        }
        ASSERT_EQ(result, PE_OUT_OF_MEMORY);
        // The instance was already bound when the fixture was built, so this also shows that a
        // failed bind drops the earlier packet instead of leaving it to be submitted with stale
        // contents.
        EXPECT_EQ(network.instance.getEvaluationPacket(), nullptr);
        // Submitting an instance without a packet counts as success and simply adds no job.
        EXPECT_EQ(network.instance.submitJob(pool), PE_OK);
        EXPECT_TRUE(pool.m_jobs.empty());
    }
    ASSERT_EQ(network.instance.submitJob(pool), PE_OK);
    alignas(16) static uint8_t scratch[4096];
    ASSERT_EQ(network.instance.evaluate(scratch, sizeof(scratch)), PE_OK);
    // The same instance binds and evaluates correctly after all the failed rounds, with the node
    // targets from its first bind still in place.
    expectThreeBonePose(network.skeleton);
    ASSERT_EQ(network.instance.waitForJob(), PE_OK);
}

// Forty translation targets, each a constant channel: a network of 3 slot arrays of 40 slots.
TEST_F(Network, TheSlotElementPoolBoundsWhatMayBeSubmitted)
{
    PCluster cluster;
    PAnimationClip* clip = createIn<PAnimationClip>(cluster);
    ASSERT_EQ(clip->setAnimationConstantChannelCount(40), PE_OK);
    std::vector<std::string> names;
    // The names n0 to n39 are all different, so each channel gets a slot of its own instead of
    // sharing one.
    for (uint32_t i = 0; i < 40; ++i) {
        PAnimationConstantChannel& channel = clip->m_constantChannels[i];
        ASSERT_EQ(channel.setSceneTarget(&getClassDescriptorFor<PNode>(), ("n" + std::to_string(i)).c_str()), PE_OK);
        channel.m_keyType = &keyType(K::Translation);
    }
    PAnimationSet* set = createIn<PAnimationSet>(cluster);
    ASSERT_EQ(set->appendAnimation(clip), PE_OK);
    ASSERT_EQ(set->compile(cluster), PE_OK);
    ClipSource a(set, clip, 0), b(set, clip, 0);
    PAnimationWeightedBlenderController blender;
    blendEvenly(blender, set, a.controller, b.controller);
    PAnimationTargetBlenderController target;
    target.m_animationSet = set;
    ASSERT_EQ(target.setAnimDataSource(&blender), PE_OK);
    PAnimationNetworkInstance instance;
    ASSERT_EQ(instance.bindTargetBlenderController(&target, nullptr, 0), PE_OK);
    ASSERT_EQ(instance.m_slotArrayElementsRequired, 120u);

    HeldJobsPool pool;
    PAnimationNetworkInstance* storage[128];
    PAnimationNetworkInstanceQueue queue(storage, 128, pool);
    // 100 elements are fewer than the 120 needed, so the submission fails before a job reaches the
    // pool. The direct call reports PE_INSUFFICIENT_DATA, whereas the queue answers
    // PE_OUT_OF_MEMORY for the same shortage and does not keep the instance.
    ASSERT_EQ(PAnimationNetworkInstance::setSlotBuffer(m_slotPool, 100), PE_OK);
    EXPECT_EQ(instance.submitJob(pool), PE_INSUFFICIENT_DATA);
    EXPECT_EQ(queue.push(&instance), PE_OUT_OF_MEMORY);
    EXPECT_EQ(queue.getPendingCount(), 0u);
    EXPECT_TRUE(pool.m_jobs.empty());

    // Exactly the required number is enough, so the bound is inclusive.
    ASSERT_EQ(PAnimationNetworkInstance::setSlotBuffer(m_slotPool, 120), PE_OK);
    EXPECT_EQ(queue.push(&instance), PE_OK);
    ASSERT_EQ(pool.m_jobs.size(), 1u);
    alignas(16) static uint8_t scratch[4096];
    // Has to come before finish, whose flush makes this pool forget its jobs without running them.
    pool.m_jobs[0]->execute(scratch, sizeof(scratch), 0);
    queue.finish();
    EXPECT_EQ(instance.getJob(), nullptr);
}

// The storage holds 128 instances, so a half is 64. The queue fills one half while the other is in
// flight, and waits for the earlier half before it starts the next.
TEST_F(Network, TheQueueStartsHalfItsEntriesAtATimeAndFinishesEveryJob)
{
    PCluster cluster;
    ThreeBoneNetwork network(cluster);
    std::vector<PAnimationNetworkInstance> instances(65);
    for (PAnimationNetworkInstance& instance : instances)
        ASSERT_EQ(instance.bindTargetBlenderController(&network.target, nullptr, 0), PE_OK);
    // Far more room than 65 jobs need, so the flushes counted below come from the queue's own
    // halves and not from a full batch.
    HeldJobsPool pool(2048);
    PAnimationNetworkInstance* storage[128];
    PAnimationNetworkInstanceQueue queue(storage, 128, pool);
    for (uint32_t i = 0; i < 64; ++i)
        ASSERT_EQ(queue.push(&instances[i]), PE_OK);
    EXPECT_EQ(pool.m_flushes, 0u);
    // The 65th push starts the first 64 before it submits.
    ASSERT_EQ(queue.push(&instances[64]), PE_OK);
    EXPECT_EQ(pool.m_flushes, 1u);
    EXPECT_EQ(queue.getInFlightCount(), 64u);
    EXPECT_EQ(queue.getPendingCount(), 1u);
    // Waits for the 64 instances in flight, starts the single pending one and waits for that too.
    queue.finish();
    EXPECT_EQ(pool.m_flushes, 2u);
    // The second half starts only once every job of the first was waited for.
    EXPECT_EQ(pool.m_waitsBeforeFlushes, (std::vector<uint32_t>{0, 64}));
    for (const PAnimationNetworkInstance& instance : instances) {
        EXPECT_EQ(instance.getJob(), nullptr);
        EXPECT_EQ(instance.getEvaluationPacket()->m_preprocessBlock, nullptr);
    }
}

// A batch of one job makes the second push fail at first. Starting the batch frees the place, so
// the queue can relieve the shortage by itself and the caller sees only success.
TEST_F(Network, AFullBatchCyclesThePushAndAShortageNoCycleRelievesIsRefused)
{
    PCluster cluster;
    ThreeBoneNetwork first(cluster);
    ThreeBoneNetwork second(cluster);
    HeldJobsPool pool(1);
    PAnimationNetworkInstance* storage[128];
    PAnimationNetworkInstanceQueue queue(storage, 128, pool);
    ASSERT_EQ(queue.push(&first.instance), PE_OK);
    // The batch is full: the push starts it and submits again.
    ASSERT_EQ(queue.push(&second.instance), PE_OK);
    EXPECT_EQ(pool.m_flushes, 1u);
    EXPECT_EQ(queue.getInFlightCount(), 1u);
    EXPECT_EQ(queue.getPendingCount(), 1u);
    queue.finish();
    EXPECT_EQ(first.instance.getJob(), nullptr);
    EXPECT_EQ(second.instance.getJob(), nullptr);

    // With nothing queued a refusal cannot be relieved: the push answers at once.
    pool.m_jobs.push_back(nullptr);
    // The null entry takes the only place in the batch, which the last finish had emptied. The
    // pool's refusal comes out as PE_OUT_OF_MEMORY, and the instance must have given back both the
    // job and the preprocess block it had already drawn.
    EXPECT_EQ(first.instance.submitJob(pool), PE_OUT_OF_MEMORY);
    EXPECT_EQ(first.instance.getJob(), nullptr);
    EXPECT_EQ(first.instance.getEvaluationPacket()->m_preprocessBlock, nullptr);
    // The queue is empty, so starting or waiting would free nothing and trying again could not
    // help. The filler entry stays because no flush happens.
    EXPECT_EQ(queue.push(&first.instance), PE_OUT_OF_MEMORY);
}

// Constant rotations about z, one clip per angle, on one joint.
struct RotationClips {
    RotationClips(PCluster& cluster, std::initializer_list<float> degrees)
    {
        set = createIn<PAnimationSet>(cluster);
        // Every clip targets the same joint with the same key type, so they share one slot and can
        // be blended with each other. The compile follows once all clips are appended.
        for (float angle : degrees) {
            PAnimationClip* clip = createIn<PAnimationClip>(cluster);
            EXPECT_EQ(clip->setAnimationConstantChannelCount(1), PE_OK);
            PAnimationConstantChannel& channel = clip->m_constantChannels[0];
            EXPECT_EQ(channel.setSceneTarget(&getClassDescriptorFor<PNode>(), "joint"), PE_OK);
            channel.m_keyType = &keyType(K::Rotation);
            channel.m_interp = int32_t(Mode::Quaternion);
            // The quaternion of a turn about z takes half the angle in radians, hence 360 where a
            // whole angle would have 180. For 90 degrees this is π/4, giving (0, 0, 0.7071,
            // 0.7071).
            const float half = angle * float(M_PI) / 360.0f;
            const float value[4] = {0, 0, std::sin(half), std::cos(half)};
            std::copy_n(value, 4, channel.m_value);
            EXPECT_EQ(set->appendAnimation(clip), PE_OK);
            clips.push_back(clip);
        }
        EXPECT_EQ(set->compile(cluster), PE_OK);
    }
    PAnimationSet* set;
    std::vector<PAnimationClip*> clips;
};

TEST_F(Network, AnEvenBlendOfNoTurnAndAQuarterTurnIsAnEighthTurn)
{
    PCluster cluster;
    RotationClips rotations(cluster, {0.0f, 90.0f});
    ClipSource still(rotations.set, rotations.clips[0], 0), turned(rotations.set, rotations.clips[1], 0);
    PAnimationWeightedBlenderController blender;
    blendEvenly(blender, rotations.set, still.controller, turned.controller);
    PAnimationTargetBlenderController target;
    target.m_animationSet = rotations.set;
    ASSERT_EQ(target.setAnimDataSource(&blender), PE_OK);
    Skeleton skeleton({"joint"});
    PAnimationChannelTargetBindScene bind(&skeleton.root);
    PAnimationChannelTargetBind* binds[] = {&bind};
    PAnimationNetworkInstance instance;
    ASSERT_EQ(instance.bindTargetBlenderController(&target, binds, 1), PE_OK);

    PThreadPoolImmediate pool;
    ASSERT_EQ(pool.initialize(), PE_OK);
    ASSERT_EQ(instance.submitJob(pool), PE_OK);
    ASSERT_EQ(instance.waitForJob(), PE_OK);
    // The halfway turn is 45 degrees, whose sine and cosine are both √0.5. Averaging the two
    // matrices instead would give a first column of (0.5, 0.5, 0), so the check tells a blend of
    // rotations from a blend of matrix elements.
    const float c = std::sqrt(0.5f);
    expectColumns(skeleton.matrix(0), {{c, c, 0, 0}, {-c, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
}

// One clip drives two kinds of target through one instance. The channel named "knee" is resolved
// against the mesh's matrix names, and the channel for "Tint" against the material's parameter
// buffer.
TEST_F(Network, AClipDrivesAMeshInstancesJointAndAMaterialsShaderParameter)
{
    PGeometry::PMesh mesh;
    ASSERT_EQ(mesh.m_defaultPose.resize(2), PE_OK);
    mesh.m_defaultPose[0] = mesh.m_defaultPose[1] = PMatrix4(Vectormath::Scalar::Aos::Matrix4::identity());
    ASSERT_EQ(mesh.m_matrixNames.resize(2), PE_OK);
    ASSERT_EQ(mesh.m_matrixNames[0].set("hip"), PE_OK);
    ASSERT_EQ(mesh.m_matrixNames[1].set("knee"), PE_OK);
    PRendering::PMeshInstance meshInstance(mesh);
    // Copied before the run to prove later that a joint without a channel is left alone.
    const PMatrix4 hipBefore = meshInstance.m_currentPose[0];

    PCluster cluster;
    PRendering::PEffectVariant variant{nullptr};
    PRendering::PShaderParameterDefinition tint;
    ASSERT_EQ(tint.m_name.set("Tint"), PE_OK);
    tint.m_dataType = 3;
    // The parameter data lies behind the buffer object itself, at the next multiple of 16: a size
    // of 40 would give an offset of 48, and a size of 48 stays 48.
    const uint16_t offset = uint16_t((getClassDescriptorFor<PRendering::PParameterBuffer>().getSize() + 15) & ~15u);
    tint.m_bufferLoc.m_offset = offset;
    tint.m_bufferLoc.m_size = 16;
    ASSERT_EQ(variant.m_tweakableShaderParameterDefinitions.append(tint), PE_OK);
    // Has to cover the offset and the 16 bytes of the parameter, and must be set before the buffer
    // is created from the variant.
    variant.m_tweakableParameterBufferSize = uint16_t(offset + 16);
    PRendering::PParameterBuffer* buffer = PRendering::createParameterBuffer(variant, cluster);
    ASSERT_NE(buffer, nullptr);
    PRendering::PMaterial material(&variant, buffer);

    PAnimationClip* clip = createIn<PAnimationClip>(cluster);
    ASSERT_EQ(clip->setAnimationConstantChannelCount(2), PE_OK);
    PAnimationConstantChannel* channels = clip->m_constantChannels.getElements();
    ASSERT_EQ(channels[0].setSceneTarget(&getClassDescriptorFor<PNode>(), "knee"), PE_OK);
    channels[0].m_keyType = &keyType(K::Translation);
    std::copy_n(std::initializer_list<float>{4, 5, 6, 0}.begin(), 4, channels[0].m_value);
    ASSERT_EQ(channels[1].setShaderParameterTarget(&material, "Tint", 0), PE_OK);
    channels[1].m_keyType = &keyType(K::ShaderParameterF4);
    std::copy_n(std::initializer_list<float>{0.25f, 0.5f, 0.75f, 1}.begin(), 4, channels[1].m_value);
    PAnimationSet* set = createIn<PAnimationSet>(cluster);
    ASSERT_EQ(set->appendAnimation(clip), PE_OK);
    ASSERT_EQ(set->compile(cluster), PE_OK);

    ClipSource source(set, clip, 0);
    PAnimationTargetBlenderController target;
    target.m_animationSet = set;
    ASSERT_EQ(target.setAnimDataSource(&source.controller), PE_OK);
    PAnimationChannelTargetBindSceneToMeshInstance joints(&meshInstance);
    PAnimationChannelTargetBindShaderParameter parameters;
    // Both binds are applied to the same list of targets, each filling the records of its own
    // kind, so an instance with mixed targets needs both of them.
    PAnimationChannelTargetBind* binds[] = {&joints, &parameters};
    PAnimationNetworkInstance instance;
    ASSERT_EQ(instance.bindTargetBlenderController(&target, binds, 2), PE_OK);
    PThreadPoolImmediate pool;
    ASSERT_EQ(pool.initialize(), PE_OK);
    ASSERT_EQ(instance.submitJob(pool), PE_OK);
    ASSERT_EQ(instance.waitForJob(), PE_OK);

    // The matrix name "knee" has index 1, so that is the pose matrix to change, and only in its
    // translation column.
    expectColumns(reinterpret_cast<const float*>(&meshInstance.m_currentPose[1]),
                  {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {4, 5, 6, 1}});
    EXPECT_EQ(std::memcmp(&meshInstance.m_currentPose[0], &hipBefore, sizeof(PMatrix4)), 0);
    const auto* value = static_cast<const float*>(buffer->getShaderParameterData(tint));
    ASSERT_NE(value, nullptr);
    // Compared without a tolerance: these values are exact in binary floating point and a single
    // source passes them on without blending.
    EXPECT_EQ(std::vector<float>(value, value + 4), (std::vector<float>{0.25f, 0.5f, 0.75f, 1}));
}

// Records the events it hears, by identifier.
class ListeningInstance : public PAnimationNetworkInstance {
public:
    // Keeps the order in which the events arrive, which is part of what the test compares. The
    // list grows until the test clears it.
    void onAnimationEvent(const PAnimationEvent* event, float, float) override { heard.push_back(event->m_id); }
    std::vector<uint32_t> heard;
};

TEST_F(Network, EventsFireInOrderFrameAfterFrameAndAcrossTheLoop)
{
    PCluster cluster;
    RotationClips rotations(cluster, {0.0f});
    // A two-second loop with events at 0.25 and 1.75, under a blender input of weight 0.
    PAnimationEventList list;
    // The later event is added first, so the order of firing cannot come from the order of adding.
    ASSERT_EQ(list.addEvent(PAnimationEvent(1.75f, 2)), PE_OK);
    ASSERT_EQ(list.addEvent(PAnimationEvent(0.25f, 1)), PE_OK);
    PTimeScaleOffsetController clock;
    // The global time is shared with other tests and may already have advanced. Subtracting it
    // makes the local time start at zero.
    clock.m_offset = -PTimeController::getGlobalTime();
    PTimeIntervalController loop;
    loop.m_parent = &clock;
    loop.m_localRange = 2.0f;
    PAnimationEventController events;
    events.m_animationSet = rotations.set;
    events.m_animationEventList = &list;
    events.m_timeController = &loop;
    ClipSource pose(rotations.set, rotations.clips[0], 0);
    PAnimationWeightedBlenderController blender;
    blendEvenly(blender, rotations.set, pose.controller, events);
    // Replaces the even weight set just above. An input that adds nothing to the pose must still
    // have its events fired.
    ASSERT_EQ(blender.setSourceWeight(1, 0.0f), PE_OK);
    PAnimationTargetBlenderController target;
    target.m_animationSet = rotations.set;
    ASSERT_EQ(target.setAnimDataSource(&blender), PE_OK);
    ListeningInstance instance;
    ASSERT_EQ(instance.bindTargetBlenderController(&target, nullptr, 0), PE_OK);

    PThreadPoolImmediate pool;
    ASSERT_EQ(pool.initialize(), PE_OK);
    PAnimationNetworkInstance* storage[8];
    // Each frame should hear the events passed since the frame before. The first goes from 0 to
    // 0.5 and hears event 1 at 0.25; the fourth goes from 1.5 over the end of the loop and hears
    // event 2 at 1.75; the fifth hears event 1 again.
    std::vector<std::vector<uint32_t>> perFrame;
    for (uint32_t frame = 0; frame < 6; ++frame) {
        // The time moves before the push, so the first frame already covers half a second.
        ASSERT_EQ(PTimeController::advanceGlobalTime(0.5f), PE_OK);
        PAnimationNetworkInstanceQueue queue(storage, 8, pool);
        ASSERT_EQ(queue.push(&instance), PE_OK);
        queue.finish();
        perFrame.push_back(instance.heard);
        // Cleared after the copy, or each frame would repeat the events of the earlier ones.
        instance.heard.clear();
    }
    // Local times 0.5, 1.0, 1.5, 0.0 (wrapped), 0.5, 1.0.
    EXPECT_EQ(perFrame, (std::vector<std::vector<uint32_t>>{{1}, {}, {}, {2}, {1}, {}}));
}

TEST(SceneBind, NamesUpToAHashPickTheFirstNodeInPreOrderUnderTheRoot)
{
    // root { a { b, x }, b }, and a sibling of the root named c.
    PNode parent;
    PNode* root = addNode(parent, "root");
    PNode* c = addNode(parent, "c");
    PNode* a = addNode(*root, "a");
    // Children are kept newest first: b is added last so that it is a's first child.
    PNode* x = addNode(*a, "x");
    PNode* b = addNode(*a, "b");
    // A second node named b, directly under the root. Taking it and a out and adding a last puts a
    // first among the children, so a walk in pre-order meets a's child b before this one.
    PNode* laterB = addNode(*root, "b");
    root->removeChild(*laterB);
    root->removeChild(*a);
    root->addChild(*laterB);
    root->addChild(*a);
    // In turn: a name cut at the hash, a plain match, a repeat, a name with nothing before its
    // hash, a node outside the root, a record already filled, and a name no node has. Only the
    // first two get a node; the repeated "b" stays unbound and does not fall to the other b.
    const char* names[] = {"a#left", "b", "b", "#a", "c", "x", "missing"};
    std::vector<PAnimationChannelTarget> targets(std::size(names));
    for (uint32_t t = 0; t < targets.size(); ++t)
        ASSERT_EQ(targets[t].setSceneTarget(&getClassDescriptorFor<PNode>(), names[t]), PE_OK);
    std::vector<PAnimationNetworkInstanceTarget> records(targets.size());
    // A record filled already stays as it is.
    records[5].m_kind = PE_ANIMATION_BOUND_FUNCTION;
    PAnimationChannelTargetBindScene bind(root);
    ASSERT_EQ(bind.apply(records.data(), targets.data(), uint32_t(targets.size())), PE_OK);
    const PNode* expected[] = {a, b, nullptr, nullptr, nullptr, nullptr, nullptr};
    for (uint32_t t = 0; t < targets.size(); ++t) {
        SCOPED_TRACE(names[t]);
        if (t == 5)
            continue;
        EXPECT_EQ(records[t].m_kind, expected[t] ? PE_ANIMATION_BOUND_MEMORY : PE_ANIMATION_BOUND_NONE);
        EXPECT_EQ(records[t].m_address, expected[t] ? &expected[t]->m_localMatrix : nullptr);
    }
    // The name "x" does match a node under the root, so the kind surviving here shows that the
    // filled record was skipped, not merely that nothing was found.
    EXPECT_EQ(records[5].m_kind, PE_ANIMATION_BOUND_FUNCTION);
    // Null arrays are accepted when the count is zero, but a null target list with a count of one
    // is refused.
    EXPECT_EQ(bind.apply(nullptr, nullptr, 0), PE_OK);
    EXPECT_EQ(bind.apply(records.data(), nullptr, 1), PE_NULL_POINTER);
    // Children are deleted before their parents, while the outermost parent is a local and
    // outlives them all.
    for (PNode* node : {x, b, laterB, a, root, c})
        delete node;
}

} // namespace
