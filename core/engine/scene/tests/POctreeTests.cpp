/*
 * Exercises the octree that files scene records by the world position of their centres, together
 * with the two-root world built on it. Hand-made trees of a few records pin down splitting,
 * removal, merging, updating and rebuilding; a larger random tree has its box and ray queries
 * compared with a plain scan over leaves or records. A global environment starts the hierarchy
 * module first, because the blocks of eight children come from that module's pool. The trees only
 * link to records that the tests own, so most tests clear the tree while its records are still
 * alive. After a change to a tree, a recursive check confirms that counts, parent links and record
 * links still agree.
 */
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/threads/PThreadPoolWorkStealing.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "engine/scene/hierarchy/POctree.h"
#include "engine/scene/hierarchy/POctreeData.h"
#include "engine/scene/hierarchy/POctreeVisibilityJobSet.h"
#include "engine/scene/hierarchy/POctreeWorld.h"
#include "engine/scene/hierarchy/PUtilityHierarchy.h"

using namespace Plinth;
using namespace Plinth::PHierarchy;
using Plinth::PRendering::PMeshInstanceBounds;
using Vectormath::Scalar::Aos::Matrix3;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Quat;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

namespace {

// Walks the linked list of registered utilities and compares names. The loop has no end-of-list
// test, so it relies on a module called "Hierarchy" being registered in the test program.
PUtility& hierarchyModule()
{
    PUtility* utility = PUtility::getFirst();
    while (strcmp(utility->getName(), "Hierarchy") != 0)
        utility = utility->getNext();
    return *utility;
}

// The children pool lives as long as the hierarchy module runs: start it once for the program.
class HierarchyModule : public ::testing::Environment {
public:
    void SetUp() override { hierarchyModule().initialize(); }
    void TearDown() override { hierarchyModule().terminate(); }
};

// The variable exists so that its initialiser registers the environment during static
// initialisation, before the tests run. GoogleTest takes ownership of the object, so nothing here
// deletes it.
[[maybe_unused]] ::testing::Environment* const s_hierarchyModule =
    ::testing::AddGlobalTestEnvironment(new HierarchyModule);

// Bounds with their record; the record keeps pointing at the bounds, so neither moves.
struct Placed {
    // Turns a centre and full size into the minimum corner and size that the bounds store: centre
    // 0 with size 2 gives a minimum of -1. The placement is kept as a pointer, so the matrix must
    // outlive this object, and later edits to it are seen through the record. With a null
    // placement the record sits where its local box is.
    Placed(const Vector3& centre, const Vector3& size, const PWorldMatrix* placement)
    {
        for (int axis = 0; axis < 3; ++axis) {
            m_bounds.m_min[axis] = centre[axis] - size[axis] * 0.5f;
            m_bounds.m_size[axis] = size[axis];
        }
        m_bounds.m_worldMatrix = placement;
        m_record = std::make_unique<POctreeData>(&m_bounds);
    }

    PMeshInstanceBounds m_bounds;
    std::unique_ptr<POctreeData> m_record;
};

PWorldMatrix translation(float x, float y, float z)
{
    Matrix4 matrix;
    return PWorldMatrix(makeTranslationMatrix4(matrix, Vector3(x, y, z)));
}

// A cube around the origin that reaches `half` along each axis. The limit of one record per leaf
// makes small tests split at once, and the depth limit of 10 leaves room to do so. The last two
// arguments make it a parentless node at level 0, so its children are at level 1.
POctree unitRoot(float half = 1.0f)
{
    return POctree(Vector3(0, 0, 0), Vector3(half, half, half), 1, 10, nullptr, 0);
}

std::vector<POctreeData*> recordsOf(const POctree& leaf)
{
    std::vector<POctreeData*> records;
    // getNext is handed the list head on each step and gives null after the last record, which
    // ends the loop. An empty leaf has a null head and yields an empty vector. Records come out in
    // list order, which the tests compare exactly.
    for (POctreeData* record = leaf.getDataHead(); record; record = record->getNext(leaf.getDataHead()))
        records.push_back(record);
    return records;
}

// Walks the subtree checking that counts, links and nodes agree; returns the records found.
uint32_t checkInvariants(const POctree& node)
{
    // A node with children must hold no records itself, and its total must equal the sum over its
    // eight children. The recursion returns what was really counted in the leaves, so a wrong
    // stored total shows up at the level where it went wrong.
    if (node.getChildren()) {
        EXPECT_EQ(node.getCurrentObjectCount(), 0u);
        EXPECT_EQ(node.getDataHead(), nullptr);
        uint32_t total = 0;
        for (uint32_t i = 0; i < 8; ++i) {
            EXPECT_EQ(node.getChild(i)->getParent(), &node);
            total += checkInvariants(*node.getChild(i));
        }
        EXPECT_EQ(node.getTotalObjectCount(), total);
        return total;
    }
    // In a leaf the length of the linked list, the current count and the total count must be the
    // same number, and each record must point back at this very leaf.
    const std::vector<POctreeData*> records = recordsOf(node);
    EXPECT_EQ(records.size(), node.getCurrentObjectCount());
    EXPECT_EQ(node.getTotalObjectCount(), node.getCurrentObjectCount());
    for (const POctreeData* record : records)
        EXPECT_EQ(record->getOctree(), &node);
    return uint32_t(records.size());
}

} // namespace

