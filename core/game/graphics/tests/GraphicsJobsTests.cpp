// The per-frame jobs on a pool of four workers whose batches hold two jobs, so that a run of many
// blocks spans many batch generations.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/core/containers/PPreprocessRingBuffer.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/threads/PThreadPool.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/core/world/PWorld.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/geometry/PMaterialSet.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/effects/PContextSwitch.h"
#include "engine/rendering/effects/PEffect.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/renderer/PRenderer.h"
#include "engine/scene/PNode.h"
#include "engine/testsupport/ReflectionTestSupport.h"
#include "game/graphics/GraphicsJobs.h"

using namespace Vornak;
using namespace Vornak::Graphics;
using Plinth::PCluster;
using Plinth::PWorld;
using Plinth::getClassDescriptorFor;
using Plinth::PRendering::PMeshInstance;
using Plinth::PScene::PNode;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;

namespace {

// 1 << 20 is 1,048,576 bytes. The buffer is static, so it outlasts the environment that lends it
// to the ring, and the ring test can hand the same bytes out again.
constexpr uint32_t kRingBytes = 1 << 20;
alignas(16) unsigned char gRing[kRingBytes];

// Sets up one thread pool and one ring for the whole test program, so tests must leave both as
// they found them. gtest takes ownership of the object passed to AddGlobalTestEnvironment, which
// is why nothing here deletes it.
class JobPoolEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Worker count and batch size are set before initialize so that the pool starts with them.
        // With two jobs to a batch, even the 40 blocks of the ring test need twenty batches.
        Plinth::PThreadPool::setWorkerThreadCount(4);
        Plinth::PThreadPool::setMaxJobsPerBatch(2);
        ASSERT_EQ(Plinth::PThreadPool::getGlobalThreadPool().initialize(), Plinth::PE_OK);
        ASSERT_EQ(Plinth::PPreprocessRingBuffer::instance().initialise(gRing, kRingBytes), Plinth::PE_OK);
    }
    void TearDown() override
    {
        Plinth::PPreprocessRingBuffer::instance().terminate();
        Plinth::PThreadPool::getGlobalThreadPool().terminate();
    }
};
::testing::Environment* const gJobPool = ::testing::AddGlobalTestEnvironment(new JobPoolEnvironment);

// Each block notes its first object and its count.
class CountingJob : public PProcessObjectBlockThreadPoolJob<PNode> {
public:
    using PProcessObjectBlockThreadPoolJob::PProcessObjectBlockThreadPoolJob;
    // Guards sBlocks while workers append to it. The tests read the list without the lock, which
    // relies on RunBlockJobs returning after the last block is done.
    static inline std::mutex sLock;
    static inline std::vector<std::pair<const PNode*, uint32_t>> sBlocks;

private:
    void process(PNode& node) override
    {
        // process runs once per node, so comparing with the block's object 0 records one entry per
        // block: a block of 100 nodes passes this test once and skips it 99 times.
        if (&node == &getObject(0)) {
            std::lock_guard<std::mutex> lock(sLock);
            sBlocks.emplace_back(&node, getCount());
        }
    }
};

// Work that takes a while, then a mark the test reads.
class SlowJob : public PProcessObjectBlockThreadPoolJob<PNode> {
public:
    using PProcessObjectBlockThreadPoolJob::PProcessObjectBlockThreadPoolJob;
    // A static total shared by all blocks, so a test must reset it before starting a run. Relaxed
    // increments are enough because the nodes' own data is not read through it, just the final
    // count.
    static inline std::atomic<uint32_t> sDone{0};

private:
    void process(PNode& node) override
    {
        // volatile keeps the compiler from dropping the loop, whose only purpose is to take time.
        // A starter that returned too early would then be seen with a total that is still short.
        volatile float x = 1.0f;
        for (int i = 0; i < 20000; ++i)
            x = std::sqrt(x + float(i));
        node.setName(x > 0.0f ? "done" : "odd");
        sDone.fetch_add(1, std::memory_order_relaxed);
    }
};

