#include <algorithm>
#include <cstdint>
#include <map>
#include <new>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/PUtility.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PWorld.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "engine/scene/hierarchy/POctree.h"
#include "engine/scene/hierarchy/POctreeData.h"
#include "engine/scene/hierarchy/POctreeVisibilityJobSet.h"
#include "engine/scene/hierarchy/POctreeWorld.h"
#include "engine/testsupport/SceneTestSupport.h"
#include "engine/testsupport/VisibilityTestSupport.h"
#include "engine/core/threads/PThreadPoolWorkStealing.h"

using namespace Plinth;
using namespace Plinth::PHierarchy;
using Plinth::PRendering::PCheckVisibleBoundsJobCommon;
using Plinth::PRendering::PMeshInstance;
using Plinth::PRendering::PMeshInstanceBounds;
using Plinth::PRendering::PViewRecord;
using Vectormath::Scalar::Aos::Vector3;

namespace {

// Bounds records filed in one octree around the camera's view.
struct OctreeScene {
    explicit OctreeScene(const Vector3& centre, float half, uint32_t objectsPerLevel = 8)
        : m_root(centre, Vector3(half, half, half), objectsPerLevel, 8, nullptr, 0)
    {
    }
    ~OctreeScene() { m_root.clear(); }

    // Records without a world matrix get one of their own (an identity), so that records part
    // in splits.
    void add(const PMeshInstanceBounds& bounds)
    {
        m_bounds.push_back(std::make_unique<PMeshInstanceBounds>(bounds));
        if (!bounds.m_worldMatrix) {
            m_placements.push_back(std::make_unique<PWorldMatrix>());
            m_bounds.back()->m_worldMatrix = m_placements.back().get();
        }
        m_records.push_back(std::make_unique<POctreeData>(m_bounds.back().get()));
        ASSERT_EQ(m_root.insert(*m_records.back()), PE_OK);
    }

    std::vector<const PMeshInstanceBounds*> bounds() const
    {
        std::vector<const PMeshInstanceBounds*> all;
        for (const auto& bounds : m_bounds)
            all.push_back(bounds.get());
        return all;
    }

    POctree m_root;
    std::vector<std::unique_ptr<PWorldMatrix>> m_placements;
    std::vector<std::unique_ptr<PMeshInstanceBounds>> m_bounds;
    std::vector<std::unique_ptr<POctreeData>> m_records;
};

PMeshInstanceBounds cube(const Vector3& minimum, float size, uint32_t instance)
{
    PMeshInstanceBounds bounds;
    bounds.setFromOriginAndExtent(minimum, Vector3(size, size, size));
    bounds.m_meshInstance = Testing::instanceToken(instance);
    return bounds;
}

std::vector<PMeshInstance*> gather(POctreeVisibilityJobSet& set)
{
    std::vector<PMeshInstance*> gathered(set.waitForJobs());
    if (!gathered.empty()) {
        EXPECT_EQ(set.gatherSorted(gathered.data()), gathered.data() + gathered.size());
    }
    return gathered;
}

} // namespace

class POctreeVisibilityTest : public Testing::VisibilityFixture {};