TEST(POctree, RootTakesRecordsWithinItsSinglePrecisionTolerance)
{
    // Floats just above 1 are 2^-23 apart. The root reaches to 1, so a centre two steps beyond the
    // edge (2^-22) is still taken, while one four steps beyond (2^-21) is refused. The negative
    // side behaves the same way.
    struct Case {
        float x;
        PResult expected;
    } const cases[] = {
        {1.0f + 0x1p-22f, PE_OK},
        {1.0f + 0x1p-21f, PE_INVALID_ARGUMENT},
        {-1.0f - 0x1p-22f, PE_OK},
        {-1.0f - 0x1p-21f, PE_INVALID_ARGUMENT},
    };
    for (const Case& c : cases) {
        POctree root = unitRoot();
        // Without a placement the centre is the tested position itself. A box of size 2 has half
        // sizes of 1, so its radius is the half diagonal sqrt(1 + 1 + 1), the value expected
        // below.
        Placed placed(Vector3(c.x, 0, 0), Vector3(2, 2, 2), nullptr);
        EXPECT_EQ(root.insert(*placed.m_record), c.expected) << c.x;
        EXPECT_EQ(root.getTotalObjectCount(), c.expected == PE_OK ? 1u : 0u);
        // The radius grows even for a record that was refused.
        EXPECT_FLOAT_EQ(root.getMaxRadius(), std::sqrt(3.0f));
        // The records are declared after the root and so are destroyed before it. Clearing first
        // unlinks them while they still exist; the other tests end with a clear for the same
        // reason.
        root.clear();
    }
}

TEST(POctree, ChildIndexSendsBoundariesUpAndFlatAxesDown)
{
    const POctree root = unitRoot();
    // Each axis on the upper side adds its own bit to the index, and a coordinate equal to the
    // centre counts as upper, so the centre itself gives 7.
    EXPECT_EQ(root.getChildIndex(Vector3(0, 0, 0)), 7u);
    // Only y is on the upper side here, which shows that y contributes 2 and that x and z together
    // contribute 5.
    EXPECT_EQ(root.getChildIndex(Vector3(-0.1f, 0, -0.1f)), 2u);
    // With a half size of 0 in y, that axis has nothing to divide. Even y = 3 then adds no bit,
    // which leaves 5 from x and z.
    const POctree flat(Vector3(0, 0, 0), Vector3(1, 0, 1), 1, 10, nullptr, 0);
    EXPECT_EQ(flat.getChildIndex(Vector3(0.5f, 3, 0.5f)), 5u);
}

TEST(POctree, RecordsSharingATransformStayTogetherAndOthersSplitTheLeaf)
{
    // The limit is one record per leaf, yet b joins a without a split because both use the same
    // transform. Their world centres are (0.5, 0.5, 0.5) and (0.6, 0.5, 0.5). Record c has another
    // transform and forces the split, with its centre at (-0.5, -0.5, -0.5).
    POctree root = unitRoot();
    const PWorldMatrix shared = translation(0.5f, 0.5f, 0.5f);
    const PWorldMatrix other = translation(-0.5f, -0.5f, -0.5f);
    Placed a(Vector3(0, 0, 0), Vector3(0.1f, 0.1f, 0.1f), &shared);
    Placed b(Vector3(0.1f, 0, 0), Vector3(0.1f, 0.1f, 0.1f), &shared);
    Placed c(Vector3(0, 0, 0), Vector3(0.1f, 0.1f, 0.1f), &other);

    ASSERT_EQ(root.insert(*a.m_record), PE_OK);
    ASSERT_EQ(root.insert(*b.m_record), PE_OK);
    EXPECT_EQ(root.getChildren(), nullptr);
    EXPECT_EQ(recordsOf(root), (std::vector<POctreeData*>{a.m_record.get(), b.m_record.get()}));

    ASSERT_EQ(root.insert(*c.m_record), PE_OK);
    ASSERT_NE(root.getChildren(), nullptr);
    EXPECT_TRUE(root.getChildren()->isFromPool());
    EXPECT_EQ(checkInvariants(root), 3u);
    // a and b moved together into the upper octant; c went to the lower one.
    EXPECT_EQ(recordsOf(*root.getChild(7)), (std::vector<POctreeData*>{a.m_record.get(), b.m_record.get()}));
    EXPECT_EQ(recordsOf(*root.getChild(0)), (std::vector<POctreeData*>{c.m_record.get()}));
    // A child has half the parent's half size, and its centre is moved by that amount: from centre
    // 0 and half size 1, octant 7 gets centre 0.5 and half size 0.5.
    EXPECT_FLOAT_EQ(root.getChild(7)->getCenter().getX(), 0.5f);
    EXPECT_FLOAT_EQ(root.getChild(7)->getHalfSize().getX(), 0.5f);
    EXPECT_EQ(root.getChild(7)->getLevel(), 1u);

    // Inserting a record already in the octree changes nothing but the radius.
    EXPECT_EQ(root.insert(*a.m_record), PE_OK);
    EXPECT_EQ(root.getTotalObjectCount(), 3u);
    root.clear();
}