// Provides a world and two clusters that join it on first use. Tests that need nodes visible to a
// world iterator must reach their cluster through cluster(), not through mClusters directly.
class GraphicsJobsTest : public Plinth::Testing::ReflectionTest {
protected:
    void SetUp() override
    {
        ReflectionTest::SetUp();
        // The descriptors are registered before the hierarchy indices are computed, and the
        // world's slots are set up last, once the classes and the PBase type are in place.
        registerAndInitialise({&getClassDescriptorFor<PNode>(), &getClassDescriptorFor<Plinth::PWorldMatrix>(),
                               &getClassDescriptorFor<PMeshInstance>(), &getClassDescriptorFor<PWorld>()});
        ASSERT_EQ(Plinth::PNamespace::computeHierarchyIndices(), Plinth::PE_OK);
        // As the engine's start does.
        Plinth::PType::registerType(&getClassDescriptorFor<Plinth::PBase>());
        ASSERT_EQ(mWorld.initialiseSlots(), Plinth::PE_OK);
        // The block list is static and would otherwise carry entries over from the previous test.
        CountingJob::sBlocks.clear();
    }
    // Clusters leave the world before their instances are deleted, so the world does not refer to
    // lists that are gone. The loop also covers a cluster that was never added, which
    // removeCluster has to accept.
    void TearDown() override
    {
        for (PCluster& cluster : mClusters) {
            mWorld.removeCluster(cluster);
            cluster.deleteAllInstances();
        }
        ReflectionTest::TearDown();
    }

    // Adds the cluster to the world on the first call and remembers that in mInWorld, so calling
    // it again for the same index does not add it twice.
    PCluster& cluster(uint32_t index)
    {
        if (!mInWorld[index]) {
            mWorld.addCluster(mClusters[index]);
            mInWorld[index] = true;
        }
        return mClusters[index];
    }
    // Returns the first of count nodes that lie next to each other, so callers may index from it.
    // The cast goes through PBase first, since that is the type the cluster's pointer stands for.
    static PNode* nodes(PCluster& cluster, uint32_t count)
    {
        return static_cast<PNode*>(static_cast<Plinth::PBase*>(cluster.create(count, getClassDescriptorFor<PNode>())));
    }
    // Blocks finish in any order, so a copy is sorted by the address of the first node. For one
    // run the counts then follow memory order: 250 nodes always read as 100, 100, 50, whichever
    // worker ended first.
    std::vector<uint32_t> blockCounts() const
    {
        std::vector<std::pair<const PNode*, uint32_t>> blocks = CountingJob::sBlocks;
        std::sort(blocks.begin(), blocks.end());
        std::vector<uint32_t> counts;
        for (const auto& block : blocks)
            counts.push_back(block.second);
        return counts;
    }

    PWorld mWorld;
    PCluster mClusters[2];
    bool mInWorld[2] = {};
};

TEST_F(GraphicsJobsTest, RunsOfObjectsAreCutIntoBlocksOfAHundredAtMost)
{
    {
        // With no nodes in the world the starter must queue nothing, not a block with a count of
        // zero.
        Plinth::PWorld::ObjectIterator none(mWorld, getClassDescriptorFor<PNode>());
        RunBlockJobs<CountingJob>(none, kObjectsPerJob);
        EXPECT_TRUE(blockCounts().empty());
    }
    const PNode* run = nodes(cluster(0), 250);
    PWorld::ObjectIterator all(mWorld, getClassDescriptorFor<PNode>());
    RunBlockJobs<CountingJob>(all, kObjectsPerJob);
    EXPECT_EQ(blockCounts(), (std::vector<uint32_t>{100, 100, 50}));
    EXPECT_EQ(CountingJob::sBlocks.size(), 3u);
    std::vector<std::pair<const PNode*, uint32_t>> blocks = CountingJob::sBlocks;
    std::sort(blocks.begin(), blocks.end());
    // The starts at 0, 100 and 200 show that the blocks neither overlap nor leave a gap, which the
    // counts alone could not prove.
    EXPECT_EQ(blocks[0].first, run);
    EXPECT_EQ(blocks[1].first, run + 100);
    EXPECT_EQ(blocks[2].first, run + 200);
}