namespace {

// Culls a random octree and compares with the brute force: `compare(gathered, expected)`; the
// depths must never decrease (ties follow the tree, not the records).
template <class Compare>
void cullRandomOctree(Testing::VisibilityFixture& fixture, bool points, Compare compare)
{
    for (const int32_t mode : {1, -1}) {
        std::mt19937 random(uint32_t(11 + mode));
        std::vector<std::unique_ptr<PWorldMatrix>> matrices;
        for (int i = 0; i < 4; ++i)
            matrices.push_back(std::make_unique<PWorldMatrix>(Testing::randomPlacement(random)));
        OctreeScene scene(Vector3(20, 0, 0), 256.0f);
        for (uint32_t i = 0; i < 2000; ++i) {
            PMeshInstanceBounds bounds = Testing::randomBounds(random, i);
            if (points) {
                for (float& size : bounds.m_size)
                    size = 0.0f;
            }
            if (random() % 3 == 0)
                bounds.m_worldMatrix = matrices[random() % matrices.size()].get();
            if (random() % 11 == 0)
                bounds.m_meshInstance = nullptr;
            scene.add(bounds);
        }
        ASSERT_NE(scene.m_root.getChildren(), nullptr);
        const PViewRecord camera = Testing::makeVisibilityCamera();
        const std::vector<PMeshInstance*> expected = Testing::bruteForceVisible(scene.bounds(), camera, mode);
        ASSERT_GT(expected.size(), 200u);

        POctreeVisibilityJobSet set(camera, mode, fixture.pool());
        ASSERT_EQ(set.reserveResults(scene.m_root.getTotalObjectCount()), PE_OK);
        ASSERT_EQ(set.addOctree(scene.m_root), PE_OK);
        // One job per child on the pool, then the root's own, which ran here.
        uint32_t submitted = 0;
        const PCheckVisibleBoundsJobCommon* last = nullptr;
        for (const PCheckVisibleBoundsJobCommon* job = set.getFirstJob(); job; job = job->getNext()) {
            EXPECT_STREQ(job->getName(), "POctreeTraversalJob");
            submitted += job->m_submitted ? 1 : 0;
            last = job;
        }
        EXPECT_EQ(submitted, 8u);
        ASSERT_NE(last, nullptr);
        EXPECT_FALSE(last->m_submitted);

        const std::vector<PMeshInstance*> gathered = gather(set);
        compare(std::multiset<PMeshInstance*>(gathered.begin(), gathered.end()),
                std::multiset<PMeshInstance*>(expected.begin(), expected.end()));
        std::map<PMeshInstance*, float> depths;
        for (const PMeshInstanceBounds* bounds : scene.bounds()) {
            const Vectormath::Scalar::Aos::Point3 centre =
                PWorldMatrix::expand(bounds->m_worldMatrix) *
                Vectormath::Scalar::Aos::Point3(bounds->m_min[0] + bounds->m_size[0] * 0.5f,
                                                bounds->m_min[1] + bounds->m_size[1] * 0.5f,
                                                bounds->m_min[2] + bounds->m_size[2] * 0.5f);
            depths[bounds->m_meshInstance] = Testing::visibilityDepth(Vector3(centre), mode);
        }
        for (size_t i = 1; i < gathered.size(); ++i)
            ASSERT_LE(depths[gathered[i - 1]], depths[gathered[i]]) << "mode " << mode << " at " << i;
        EXPECT_EQ(set.getFirstJob(), nullptr);
    }
}

using Instances = std::multiset<PMeshInstance*>;

} // namespace

TEST_F(POctreeVisibilityTest, CulledAndSortedResultsEqualTheBruteForceOnRandomPoints)
{
    // Without extent the nodes' classification is exact: the very set the brute force finds.
    cullRandomOctree(*this, true, [](const Instances& gathered, const Instances& expected) {
        EXPECT_EQ(gathered, expected);
    });
}

TEST_F(POctreeVisibilityTest, RandomBoxesLoseNothingTheBruteForceFinds)
{
    // A node grown by the largest radius counts as inside while its near corner lies within that
    // radius outside a plane, and its records then come untested: never fewer than the brute force.
    cullRandomOctree(*this, false, [](const Instances& gathered, const Instances& expected) {
        EXPECT_TRUE(std::includes(gathered.begin(), gathered.end(), expected.begin(), expected.end()));
    });
}

namespace {

// The records of a subtree in the order its traversal meets them: children in order, a leaf's
// records along its list.
void collectInTreeOrder(const POctree& node, std::vector<const PMeshInstanceBounds*>& out)
{
    if (node.getChildren()) {
        for (uint32_t i = 0; i < 8; ++i)
            collectInTreeOrder(*node.getChild(i), out);
        return;
    }
    for (const POctreeData* record = node.getDataHead(); record; record = record->getNext(node.getDataHead()))
        out.push_back(record->getBounds());
}

} // namespace