TEST(POctree, LeafAtTheDepthLimitTakesAnyNumber)
{
    // A depth limit of 0 puts the root itself at the limit, so it can't split. Five records with
    // five transforms then stay in one leaf although the limit per leaf is 1.
    POctree root(Vector3(0, 0, 0), Vector3(1, 1, 1), 1, 0, nullptr, 0);
    std::vector<PWorldMatrix> placements;
    for (int i = 0; i < 5; ++i)
        placements.push_back(translation(0.1f * i, 0, 0));
    std::vector<std::unique_ptr<Placed>> placed;
    // Addresses of the matrices are taken only after the vector has been filled. Growing it in
    // this loop would move the matrices and leave earlier records with dangling pointers.
    for (const PWorldMatrix& placement : placements) {
        placed.push_back(std::make_unique<Placed>(Vector3(0, 0, 0), Vector3(0.1f, 0.1f, 0.1f), &placement));
        ASSERT_EQ(root.insert(*placed.back()->m_record), PE_OK);
    }
    EXPECT_EQ(root.getChildren(), nullptr);
    EXPECT_EQ(root.getCurrentObjectCount(), 5u);
    root.clear();
}

TEST(POctree, RemovalKeepsEmptyLeavesUntilAMergeFoldsThemUpward)
{
    POctree root = unitRoot(8.0f);
    // Three records in distinct transforms, two sharing the deepest corner: several levels deep.
    const PWorldMatrix m1 = translation(0, 0, 0), m2 = translation(0, 0, 0), m3 = translation(0, 0, 0);
    // The three matrices are equal in value but are separate objects, and that is enough for the
    // records to count as having different transforms. Both a and b lie in the upper octants
    // around centres 4 and 6. They part at centre 7, where 7 counts as upper and 6.5 as lower, so
    // b's leaf is at level 4.
    Placed a(Vector3(7, 7, 7), Vector3(0.1f, 0.1f, 0.1f), &m1);
    Placed b(Vector3(6.5f, 6.5f, 6.5f), Vector3(0.1f, 0.1f, 0.1f), &m2);
    Placed c(Vector3(-7, -7, -7), Vector3(0.1f, 0.1f, 0.1f), &m3);
    for (Placed* p : {&a, &b, &c})
        ASSERT_EQ(root.insert(*p->m_record), PE_OK);
    EXPECT_EQ(checkInvariants(root), 3u);
    // The leaf has to be remembered before the removal, since removing a record sets its octree
    // link to null.
    const POctree* deep = b.m_record->getOctree();
    EXPECT_GT(deep->getLevel(), 1u);

    EXPECT_EQ(root.removeObject(*b.m_record), PE_OK);
    EXPECT_EQ(b.m_record->getOctree(), nullptr);
    // A record that is no longer in a tree is refused, so a second removal reports an error and
    // leaves the counts alone.
    EXPECT_EQ(root.removeObject(*b.m_record), PE_INVALID_ARGUMENT);
    EXPECT_EQ(deep->getCurrentObjectCount(), 0u); // the emptied leaf stays
    EXPECT_EQ(checkInvariants(root), 2u);
    EXPECT_NE(root.getChildren(), nullptr);

    EXPECT_EQ(root.removeObject(*c.m_record), PE_OK);
    // Only a is left, which fits the limit of one record per leaf, so the fold runs through all
    // levels up to the root. The record's octree link must follow it there.
    EXPECT_EQ(root.mergeNodes(true), PE_OK);
    EXPECT_EQ(root.getChildren(), nullptr);
    EXPECT_EQ(recordsOf(root), (std::vector<POctreeData*>{a.m_record.get()}));
    EXPECT_EQ(a.m_record->getOctree(), &root);
    EXPECT_EQ(checkInvariants(root), 1u);
    EXPECT_GT(root.getMaxRadius(), 0.0f); // the radius never shrinks
    root.clear();
}

namespace {

// The record indices of every leaf, depth first, with a marker for each inner node.
void describe(const POctree& node, const std::vector<std::unique_ptr<Placed>>& placed, std::vector<int>& out)
{
    // Writes the tree in preorder: -1 for an inner node, and the record count followed by the
    // indices for a leaf. An inner node whose first child holds records 4 and 9 and whose other
    // children are empty gives -1, 2, 4, 9 and seven zeros. Indices are used in place of pointers
    // because each compared tree has its own record objects.
    if (node.getChildren()) {
        out.push_back(-1);
        for (uint32_t i = 0; i < 8; ++i)
            describe(*node.getChild(i), placed, out);
        return;
    }
    std::vector<int> indices;
    for (const POctreeData* record : recordsOf(node)) {
        for (size_t i = 0; i < placed.size(); ++i) {
            if (placed[i]->m_record.get() == record)
                indices.push_back(int(i));
        }
    }
    out.push_back(int(indices.size()));
    out.insert(out.end(), indices.begin(), indices.end());
}

} // namespace