TEST_F(GraphicsJobsTest, AFreeSlotOrAnotherListEndsARun)
{
    // A pooled list of 101 with slot 60 freed: runs of 60 and 40; then a list of its own of 30.
    PCluster& pooled = cluster(0);
    std::vector<PNode*> slots;
    for (int i = 0; i < 101; ++i)
        slots.push_back(static_cast<PNode*>(
            static_cast<Plinth::PBase*>(pooled.allocateObject(getClassDescriptorFor<PNode>(), 101))));
    // Freeing slot 60 leaves slots 0 to 59 and 61 to 100. A block addresses its objects as one
    // contiguous run, so it must not reach across the hole.
    ASSERT_EQ(pooled.deleteObjectFromInstanceList(slots[60]), Plinth::PE_OK);
    nodes(cluster(1), 30);
    PWorld::ObjectIterator all(mWorld, getClassDescriptorFor<PNode>());
    RunBlockJobs<CountingJob>(all, kObjectsPerJob);
    std::vector<uint32_t> counts = blockCounts();
    // These blocks come from separate lists whose addresses have no fixed order, so the counts
    // themselves are sorted. The last check needs no such step, because its 30 nodes form a single
    // run.
    std::sort(counts.begin(), counts.end());
    EXPECT_EQ(counts, (std::vector<uint32_t>{30, 40, 60}));

    // The cluster form walks only its cluster.
    CountingJob::sBlocks.clear();
    PCluster::ObjectIteratorBase own(mClusters[1], getClassDescriptorFor<PNode>());
    RunBlockJobs<CountingJob>(own, 25);
    EXPECT_EQ(blockCounts(), (std::vector<uint32_t>{25, 5}));
}

TEST_F(GraphicsJobsTest, WorldMatricesAreTheLocalMatricesChainedUpToTheRoot)
{
    // A chain root > middle > leaf in one cluster, and a node without a world matrix.
    PNode* chain = nodes(cluster(0), 4);
    // There is one matrix fewer than there are nodes. The fourth node keeps a null world matrix,
    // and the update has to pass over it without writing.
    Plinth::PWorldMatrix matrices[3];
    const Matrix4 locals[4] = {
        Matrix4::rotationZ(0.5f).setTranslation(Vector3(1, 2, 3)),
        Matrix4::rotationY(-0.25f).setTranslation(Vector3(0, 4, 0)),
        Matrix4::scale(Vector3(2, 2, 2)).setTranslation(Vector3(-1, 0, 5)),
        Matrix4::rotationZ(1.0f),
    };
    for (int i = 0; i < 4; ++i)
        chain[i].setLocalMatrix(Plinth::PMatrix4(locals[i]));
    for (int i = 0; i < 3; ++i)
        chain[i].setLocalToWorldMatrix(&matrices[i]);
    ASSERT_EQ(chain[0].addChild(chain[1]), Plinth::PE_OK);
    ASSERT_EQ(chain[1].addChild(chain[2]), Plinth::PE_OK);
    UpdateNodeMatrices(mWorld);
    // The parent stands on the left of each product, so a node's local matrix applies first and
    // the root's last. Because rotation, scale and translation are mixed, a swapped order would
    // not give the same elements.
    const Matrix4 expected[3] = {locals[0], locals[0] * locals[1], locals[0] * locals[1] * locals[2]};
    for (int i = 0; i < 3; ++i) {
        const Matrix4 world = matrices[i].getMatrix4();
        for (int e = 0; e < 16; ++e)
            EXPECT_NEAR(world.m_elements[e], expected[i].m_elements[e], 1e-5f) << "node " << i << " element " << e;
    }
    EXPECT_EQ(chain[3].getLocalToWorldMatrix(), nullptr);
    EXPECT_EQ(chain[3].getLocalMatrix().toMatrix4().m_elements[0], locals[3].m_elements[0]);

    // The cluster form, after the locals change.
    chain[0].setLocalMatrix(Plinth::PMatrix4(Matrix4::identity()));
    // With the root now at identity, the middle node's world translation equals its local one,
    // with y at 4. Under the old root it was 4·cos(0.5) + 2, about 5.51, so a stale matrix fails
    // the check.
    UpdateNodeMatrices(mClusters[0]);
    EXPECT_NEAR(matrices[1].getMatrix4().getTranslation().getY(), 4.0f, 1e-5f);
}