TEST_F(POctreeVisibilityTest, LargeSubtreesCutIntoMoreJobsKeepTheTreeOrderOfEqualDepths)
{
    // Points on the grid, so that the culling is exact and depths tie by the hundred: the pass must
    // equal the tree's records in traversal order, stably sorted by depth, however the subtrees
    // were cut into jobs.
    for (const int32_t mode : {1, -1}) {
        std::mt19937 random(uint32_t(5 + mode));
        OctreeScene scene(Vector3(20, 0, 0), 256.0f);
        for (uint32_t i = 0; i < 24000; ++i) {
            PMeshInstanceBounds bounds = Testing::randomBounds(random, i);
            for (float& size : bounds.m_size)
                size = 0.0f;
            scene.add(bounds);
        }
        const PViewRecord camera = Testing::makeVisibilityCamera();
        const std::vector<PMeshInstance*> visible = Testing::bruteForceVisible(scene.bounds(), camera, mode);
        std::vector<const PMeshInstanceBounds*> treeOrder;
        collectInTreeOrder(scene.m_root, treeOrder);
        const std::set<PMeshInstance*> shown(visible.begin(), visible.end());
        std::erase_if(treeOrder, [&](const PMeshInstanceBounds* bounds) { return !shown.count(bounds->m_meshInstance); });
        const std::vector<PMeshInstance*> expected = Testing::bruteForceVisible(treeOrder, camera, mode);

        POctreeVisibilityJobSet set(camera, mode, pool());
        ASSERT_EQ(set.reserveResults(scene.m_root.getTotalObjectCount()), PE_OK);
        ASSERT_EQ(set.addOctree(scene.m_root), PE_OK);
        uint32_t jobs = 0;
        for (const PCheckVisibleBoundsJobCommon* job = set.getFirstJob(); job; job = job->getNext())
            ++jobs;
        ASSERT_GT(jobs, 9u) << "no subtree was cut";
        EXPECT_EQ(gather(set), expected) << "mode " << mode;
    }
}

TEST_F(POctreeVisibilityTest, LeafRootIsCulledOnTheCallingThread)
{
    const PViewRecord camera = Testing::makeVisibilityCamera();
    // Wholly inside the view: the records come without box tests, sorted here.
    OctreeScene inside(Vector3(15, 0, 0), 2.0f, 100);
    inside.add(cube(Vector3(16, 0, 0), 0.5f, 1));
    inside.add(cube(Vector3(14, 0, 0), 0.5f, 2));
    inside.add(cube(Vector3(15, 0, 0), 0.5f, 3));
    POctreeVisibilityJobSet set(camera, 1, pool());
    ASSERT_EQ(set.addOctree(inside.m_root), PE_OK);
    ASSERT_NE(set.getFirstJob(), nullptr);
    EXPECT_EQ(set.getFirstJob()->getNext(), nullptr);
    EXPECT_FALSE(set.getFirstJob()->m_submitted);
    EXPECT_EQ(gather(set), (std::vector<PMeshInstance*>{Testing::instanceToken(2), Testing::instanceToken(3),
                                                         Testing::instanceToken(1)}));

    // Across the side plane: the records get the box test.
    OctreeScene across(Vector3(15, 15, 0), 4.0f, 100);
    across.add(cube(Vector3(15, 12, 0), 0.5f, 4));
    across.add(cube(Vector3(12, 17, 0), 0.5f, 5));
    ASSERT_EQ(set.addOctree(across.m_root), PE_OK);
    EXPECT_EQ(gather(set), (std::vector<PMeshInstance*>{Testing::instanceToken(4)}));

    // Behind the camera: one empty job, gone after the wait.
    OctreeScene behind(Vector3(-20, 0, 0), 4.0f, 100);
    behind.add(cube(Vector3(-20, 0, 0), 0.5f, 6));
    ASSERT_EQ(set.addOctree(behind.m_root), PE_OK);
    EXPECT_NE(set.getFirstJob(), nullptr);
    EXPECT_EQ(set.waitForJobs(), 0u);
    EXPECT_EQ(set.getFirstJob(), nullptr);
    PMeshInstance* untouched = nullptr;
    EXPECT_EQ(set.gatherSorted(&untouched), nullptr);
}

namespace {

// A tree of 500 random records, which splits into children, and a leaf root of one record.
struct SplitAndLeaf {
    SplitAndLeaf()
    {
        std::mt19937 random(3);
        for (uint32_t i = 0; i < 500; ++i)
            scene.add(Testing::randomBounds(random, i));
        leaf.add(cube(Vector3(15, 0, 0), 0.5f, 1));
    }

    OctreeScene scene{Vector3(20, 0, 0), 256.0f};
    OctreeScene leaf{Vector3(15, 0, 0), 2.0f, 100};
};

} // namespace

TEST_F(POctreeVisibilityTest, WithoutARunningPoolNothingIsQueuedAndTheSetSaysSo)
{
    const SplitAndLeaf trees;
    const OctreeScene& scene = trees.scene;
    const OctreeScene& leaf = trees.leaf;
    ASSERT_NE(scene.m_root.getChildren(), nullptr);
    PThreadPoolWorkStealing neverStarted(2, 16);
    PThreadPoolWorkStealing stopped(2, 16);
    ASSERT_EQ(stopped.initialize(), PE_OK);
    stopped.terminate();
    const PWorld world;
    for (PThreadPool* stoppedPool : {static_cast<PThreadPool*>(&neverStarted), static_cast<PThreadPool*>(&stopped)}) {
        POctreeVisibilityJobSet set(Testing::makeVisibilityCamera(), 1, *stoppedPool);
        // A leaf root would be culled here, without the pool: it is refused all the same.
        EXPECT_EQ(set.addOctree(scene.m_root), PE_NOT_INITIALISED);
        EXPECT_EQ(set.addOctree(leaf.m_root), PE_NOT_INITIALISED);
        EXPECT_EQ(set.beginFromWorld(world, true), PE_NOT_INITIALISED);
        EXPECT_EQ(set.getFirstJob(), nullptr);
        EXPECT_EQ(set.waitForJobs(), 0u);
    }
}