TEST(POctree, ParallelMergeFoldsLikeTheSerialMergeAndGivesParentLinksBack)
{
    PThreadPoolWorkStealing pool(3, 64);
    ASSERT_EQ(pool.initialize(), PE_OK);
    // Equal trees thinned out the same way: one merged serially, one in parallel, one on a pool
    // that never started.
    std::mt19937 random(5);
    // The coordinates run from -7.5 to 7.49 in steps of 0.01, which keeps each centre inside the
    // root's half size of 8. They are drawn once, so the three trees start out equal.
    std::vector<Vector3> centres;
    for (int i = 0; i < 300; ++i)
        centres.emplace_back(float(random() % 1500) / 100.0f - 7.5f, float(random() % 1500) / 100.0f - 7.5f,
                             float(random() % 1500) / 100.0f - 7.5f);
    // Each record its own transform, so that records part in splits.
    std::vector<PWorldMatrix> placements;
    for (const Vector3& centre : centres)
        placements.push_back(translation(centre[0], centre[1], centre[2]));
    std::vector<int> shapes[3];
    for (int tree = 0; tree < 3; ++tree) {
        POctree root(Vector3(0, 0, 0), Vector3(8, 8, 8), 4, 6, nullptr, 0);
        std::vector<std::unique_ptr<Placed>> placed;
        for (const PWorldMatrix& placement : placements) {
            placed.push_back(std::make_unique<Placed>(Vector3(0, 0, 0), Vector3(0.1f, 0.1f, 0.1f), &placement));
            ASSERT_EQ(root.insert(*placed.back()->m_record), PE_OK);
        }
        // Keeps the records with indices 0, 7, 14 and so on up to 294, which is 43 of the 300 and
        // the total expected after the merge. Thinning leaves many sparse or empty leaves that can
        // be folded under the limit of 4.
        for (size_t i = 0; i < placed.size(); ++i) {
            if (i % 7 != 0) {
                ASSERT_EQ(root.removeObject(*placed[i]->m_record), PE_OK);
            }
        }
        ASSERT_NE(root.getChildren(), nullptr);
        // This pool is never initialised, unlike the one made at the top of the test.
        PThreadPoolWorkStealing stopped(3, 64);
        const PResult merged = tree == 0   ? root.mergeNodes(true)
                               : tree == 1 ? root.mergeNodesParallel(pool)
                                           : root.mergeNodesParallel(stopped);
        EXPECT_EQ(merged, PE_OK);
        // Besides the totals, this checks that each child points at its parent again once the
        // parallel merge has finished.
        EXPECT_EQ(checkInvariants(root), 43u);
        describe(root, placed, shapes[tree]);
        root.clear();
    }
    EXPECT_EQ(shapes[0], shapes[1]);
    // A pool that is not running merges every child on this thread, to the same shape.
    EXPECT_EQ(shapes[0], shapes[2]);

    // A merge that empties every child leaves the root a leaf with all the records.
    POctree root = unitRoot(8.0f);
    // The records start in three different children of the root: a in octant 7, b in 0 and c in 2.
    // Once b and c are removed, only a single record is left to fold up.
    const PWorldMatrix m1 = translation(0, 0, 0), m2 = translation(0, 0, 0), m3 = translation(0, 0, 0);
    Placed a(Vector3(7, 7, 7), Vector3(0.1f, 0.1f, 0.1f), &m1);
    Placed b(Vector3(-7, -7, -7), Vector3(0.1f, 0.1f, 0.1f), &m2);
    Placed c(Vector3(-7, 7, -7), Vector3(0.1f, 0.1f, 0.1f), &m3);
    for (Placed* p : {&a, &b, &c})
        ASSERT_EQ(root.insert(*p->m_record), PE_OK);
    ASSERT_EQ(root.removeObject(*c.m_record), PE_OK);
    ASSERT_EQ(root.removeObject(*b.m_record), PE_OK);
    EXPECT_EQ(root.mergeNodesParallel(pool), PE_OK);
    EXPECT_EQ(root.getChildren(), nullptr);
    EXPECT_EQ(recordsOf(root), (std::vector<POctreeData*>{a.m_record.get()}));
    root.clear();
    // The pool is stopped only after the last parallel merge that uses it.
    pool.terminate();
}

TEST(POctree, UpdatesReinsertOnlyRecordsThatLeftTheirLeaf)
{
    POctree root = unitRoot(4.0f);
    // Not const, because the test edits this matrix in place. The record keeps a pointer to it, so
    // the new position takes effect in the tree at the next update call.
    PWorldMatrix moving = translation(1, 1, 1);
    const PWorldMatrix fixed = translation(-1, -1, -1);
    Placed a(Vector3(0, 0, 0), Vector3(0.2f, 0.2f, 0.2f), &moving);
    Placed b(Vector3(0, 0, 0), Vector3(0.2f, 0.2f, 0.2f), &fixed);
    ASSERT_EQ(root.insert(*a.m_record), PE_OK);
    ASSERT_EQ(root.insert(*b.m_record), PE_OK);
    // Record a lies in octant 7 of a root with half size 4, so this leaf covers 0 to 4 on each
    // axis. That makes (4, 4, 4) its far corner.
    POctree* leaf = a.m_record->getOctree();

    // Onto the far boundary of its own leaf: still inside.
    moving.m_matrix.setTranslation(Vector3(4, 4, 4));
    EXPECT_EQ(root.updateObject(*a.m_record), PE_OK);
    EXPECT_EQ(a.m_record->getOctree(), leaf);

    moving.m_matrix.setTranslation(Vector3(-3, 3, -3));
    // The new position is upper only in y, so the record has to leave its leaf for child 2.
    EXPECT_EQ(root.updateObject(*a.m_record), PE_OK);
    EXPECT_EQ(a.m_record->getOctree(), root.getChild(2));
    EXPECT_EQ(checkInvariants(root), 2u);

    moving.m_matrix.setTranslation(Vector3(3, -3, 3));
    // Updating the whole tree finds the moved record without being told which one it is. Upper in
    // x and z but lower in y, it belongs in child 5.
    root.updateAllObjects();
    EXPECT_EQ(a.m_record->getOctree(), root.getChild(5));
    EXPECT_EQ(checkInvariants(root), 2u);

    // This record was never inserted, so there is no leaf to update it in and the call is refused.
    Placed loose(Vector3(0, 0, 0), Vector3(1, 1, 1), nullptr);
    EXPECT_EQ(root.updateObject(*loose.m_record), PE_INVALID_ARGUMENT);
    root.clear();
}