TEST_F(GraphicsJobsTest, EveryBlockOfASlowJobIsDoneWhenTheStarterReturns)
{
    // 3000 nodes in blocks of 10: 300 jobs over 150 batches of two.
    nodes(cluster(0), 3000);
    SlowJob::sDone = 0;
    PWorld::ObjectIterator all(mWorld, getClassDescriptorFor<PNode>());
    RunBlockJobs<SlowJob>(all, 10);
    // The total is read at once, with no wait of the test's own. It reaches 3000 only if the
    // starter waited for the last batch as well as the earlier ones.
    EXPECT_EQ(SlowJob::sDone.load(), 3000u);
}

TEST_F(GraphicsJobsTest, AFullRingMakesTheStarterWaitAndNoRingRunsTheBlocksHere)
{
    Plinth::PPreprocessRingBuffer& ring = Plinth::PPreprocessRingBuffer::instance();
    nodes(cluster(0), 400);
    struct Case {
        const char* what;
        uint32_t ringBytes;
    };
    // Room for about three jobs; then no ring at all.
    for (const Case c : {Case{"a small ring", 3 * (16 + uint32_t(sizeof(SlowJob))) + 32}, Case{"no ring", 0}}) {
        // Whichever ring the previous round left is ended first; with ringBytes at 0 none replaces
        // it. The 400 nodes make 40 jobs against room for about three, so the starter has to reuse
        // ring space many times, and without a ring it must still process the nodes.
        ASSERT_EQ(ring.terminate(), Plinth::PE_OK);
        if (c.ringBytes) {
            ASSERT_EQ(ring.initialise(gRing, c.ringBytes), Plinth::PE_OK);
        }
        SlowJob::sDone = 0;
        PWorld::ObjectIterator all(mWorld, getClassDescriptorFor<PNode>());
        RunBlockJobs<SlowJob>(all, 10);
        EXPECT_EQ(SlowJob::sDone.load(), 400u) << c.what;
    }
    // After the "no ring" round this ends a ring that is already ended, which must still answer
    // PE_OK. The full-size ring is then put back because later tests share it.
    ASSERT_EQ(ring.terminate(), Plinth::PE_OK);
    ASSERT_EQ(ring.initialise(gRing, kRingBytes), Plinth::PE_OK);
}

// The key word: the instance's shadow bit, and 1 when the scene render state is the one given.
class InstanceSwitch : public Plinth::PRendering::PContextSwitch {
public:
    // The 2 is the number of key words and must match what writeKey appends and the size given to
    // m_packedSwitches in the test below.
    InstanceSwitch() : PContextSwitch("TEST_PRECALCULATION_KEY", 2) {}
    // Moves the caller's cursor past both words, so that whatever is written next starts after
    // them.
    Plinth::PResult writeKey(const Plinth::PRendering::PEffect&, const Plinth::PRendering::PContextKeyInputs& inputs,
                             uint32_t*& cursor) const override
    {
        *cursor++ = (inputs.m_meshInstance->m_flags & PMeshInstance::kCastsShadow) ? 1 : 0;
        *cursor++ = inputs.m_renderContext == sState ? 1 : 0;
        return Plinth::PE_OK;
    }
    static inline const Plinth::PRendering::PRendererBase* sState = nullptr;
};