TEST_F(POctreeVisibilityTest, WithoutThePreprocessRingNothingIsQueuedAsNotInitialisedAndTheNextPassCullsWhole)
{
    const SplitAndLeaf trees;
    ASSERT_NE(trees.scene.m_root.getChildren(), nullptr);
    // Both trees, their jobs' slices from the ring; `code` for each when it cannot be had.
    const auto cull = [&](PResult code) {
        POctreeVisibilityJobSet set(Testing::makeVisibilityCamera(), 1, pool());
        EXPECT_EQ(set.addOctree(trees.scene.m_root), code);
        EXPECT_EQ(set.addOctree(trees.leaf.m_root), code);
        return gather(set);
    };
    const std::vector<PMeshInstance*> whole = cull(PE_OK);
    ASSERT_GT(whole.size(), 1u);
    {
        const Testing::RingInjection ring = injectRing(0);
        EXPECT_EQ(cull(PE_NOT_INITIALISED), std::vector<PMeshInstance*>{});
    }
    EXPECT_EQ(cull(PE_OK), whole);
}

TEST_F(POctreeVisibilityTest, AWorldThatCannotListItsBoundsIsRefusedInsteadOfCulledEmpty)
{
    // Without slots the world would show neither octrees nor bounds.
    const PWorld world;
    for (const bool useOctree : {true, false}) {
        POctreeVisibilityJobSet set(Testing::makeVisibilityCamera(), 1, pool());
        EXPECT_EQ(set.beginFromWorld(world, useOctree), PE_NOT_INITIALISED);
        EXPECT_FALSE(set.isOctreeMode());
        EXPECT_EQ(set.waitForJobs(), 0u);
    }
}

TEST_F(POctreeVisibilityTest, EqualDepthsComeInTheOrderOfTheirJobs)
{
    // Equal depths in children 2 (y above the centre) and 0, and in a second octree: children in
    // order, then the octrees in the order they were added.
    const PViewRecord camera = Testing::makeVisibilityCamera();
    OctreeScene first(Vector3(20, 0, 0), 8.0f, 1);
    first.add(cube(Vector3(19.5f, 2, 0), 1.0f, 1));
    first.add(cube(Vector3(19.5f, -3, 0), 1.0f, 2));
    OctreeScene second(Vector3(20, 0, 0), 8.0f, 1);
    second.add(cube(Vector3(19.5f, -5, -3), 1.0f, 3));
    second.add(cube(Vector3(13.5f, 0, 0), 1.0f, 4));
    POctreeVisibilityJobSet set(camera, 1, pool());
    ASSERT_EQ(set.addOctree(second.m_root), PE_OK);
    ASSERT_EQ(set.addOctree(first.m_root), PE_OK);
    EXPECT_EQ(gather(set), (std::vector<PMeshInstance*>{Testing::instanceToken(4), Testing::instanceToken(3),
                                                         Testing::instanceToken(2), Testing::instanceToken(1)}));
}