TEST(POctree, RebuildLeavesRecordsOutsideTheNewExtentOut)
{
    POctree root = unitRoot(10.0f);
    const PWorldMatrix near = translation(1, 1, 1), far = translation(8, 8, 8);
    Placed a(Vector3(0, 0, 0), Vector3(0.2f, 0.2f, 0.2f), &near);
    Placed b(Vector3(0, 0, 0), Vector3(0.2f, 0.2f, 0.2f), &far);
    ASSERT_EQ(root.insert(*a.m_record), PE_OK);
    ASSERT_EQ(root.insert(*b.m_record), PE_OK);

    // The new root reaches only to 2. The record at 1 is filed again, while the one at 8 is
    // dropped with its link set to null, and the call still reports success. Callers that must
    // know what fell out have to look at the records' octree links. One record is under the new
    // limit of 4, so the root stays a leaf.
    EXPECT_EQ(root.rebuild(Vector3(0, 0, 0), Vector3(2, 2, 2), 4, 3), PE_OK);
    EXPECT_EQ(root.getChildren(), nullptr);
    EXPECT_EQ(a.m_record->getOctree(), &root);
    EXPECT_EQ(b.m_record->getOctree(), nullptr);
    EXPECT_EQ(root.getObjectsPerLevel(), 4u);
    EXPECT_EQ(root.getMaxLevel(), 3u);
    EXPECT_EQ(checkInvariants(root), 1u);
    root.clear();
    EXPECT_EQ(a.m_record->getOctree(), nullptr);
    EXPECT_EQ(root.getTotalObjectCount(), 0u);
}

TEST(POctree, InitialiseIsRefusedOnceANodeHasChildren)
{
    POctree root = unitRoot();
    const PWorldMatrix m1 = translation(0, 0, 0), m2 = translation(0, 0, 0);
    Placed a(Vector3(0.5f, 0.5f, 0.5f), Vector3(0.1f, 0.1f, 0.1f), &m1);
    Placed b(Vector3(-0.5f, -0.5f, -0.5f), Vector3(0.1f, 0.1f, 0.1f), &m2);
    ASSERT_EQ(root.insert(*a.m_record), PE_OK);
    ASSERT_EQ(root.insert(*b.m_record), PE_OK);
    // Two records in opposite corners have split the root. A node in that state can't be
    // initialised again, whereas rebuild accepts a tree with children.
    EXPECT_EQ(root.initialise(Vector3(0, 0, 0), Vector3(2, 2, 2), 1, 10, nullptr, 0), PE_UNKNOWN_ERROR);
    root.clear();
}