TEST_F(GraphicsJobsTest, SegmentContextsCacheTheVariantTheirEffectChoosesUnderTheState)
{
    using namespace Plinth::PRendering;
    // Keys (0, 1) and (1, 1) are variants 0 and 1; any key without the state matches none.
    PEffect effect;
    const InstanceSwitch key;
    ASSERT_EQ(effect.m_contextSwitches.resize(1), Plinth::PE_OK);
    effect.m_contextSwitches[0] = &key;
    ASSERT_EQ(effect.m_contextVariantSwitches.resize(2), Plinth::PE_OK);
    // The first packed word is the shadow bit, so the variant index equals that bit: instance 3
    // casts a shadow and gets variant 1, instance 4 does not and gets variant 0. The second word
    // is 1 in both variants.
    for (uint32_t k = 0; k < 2; ++k) {
        ASSERT_EQ(effect.m_contextVariantSwitches[k].m_packedSwitches.resize(2), Plinth::PE_OK);
        effect.m_contextVariantSwitches[k].m_packedSwitches[0] = k;
        effect.m_contextVariantSwitches[k].m_packedSwitches[1] = 1;
    }
    PEffectVariant variant(&effect);
    PMaterial material(&variant, nullptr);
    Plinth::PGeometry::PMaterialSet materials;
    ASSERT_EQ(materials.m_materials.resize(2), Plinth::PE_OK);
    materials.m_materials[0] = &material;
    materials.m_materials[1] = nullptr;
    Plinth::PGeometry::PMesh mesh;
    ASSERT_EQ(mesh.m_meshSegments.resize(2), Plinth::PE_OK);
    // Segment 1 is sent to the null material, while segment 0 keeps its default index, which the
    // checks below rely on being 0.
    mesh.m_meshSegments[1].m_materialIndex = 1;

    // 150 instances, every third casting a shadow.
    constexpr uint32_t kCount = 150;
    Plinth::PInstanceList* list = cluster(0).allocateInstanceList(kCount, getClassDescriptorFor<PMeshInstance>(), 0);
    ASSERT_NE(list, nullptr);
    auto* instances = static_cast<PMeshInstance*>(list->m_firstObject);
    for (uint32_t i = 0; i < kCount; ++i) {
        // The list supplies memory for 150 instances, and each one is constructed in place because
        // it needs the mesh as its argument.
        new (&instances[i]) PMeshInstance(mesh);
        instances[i].m_materialSet = &materials;
        instances[i].m_flags = i % 3 == 0 ? PMeshInstance::kCastsShadow : 0;
        // 7 is a mark that the pass cannot produce here, since its possible results are -1, 0 and
        // 1. Finding it unchanged proves the segment without a material was skipped.
        instances[i].m_segmentContext[1].m_cachedContextVariantIndex = 7;
    }
    PRenderer state(nullptr);
    InstanceSwitch::sState = &state;
    PrecalculateMeshSegmentContexts(mWorld, state);
    for (uint32_t i = 0; i < kCount; ++i) {
        const PMeshInstanceSegmentContext& lit = instances[i].m_segmentContext[0];
        EXPECT_EQ(lit.m_cachedContextVariantIndex, i % 3 == 0 ? 1 : 0) << i;
        EXPECT_EQ(lit.m_cachedEffectVariant, &variant) << i;
        // No material: the record stays as it was.
        EXPECT_EQ(instances[i].m_segmentContext[1].m_cachedContextVariantIndex, 7) << i;
        EXPECT_EQ(instances[i].m_segmentContext[1].m_cachedEffectVariant, nullptr) << i;
    }
    // Under another state no variant matches.
    PRenderer other(nullptr);
    // sState still points at the first state, so the second key word is now 0. Both variants ask
    // for 1 there, and the cached index must be overwritten with -1 instead of keeping its earlier
    // value.
    PrecalculateMeshSegmentContexts(mWorld, other);
    EXPECT_EQ(instances[0].m_segmentContext[0].m_cachedContextVariantIndex, -1);
    materials.m_materials[0] = nullptr;
}

} // namespace