TEST_F(POctreeVisibilityTest, ClusterWithoutOctreesCullsItsBoundsRunByRun)
{
    // Five bounds in one list; deleting the middle one leaves two runs of two.
    PCluster cluster;
    auto* first = static_cast<PMeshInstanceBounds*>(cluster.create(5, getClassDescriptorFor<PMeshInstanceBounds>()));
    ASSERT_NE(first, nullptr);
    for (uint32_t i = 0; i < 5; ++i)
        first[i] = cube(Vector3(10.0f + float(5 - i), 0, 0), 0.5f, i);
    ASSERT_EQ(cluster.deleteObjectFromInstanceList(&first[2]), PE_OK);

    const PViewRecord camera = Testing::makeVisibilityCamera();
    POctreeVisibilityJobSet set(camera, 1, pool());
    ASSERT_EQ(set.beginFromCluster(cluster), PE_OK);
    EXPECT_FALSE(set.isOctreeMode());
    std::vector<std::pair<const PMeshInstanceBounds*, uint32_t>> runs;
    for (const PCheckVisibleBoundsJobCommon* job = set.getFirstJob(); job; job = job->getNext()) {
        const auto& bounds = static_cast<const Plinth::PRendering::PInternal::PCheckVisibleBoundsJob&>(*job);
        runs.emplace_back(bounds.m_first, bounds.m_count);
    }
    using Run = std::pair<const PMeshInstanceBounds*, uint32_t>;
    EXPECT_EQ(runs, (std::vector<Run>{{&first[0], 2}, {&first[3], 2}}));
    EXPECT_EQ(gather(set), (std::vector<PMeshInstance*>{Testing::instanceToken(4), Testing::instanceToken(3),
                                                         Testing::instanceToken(1), Testing::instanceToken(0)}));
    cluster.deleteAllInstances();
}

// A world needs its classes registered and numbered, as the engine's start leaves them.
class POctreeWorldVisibilityTest : public Testing::SceneTest {
protected:
    static void SetUpTestSuite() { Testing::VisibilityFixture::SetUpTestSuite(); }
    static void TearDownTestSuite() { Testing::VisibilityFixture::TearDownTestSuite(); }
    void registerModuleClasses() override { ASSERT_EQ(PUtility::find("Hierarchy")->initialize(), PE_OK); }
    static PThreadPool& pool() { return Testing::VisibilityFixture::pool(); }
};

TEST_F(POctreeWorldVisibilityTest, WorldGoesThroughOctreesOnlyWhenTheFirstHoldsRecords)
{
    // Two octree objects and three bounds objects; the second octree object files one bounds.
    PCluster cluster;
    PInstanceList* octreeList = cluster.allocateInstanceList(2, getClassDescriptorFor<POctreeWorld>(), 0);
    ASSERT_NE(octreeList, nullptr);
    auto* octrees = static_cast<POctreeWorld*>(octreeList->m_firstObject);
    new (&octrees[0]) POctreeWorld();
    new (&octrees[1]) POctreeWorld();
    auto* first = static_cast<PMeshInstanceBounds*>(cluster.create(3, getClassDescriptorFor<PMeshInstanceBounds>()));
    ASSERT_NE(octrees, nullptr);
    ASSERT_NE(first, nullptr);
    for (uint32_t i = 0; i < 3; ++i)
        first[i] = cube(Vector3(10.0f + float(i), 0, 0), 0.5f, i);
    PWorldMatrix placement;
    first[1].m_worldMatrix = &placement;
    POctreeData record(&first[1]);
    ASSERT_EQ(octrees[1].rebuild(Vector3(10, 0, 0), Vector3(4, 4, 4), 1, 4), PE_OK);
    ASSERT_EQ(octrees[1].getStaticOctree().insert(record), PE_OK);
    ASSERT_EQ(PNamespace::computeHierarchyIndices(), PE_OK);
    PWorld world;
    ASSERT_EQ(world.initialiseSlots(), PE_OK);
    world.addCluster(cluster);

    const PViewRecord camera = Testing::makeVisibilityCamera();
    const std::vector<PMeshInstance*> all = {Testing::instanceToken(0), Testing::instanceToken(1),
                                             Testing::instanceToken(2)};
    auto pass = [&](bool useOctree, bool octreeMode, const std::vector<PMeshInstance*>& visible) {
        POctreeVisibilityJobSet set(camera, 1, pool());
        ASSERT_EQ(set.beginFromWorld(world, useOctree), PE_OK);
        EXPECT_EQ(set.isOctreeMode(), octreeMode);
        EXPECT_EQ(gather(set), visible);
    };
    // Only the second holds a record: the bounds objects are culled their own way.
    pass(true, false, all);
    // Filed in the first, the record alone comes through the octree, unless the pass wants none.
    ASSERT_EQ(octrees[1].getStaticOctree().removeObject(record), PE_OK);
    ASSERT_EQ(octrees[0].rebuild(Vector3(10, 0, 0), Vector3(4, 4, 4), 1, 4), PE_OK);
    ASSERT_EQ(octrees[0].getStaticOctree().insert(record), PE_OK);
    ASSERT_EQ(octrees[0].getStaticOctree().getTotalObjectCount(), 1u);
    pass(true, true, {Testing::instanceToken(1)});
    pass(false, false, all);
    octrees[0].clear();
    world.removeCluster(cluster);
    cluster.deleteAllInstances();
}