TEST(POctree, AStoppedHierarchyModuleLeavesTreesWithChildrenAlone)
{
    // Matrices and records are declared outside the inner block so that they outlive both trees,
    // which are destroyed while the module is stopped.
    const PWorldMatrix m1 = translation(0, 0, 0), m2 = translation(0, 0, 0), m3 = translation(0, 0, 0);
    Placed a(Vector3(0.5f, 0.5f, 0.5f), Vector3(0.1f, 0.1f, 0.1f), &m1);
    Placed b(Vector3(-0.5f, -0.5f, -0.5f), Vector3(0.1f, 0.1f, 0.1f), &m2);
    Placed c(Vector3(0.5f, 0.5f, 0.5f), Vector3(0.1f, 0.1f, 0.1f), &m1);
    Placed d(Vector3(-0.5f, -0.5f, -0.5f), Vector3(0.1f, 0.1f, 0.1f), &m2);
    Placed outsider(Vector3(0.5f, -0.5f, 0.5f), Vector3(0.1f, 0.1f, 0.1f), &m3);
    {
        POctree root = unitRoot();
        POctreeWorld world;
        ASSERT_EQ(world.rebuild(Vector3(0, 0, 0), Vector3(1, 1, 1), 1, 10), PE_OK);
        // Runs the same steps on the plain root and on the world's dynamic root. Each tree gets
        // its own two records, because a record links to one octree at a time. The pairs sit in
        // opposite corners, so both trees own child blocks before the module stops.
        for (auto [tree, records] : {std::pair{&root, std::pair{&a, &b}},
                                     std::pair{&world.getDynamicOctree(), std::pair{&c, &d}}}) {
            ASSERT_EQ(tree->insert(*records.first->m_record), PE_OK);
            ASSERT_EQ(tree->insert(*records.second->m_record), PE_OK);
            ASSERT_NE(tree->getChildren(), nullptr);
        }
        ASSERT_EQ(hierarchyModule().terminate(), PE_OK);

        // The module freed the child blocks: nothing may walk into them, which the
        // AddressSanitizer build checks.
        const PFrustumPlanes planes = computeFrustumPlanes(Matrix4::identity());
        const PPlaneSigns signs = computePlaneSigns(planes);
        PArray<POctreeData*> lists;
        // Starts with a real record and a distance of 0, so that the checks after the calls prove
        // that a refused ray cast still resets its outputs to null and FLT_MAX.
        POctreeData* hit = a.m_record.get();
        float distance = 0.0f;
        struct Call {
            const char* name;
            std::function<PResult()> call;
        } const calls[] = {
            {"insert", [&] { return root.insert(*outsider.m_record); }},
            {"removeObject", [&] { return root.removeObject(*a.m_record); }},
            {"updateObject", [&] { return root.updateObject(*a.m_record); }},
            {"rebuild", [&] { return root.rebuild(Vector3(0, 0, 0), Vector3(2, 2, 2), 1, 10); }},
            {"mergeNodes", [&] { return root.mergeNodes(true); }},
            {"mergeNodesParallel", [&] { return root.mergeNodesParallel(); }},
            {"getLeafListsInPlanes", [&] { return root.getLeafListsInPlanes(lists, planes); }},
            {"getLeafListsInBox", [&] { return root.getLeafListsInBox(lists, 1, 1, 1, Matrix4::identity()); }},
            {"raycast", [&] { return root.raycast(Vector3(-2, 0.5f, 0.5f), Vector3(2, 0.5f, 0.5f), hit, distance); }},
            {"world rebuild", [&] { return world.rebuild(Vector3(0, 0, 0), Vector3(2, 2, 2), 1, 10); }},
            {"world mergeNodesParallel", [&] { return world.mergeNodesParallel(); }},
            {"world mergeDynamicNodesParallel", [&] { return world.mergeDynamicNodesParallel(); }},
        };
        for (const Call& call : calls)
            EXPECT_EQ(call.call(), PE_NOT_INITIALISED) << call.name;
        EXPECT_EQ(hit, nullptr);
        EXPECT_EQ(distance, FLT_MAX);

        // Those that answer nothing do nothing.
        PArray<POctreeChildren*> blocks;
        root.collectMergeBlocks(blocks, true);
        EXPECT_EQ(blocks.getCount(), 0u);
        // Four slots are enough because the collectors must write nothing here; the head count
        // that stays at 0 confirms it.
        POctreeData* heads[4] = {};
        uint32_t headCount = 0;
        root.collectLeafLists(heads, headCount);
        root.collectLeafListsInPlanes(heads, headCount, planes, signs, 1.0f);
        EXPECT_EQ(headCount, 0u);
        PHierarchy::PInternal::PCheckVisibleBoundsJob job;
        root.collectAllVisible(job);
        root.collectVisibleInPlanes(job, planes, 1.0f, signs);
        EXPECT_EQ(job.getResultCount(), 0u);
        root.updateAllObjects();
        root.clear();
        world.updateAllObjects();
        world.updateDynamicObjects();
        world.clear();
        // The clear calls above were no-ops as well: both trees still report their two records,
        // and the refused insert left the outsider without a link.
        EXPECT_EQ(root.getTotalObjectCount(), 2u);
        EXPECT_EQ(world.getDynamicOctree().getTotalObjectCount(), 2u);
        EXPECT_EQ(outsider.m_record->getOctree(), nullptr);
        // The trees go while the module is stopped: their destructors leave the blocks alone too.
    }
    // Later tests need the pool again, and the global teardown expects to stop a running module.
    // The restart comes after the closing brace, when both trees are already gone.
    ASSERT_EQ(hierarchyModule().initialize(), PE_OK);
}

TEST(POctreeWorld, BothRootsFollowTheWorldsExtent)
{
    POctreeWorld world;
    EXPECT_EQ(world.getStaticOctree().getMaxLevel(), 10u);
    EXPECT_EQ(world.getDynamicOctree().getObjectsPerLevel(), 1u);
    const PWorldMatrix placement = translation(3, 0, 0);
    Placed still(Vector3(0, 0, 0), Vector3(1, 1, 1), &placement);
    Placed moving(Vector3(0, 0, 0), Vector3(1, 1, 1), &placement);
    // A new world has no extent yet, so a record at x = 3 lies outside both roots until rebuild
    // gives them one.
    EXPECT_EQ(world.getStaticOctree().insert(*still.m_record), PE_INVALID_ARGUMENT); // half size 0

    // One call passes the extent and both limits on to the static and the dynamic root, and the
    // world keeps these values in its own members too. With a half size of 5, the position x = 3
    // now fits.
    EXPECT_EQ(world.rebuild(Vector3(0, 0, 0), Vector3(5, 5, 5), 2, 4), PE_OK);
    EXPECT_FLOAT_EQ(world.m_halfSize.getX(), 5.0f);
    EXPECT_EQ(world.m_objectsPerLevel, 2u);
    EXPECT_EQ(world.getDynamicOctree().getMaxLevel(), 4u);
    EXPECT_EQ(world.getStaticOctree().insert(*still.m_record), PE_OK);
    EXPECT_EQ(world.getDynamicOctree().insert(*moving.m_record), PE_OK);
    world.clear();
    EXPECT_EQ(still.m_record->getOctree(), nullptr);
    EXPECT_EQ(moving.m_record->getOctree(), nullptr);
}

// Queries against a brute-force scan over a few hundred random boxes.
class POctreeQueries : public ::testing::Test {
protected:
    static constexpr int RecordCount = 300;

    void SetUp() override
    {
        std::mt19937 random(20240615u);
        std::uniform_real_distribution<float> position(-90.0f, 90.0f);
        std::uniform_real_distribution<float> size(0.1f, 5.0f);
        std::uniform_real_distribution<float> angle(-3.0f, 3.0f);
        // The records point at elements of this vector while it is still being filled. Reserving
        // the full count up front prevents a reallocation that would leave those pointers
        // dangling.
        m_placements.reserve(RecordCount);
        for (int i = 0; i < RecordCount; ++i) {
            // The third component of the axis cycles through 0, 1 and 2 while the first two stay
            // nonzero, so the vector can be normalised for each record.
            const Quat turn = Quat::rotation(angle(random), normalize(Vector3(1.0f, 2.0f, float(i % 3))));
            m_placements.emplace_back(Matrix4(Matrix3(turn), Vector3(position(random), position(random), position(random))));
            // Every seventh record has no transform and sits where its local box is.
            const bool placed = i % 7 != 0;
            m_records.push_back(std::make_unique<Placed>(
                placed ? Vector3(0, 0, 0) : Vector3(position(random), position(random), position(random)),
                Vector3(size(random), size(random), size(random)), placed ? &m_placements.back() : nullptr));
            ASSERT_EQ(m_root.insert(*m_records.back()->m_record), PE_OK);
        }
        ASSERT_EQ(checkInvariants(m_root), uint32_t(RecordCount));
    }
    // The root is the first member and is destroyed last, after the records. It is cleared here
    // while they are still alive.
    void TearDown() override { m_root.clear(); }

    // The non-empty leaves that the planes do not put outside, depth first.
    std::vector<POctreeData*> scanLeaves(const PFrustumPlanes& planes, float radius) const
    {
        // A non-empty leaf holds at least one record, so the total record count is an upper bound
        // for the number of list heads. The collector gets only a bare pointer, so the buffer must
        // be this large beforehand.
        std::vector<POctreeData*> heads(m_root.getTotalObjectCount());
        uint32_t count = 0;
        m_root.collectLeafLists(heads.data(), count);
        heads.resize(count);
        const PPlaneSigns signs = computePlaneSigns(planes);
        // Classifies each leaf on its own, without the descent from the root that the real query
        // makes. erase_if keeps the order of what remains, so results can be compared as whole
        // sequences.
        std::erase_if(heads, [&](POctreeData* head) {
            return head->getOctree()->classify(planes, radius, signs) == POctreeClassification::Outside;
        });
        return heads;
    }

    static std::vector<POctreeData*> toVector(const PArray<POctreeData*>& lists)
    {
        // For an empty result the element pointer is null and the count 0, which still forms a
        // valid empty range.
        return std::vector<POctreeData*>(lists.getElements(), lists.getElements() + lists.getCount());
    }

    POctree m_root = unitRoot(100.0f);
    std::vector<PWorldMatrix> m_placements;
    std::vector<std::unique_ptr<Placed>> m_records;
};

TEST_F(POctreeQueries, BoxQueriesReturnTheLeavesABruteForceScanFinds)
{
    std::mt19937 random(7u);
    std::uniform_real_distribution<float> position(-80.0f, 80.0f);
    std::uniform_real_distribution<float> extent(1.0f, 60.0f);
    std::uniform_real_distribution<float> angle(-3.0f, 3.0f);
    for (int query = 0; query < 50; ++query) {
        const Matrix4 transform(Matrix3(Quat::rotation(angle(random), normalize(Vector3(0.3f, 1.0f, -0.2f)))),
                                Vector3(position(random), position(random), position(random)));
        const float width = extent(random), height = extent(random), depth = extent(random);
        PArray<POctreeData*> lists;
        ASSERT_EQ(m_root.getLeafListsInBox(lists, width, height, depth, transform), PE_OK);

        Matrix4 toBox;
        // Brings world positions into the box's own space, where the box is centred on the origin.
        inverseAffineMatrix4(toBox, transform);
        // Scales the box to the cube from -1 to 1, so that the frustum plane function can describe
        // it: with a width of 10, a local x of 5 becomes 1. The depth is scaled with a negative
        // sign, which turns z round.
        const Matrix4 scale(Vector4(2 / width, 0, 0, 0), Vector4(0, 2 / height, 0, 0), Vector4(0, 0, -2 / depth, 0),
                            Vector4(0, 0, 0, 1));
        const std::vector<POctreeData*> found = toVector(lists);
        // The scan has to use the tree's largest radius, as the query does, or leaves near the
        // edge of the box would differ. Equality covers the order of the leaves as well as the
        // set.
        EXPECT_EQ(found, scanLeaves(computeFrustumPlanes(scale * toBox), m_root.getMaxRadius())) << query;

        // No record whose centre lies in the box is missed.
        for (const auto& placed : m_records) {
            // The product with a Vector3 leaves the translation out, so it is added by hand.
            const Vector3 local = toBox * placed->m_record->getCachedPosition() + toBox.getTranslation();
            // Doubling the distance from the centre compares it with the full size. The strict
            // comparison leaves out centres exactly on a face, where rounding could decide either
            // way.
            if (std::fabs(local.getX()) * 2 < width && std::fabs(local.getY()) * 2 < height &&
                std::fabs(local.getZ()) * 2 < depth) {
                // Query results are list heads, one per leaf, so a record counts as found when the
                // head of its leaf is in the result.
                EXPECT_NE(std::find(found.begin(), found.end(), placed->m_record->getOctree()->getDataHead()),
                          found.end());
            }
        }
    }
}

TEST_F(POctreeQueries, AVolumeHoldingTheWholeRootReturnsEveryLeafOnce)
{
    PArray<POctreeData*> lists;
    Matrix4 identity;
    makeIdentityMatrix4(identity);
    // The box spans -500 to 500 and the root only -100 to 100, so no leaf may be left out or
    // listed twice, and the order must match a plain walk of the leaves.
    ASSERT_EQ(m_root.getLeafListsInBox(lists, 1000, 1000, 1000, identity), PE_OK);
    std::vector<POctreeData*> every(m_root.getTotalObjectCount());
    uint32_t count = 0;
    m_root.collectLeafLists(every.data(), count);
    every.resize(count);
    EXPECT_EQ(toVector(lists), every);

    // Far away from everything: no storage at all.
    makeTranslationMatrix4(identity, Vector3(1000, 0, 0));
    ASSERT_EQ(m_root.getLeafListsInBox(lists, 1, 1, 1, identity), PE_OK);
    EXPECT_EQ(lists.getCount(), 0u);
    EXPECT_EQ(lists.getElements(), nullptr);
}

TEST_F(POctreeQueries, RayCastsHitTheNearestSphereABruteForceScanFinds)
{
    std::mt19937 random(11u);
    std::uniform_real_distribution<float> position(-95.0f, 95.0f);
    int hits = 0;
    for (int query = 0; query < 100; ++query) {
        const Vector3 start(position(random), position(random), position(random));
        // Every tenth ray runs along y, where the side planes come from another up vector.
        const Vector3 end = query % 10 == 0 ? start + Vector3(0, 50, 0)
                                            : Vector3(position(random), position(random), position(random));
        POctreeData* hit = nullptr;
        float distance = 0;
        ASSERT_EQ(m_root.raycast(start, end, hit, distance), PE_OK);

        // Every sphere the segment itself meets lies in the octree's candidate volume, so the
        // nearest of those must come back; beyond the segment the octree may or may not look.
        const Vector3 direction = normalize(end - start);
        const float segmentLength = length(end - start);
        POctreeData* expected = nullptr;
        float nearest = FLT_MAX;
        for (const auto& placed : m_records) {
            const POctreeData& record = *placed->m_record;
            // Records without a transform are left out of the expected result, so the ray cast
            // must not report them either.
            if (!placed->m_bounds.m_worldMatrix)
                continue;
            const float along =
                raySphereIntersection(start, direction, record.getCachedPosition(), record.getPlainRadius());
            // A miss comes back as -1 and is dropped by the test for a positive distance. Spheres
            // met only beyond the end point are left out as well.
            if (along > 0 && along < nearest && along <= segmentLength) {
                nearest = along;
                expected = placed->m_record.get();
            }
        }
        if (expected) {
            EXPECT_EQ(hit, expected) << query;
            // Compared exactly, without a tolerance, so the ray cast must arrive at the very same
            // float as the direct sphere test.
            EXPECT_EQ(distance, nearest) << query;
            ++hits;
        } else {
            // With no sphere on the segment there are two valid answers: no hit with a distance of
            // FLT_MAX, or a hit that lies beyond the end point.
            EXPECT_TRUE(hit == nullptr ? distance == FLT_MAX : distance > segmentLength) << query;
        }
    }
    // Guards against a test that passes because nearly all rays miss. Only ten rays run along y,
    // so more than ten hits can't come from those alone.
    EXPECT_GT(hits, 10);
}

TEST(POctree, RaySphereDistancesFollowTheOriginsSide)
{
    // The rays run along +z towards a unit sphere at the origin. From z = -5 the surface is met at
    // z = -1, a distance of 4. From x = 2 the line passes 2 away from the centre, more than the
    // radius of 1, and -1 reports the miss.
    struct Case {
        Vector3 origin;
        float expected;
    } const cases[] = {
        {Vector3(0, 0, -5), 4.0f},  // outside, in front: entry point
        {Vector3(0, 0, 0), 1.0f},   // inside: exit point
        {Vector3(0, 0, 5), -1.0f},  // sphere behind
        {Vector3(2, 0, -5), -1.0f}, // passes beside
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(raySphereIntersection(c.origin, Vector3(0, 0, 1), Vector3(0, 0, 0), 1.0f), c.expected);
}
