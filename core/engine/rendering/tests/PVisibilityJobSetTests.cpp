/*
 * Checks visibility culling from the single plane test up to whole passes on a thread pool. The
 * first tests pin the parts on literal numbers: outcodes, box tests, world bounds, occluder planes
 * and the order of two entries. The pass tests then follow one path: a PVisibilityJobSet is built
 * for a camera and a mode, runs of records are added and split into jobs, waitForJobs gives the
 * count, and a buffer of that size goes to gatherSorted. Larger passes are compared with a brute
 * force over the same records in the same order, since that order decides ties. The refusal tests
 * look at the result code and also at the job list, which must stay empty.
 */
#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/containers/PPreprocessRingBuffer.h"
#include "engine/core/memory/PMemory.h"
#include "engine/core/threads/PThreadPoolWorkStealing.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PWorld.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "engine/rendering/renderer/PVisibilityJobSet.h"
#include "engine/testsupport/VisibilityTestSupport.h"

using namespace Plinth;
using namespace Plinth::PRendering;
using Plinth::Testing::VisibilityFixture;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

namespace {

// Builds one record from its minimum corner and size. Without a world matrix the box is taken as
// it stands; the matrix is held by pointer and must outlive the record. A null instance makes a
// record that no pass reports.
PMeshInstanceBounds box(Vector3 minimum, Vector3 size, PMeshInstance* instance = Testing::instanceToken(0),
                        const PWorldMatrix* world = nullptr)
{
    PMeshInstanceBounds bounds;
    bounds.setFromOriginAndExtent(minimum, size);
    bounds.m_worldMatrix = world;
    bounds.m_meshInstance = instance;
    return bounds;
}

} // namespace

// One bit per plane: x, y and z above w give 1, 2 and 4; below -w they give 8, 16 and 32. A point
// on a plane counts as inside, as the row with 1, -1, 1 shows. With w = -1 the origin is beyond
// all six, since 0 > -1 and 0 < 1, which gives 63.
TEST(ClipVolume, OutcodesAreStrictPerPlane)
{
    struct Case {
        float x, y, z, w;
        uint32_t outcode;
    };
    const Case cases[] = {
        {0, 0, 0, 1, 0},        {1, -1, 1, 1, 0},        {1.5f, 0, 0, 1, 1},    {0, 2, 0, 1, 2},
        {0, 0, 3, 1, 4},        {-1.5f, 0, 0, 1, 8},     {0, -2, 0, 1, 16},     {0, 0, -3, 1, 32},
        {2, 2, -2, 1, 1 | 2 | 32}, {0, 0, 0, -1, 63},
    };
    for (const Case& c : cases)
        EXPECT_EQ(computeClipOutcode(c.x, c.y, c.z, c.w), c.outcode) << c.x << " " << c.y << " " << c.z << " " << c.w;
}

// A box is dropped only if some single plane has all eight corners outside, that is, if the
// corners' outcodes share a bit. In the last case the box spans x from 1.5 to -1.5 and y from -3
// to 0.5. Its corners have the outcodes 1 | 16, 8 | 16, 1 and 8, which share no bit, so it passes.
// The negative x size is accepted as well.
TEST(ClipVolume, BoxIsDroppedOnlyWhenWhollyBeyondOnePlane)
{
    // The identity as clip matrix: the volume is the cube -1..1 (w = 1).
    struct Case {
        const char* what;
        Vector3 minimum, size;
        bool passes;
    };
    const Case cases[] = {
        {"inside", Vector3(-0.5f, -0.5f, -0.5f), Vector3(1, 1, 1), true},
        {"every corner beyond far", Vector3(0, 0, 1.5f), Vector3(1, 1, 1), false},
        {"one corner inside", Vector3(0.5f, 0.5f, 0.5f), Vector3(2, 2, 2), true},
        {"corners on x = w", Vector3(1, 0, 0), Vector3(0, 0.5f, 0.5f), true},
        {"beyond x = w", Vector3(1.001f, 0, 0), Vector3(1, 1, 1), false},
        {"crossing the near plane", Vector3(0, 0, -2), Vector3(1, 1, 2), true},
        // Beyond the right and top planes in turn, but never wholly beyond either.
        {"outside a corner of the volume", Vector3(0.8f, 1.5f, 0), Vector3(0.7f, 0.0f, 0.0f), false},
        {"partly beyond two planes", Vector3(1.5f, -3, 0), Vector3(-3, 3.5f, 0), true},
    };
    // isBoxInClipVolume takes the final clip matrix. The records here have no world matrix, so the
    // identity leaves the corners as listed.
    for (const Case& c : cases)
        EXPECT_EQ(box(c.minimum, c.size).isBoxInClipVolume(Matrix4::identity()), c.passes) << c.what;

    // The record's world matrix goes after the view-projection.
    PWorldMatrix moved(Matrix4::identity().setTranslation(Vector3(5, 0, 0)));
    // The same box passes as the first case above. The translation puts it at x from 4.5 to 5.5,
    // beyond x = w, so isVisible must have applied the record's own matrix.
    EXPECT_FALSE(box(Vector3(-0.5f, -0.5f, -0.5f), Vector3(1, 1, 1), Testing::instanceToken(0), &moved)
                     .isVisible(Matrix4::identity()));
}

// The turn swaps which corner is the smaller one, so transforming the minimum and maximum alone is
// not enough. (1, 2, 3) goes to (8, 21, 33) and (5, 7, 9) to (3, 25, 39); the enclosing box runs
// from (3, 21, 33) to (8, 25, 39). All values are small whole numbers, so exact comparison holds.
TEST(MeshInstanceBounds, WorldBoundsEncloseTheTransformedCorners)
{
    // A quarter turn about z and a translation: x becomes y, y becomes -x.
    const Matrix4 turn(Vector4(0, 1, 0, 0), Vector4(-1, 0, 0, 0), Vector4(0, 0, 1, 0), Vector4(10, 20, 30, 1));
    PWorldMatrix world(turn);
    PMeshInstanceBounds bounds = box(Vector3(1, 2, 3), Vector3(4, 5, 6), nullptr, &world);
    Vector3 minimum, maximum;
    bounds.getWorldBounds(minimum, maximum);
    EXPECT_EQ(std::vector<float>({minimum[0], minimum[1], minimum[2]}), std::vector<float>({3, 21, 33}));
    EXPECT_EQ(std::vector<float>({maximum[0], maximum[1], maximum[2]}), std::vector<float>({8, 25, 39}));
    // Uses the matrix passed in and leaves out the record's own one: the identity gives the local
    // box again, although the record still points to the turn.
    bounds.getTransformedBounds(minimum, maximum, Matrix4::identity());
    EXPECT_EQ(std::vector<float>({minimum[0], minimum[1], minimum[2], maximum[0], maximum[1], maximum[2]}),
              std::vector<float>({1, 2, 3, 5, 7, 9}));

    // Replaces the box of the same record. The size is maximum minus minimum, and 0 along z is
    // allowed.
    bounds.setFromMinMax(Vector3(-1, 2, 3), Vector3(1, 5, 3));
    EXPECT_EQ(std::vector<float>({bounds.m_min[0], bounds.m_min[1], bounds.m_min[2], bounds.m_size[0],
                                  bounds.m_size[1], bounds.m_size[2]}),
              std::vector<float>({-1, 2, 3, 2, 3, 0}));
}

TEST(Occluders, BoxInsideTheSilhouetteAndBehindTheCapIsHidden)
{
    // One occluder: the silhouette keeps |x| <= 1 and |y| <= 1, the cap keeps z >= 0 in front, so
    // what lies at z < 0 within the silhouette is hidden.
    const PPlaneSet silhouette = {{1, -1, 0, 0}, {0, 0, 1, -1}, {0, 0, 0, 0}, {-1, -1, -1, -1}};
    POccluderSet occluders;
    occluders.m_blockCounts[0] = 1;
    occluders.m_silhouettes[0] = silhouette;
    // The cap is a single plane, z, repeated four times to fill the set.
    occluders.m_caps[0] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {1, 1, 1, 1}, {0, 0, 0, 0}};
    const Matrix4 identity = Matrix4::identity();

    // The box covers -0.5 to 0.5 in x and y and -3 to -2 in z, so all its corners are inside all
    // planes. That is required: a single corner outside makes the box count as not occluded.
    EXPECT_FALSE(isNotOccluded(occluders, Vector3(-0.5f, -0.5f, -3), Vector3(1, 1, 1), identity));
    // One corner out across a silhouette plane, or in front of the cap, and the box shows.
    EXPECT_TRUE(isNotOccluded(occluders, Vector3(-0.5f, -0.5f, -3), Vector3(1.6f, 1, 1), identity));
    // The depth of 3.5 brings the far side to z = 0.5, in front of the cap.
    EXPECT_TRUE(isNotOccluded(occluders, Vector3(-0.5f, -0.5f, -3), Vector3(1, 1, 3.5f), identity));
    // Under a world matrix that moves it out of the silhouette.
    const Matrix4 moved = Matrix4::identity().setTranslation(Vector3(3, 0, 0));
    EXPECT_TRUE(isNotOccluded(occluders, Vector3(-0.5f, -0.5f, -3), Vector3(1, 1, 1), moved));
    // An empty set hides nothing.
    EXPECT_TRUE(isNotOccluded(POccluderSet{}, Vector3(-0.5f, -0.5f, -3), Vector3(1, 1, 1), identity));

    // The mask has one bit per plane, each in a byte of its own, and they do not follow the
    // planes' order: x = 2 is outside the first plane only and sets bit 8. The point (-2, -2, 0)
    // is outside the second and fourth planes and sets bits 0 and 16.
    EXPECT_EQ(planeSetOutsideMask(silhouette, Vector3(2, 0, 0)), 0x00000100u);
    EXPECT_EQ(planeSetOutsideMask(silhouette, Vector3(-2, -2, 0)), 0x00010001u);
}

class VisibilityJobSetTest : public VisibilityFixture {};

// Sorting needs a strict order for any two entries. Plain < on the depth does not give one, since
// a NaN compares false with everything. Here depth decides first and the order number breaks ties,
// so no two entries of different order are equal.
TEST(VisibleEntries, TheNearerComesFirstAndEveryPairIsOrdered)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float a;
        uint32_t orderA;
        float b;
        uint32_t orderB;
        // Whether a must come before b. Several pairs are listed both ways round, so that an order
        // true in both directions would fail.
        bool before;
    } cases[] = {
        {1.0f, 5, 2.0f, 0, true},
        {2.0f, 0, 1.0f, 5, false},
        {-3.0f, 1, 0.5f, 0, true},
        // Equal depths, the two zeros among them, keep their order in the slice.
        {4.0f, 1, 4.0f, 2, true},
        {4.0f, 2, 4.0f, 1, false},
        {-0.0f, 3, 0.0f, 2, false},
        {0.0f, 2, -0.0f, 3, true},
        // A NaN lies beyond the infinity of its sign.
        {inf, 0, nan, 1, true},
        {nan, 0, inf, 1, false},
        {-nan, 1, -inf, 0, true},
    };
    for (const auto& c : cases) {
        // Names the pair in a failure, since the table rows have no names.
        SCOPED_TRACE(testing::Message() << c.a << "#" << c.orderA << " vs " << c.b << "#" << c.orderB);
        EXPECT_EQ(compareVisibleEntryDistance({nullptr, c.a, c.orderA}, {nullptr, c.b, c.orderB}), c.before);
    }
}

// All 250 records are the same visible box, so the test looks only at the split: jobs hold at most
// 100 records, and the last one takes what is left.
TEST_F(VisibilityJobSetTest, RunOf250MakesJobsOf100And100And50WithConsecutiveSlices)
{
    std::vector<PMeshInstanceBounds> records(250, box(Vector3(23, -0.5f, -0.5f), Vector3(1, 1, 1)));
    const PViewRecord camera = Testing::makeVisibilityCamera();
    PVisibilityJobSet set(camera, 1, pool());
    ASSERT_EQ(set.addBounds(records.data(), 250, sizeof(PMeshInstanceBounds)), PE_OK);

    std::vector<std::pair<const PMeshInstanceBounds*, uint32_t>> blocks;
    std::vector<const PVisibleEntry*> slices;
    // Walks the list before waitForJobs, which removes jobs that found nothing. Only values that
    // describe the job are read here, not its results.
    for (const PCheckVisibleBoundsJobCommon* job = set.getFirstJob(); job; job = job->getNext()) {
        // The cast holds because addBounds made these jobs, as the name check also shows.
        const auto& bounds = static_cast<const PRendering::PInternal::PCheckVisibleBoundsJob&>(*job);
        EXPECT_STREQ(job->getName(), "PCheckVisibleBoundsJob");
        blocks.emplace_back(bounds.m_first, bounds.m_count);
        slices.push_back(job->getResultsBegin());
    }
    using Block = std::pair<const PMeshInstanceBounds*, uint32_t>;
    EXPECT_EQ(blocks, (std::vector<Block>{{&records[0], 100}, {&records[100], 100}, {&records[200], 50}}));
    ASSERT_EQ(slices.size(), 3u);
    // Each job writes into its own part of one block of results, as large as its record count. The
    // jobs therefore need no lock between them, and even with each record visible no slice runs
    // into the next.
    EXPECT_EQ(slices[1], slices[0] + 100);
    EXPECT_EQ(slices[2], slices[0] + 200);
    // Also the wait that lets the records and the set go out of scope after the jobs are done.
    EXPECT_EQ(set.waitForJobs(), 250u);
}

// Compares a whole pass with a simple reference on the same records, once for each mode. Ties must
// come out in the order in which the records were added, whichever job handled them.
TEST_F(VisibilityJobSetTest, CulledAndSortedResultsEqualTheBruteForceOnRandomBoxes)
{
    // Records sit inside a larger object (the stride is not the record size), on a grid so that
    // many depths tie across and within jobs; some have no instance, some a world matrix.
    struct Object {
        PMeshInstanceBounds m_bounds;
        uint64_t m_padding[3];
    };
    for (const int32_t mode : {1, -1}) {
        // Seeds 8 and 6, fixed so that a failure can be repeated.
        std::mt19937 random(uint32_t(7 + mode));
        std::vector<std::unique_ptr<PWorldMatrix>> matrices;
        // Held by unique_ptr, so a matrix keeps its address while the vector grows. The records
        // point to these matrices.
        for (int i = 0; i < 4; ++i)
            matrices.push_back(std::make_unique<PWorldMatrix>(Testing::randomPlacement(random)));
        std::vector<Object> objects(1237);
        for (size_t i = 0; i < objects.size(); ++i) {
            objects[i].m_bounds = Testing::randomBounds(random, uint32_t(i));
            // About one record in three gets one of the four matrices, and about one in eleven
            // loses its instance below, which keeps it out of the result.
            if (random() % 3 == 0)
                objects[i].m_bounds.m_worldMatrix = matrices[random() % matrices.size()].get();
            if (random() % 11 == 0)
                objects[i].m_bounds.m_meshInstance = nullptr;
        }
        const PViewRecord camera = Testing::makeVisibilityCamera();
        std::vector<const PMeshInstanceBounds*> ordered;
        for (const Object& object : objects)
            ordered.push_back(&object.m_bounds);
        const std::vector<PMeshInstance*> expected = Testing::bruteForceVisible(ordered, camera, mode);
        // Guards the test itself: between 101 and 926 of the 1237 records must be visible, so that
        // both culling and sorting have real work.
        ASSERT_GT(expected.size(), 100u);
        ASSERT_LT(expected.size(), objects.size() * 3 / 4);

        PVisibilityJobSet set(camera, mode, pool());
        // Two runs: the second starts in the middle of a job's worth.
        ASSERT_EQ(set.addBounds(&objects[0].m_bounds, 130, sizeof(Object)), PE_OK);
        // The first 130 records make jobs of 100 and 30. The other 1107 make eleven jobs of 100
        // and one of 7, so the cuts differ from those of one single run.
        ASSERT_EQ(set.addBounds(&objects[130].m_bounds, uint32_t(objects.size() - 130), sizeof(Object)), PE_OK);
        // Must come before gatherSorted: it ends the jobs and gives the size the output buffer
        // needs.
        const uint32_t count = set.waitForJobs();
        ASSERT_EQ(count, expected.size());
        std::vector<PMeshInstance*> gathered(count);
        // Returns the end of what it wrote, so comparing it with the count shows that no entry was
        // lost or added.
        EXPECT_EQ(set.gatherSorted(gathered.data()), gathered.data() + count);
        EXPECT_EQ(gathered, expected) << "mode " << mode;
        // Gathering uses the jobs up: the list is empty afterwards.
        EXPECT_EQ(set.getFirstJob(), nullptr);
    }
}

// Repeats the comparison at a size where merging is itself shared out. Cuts between the merged
// pieces must keep equal depths in list order, which small passes cannot show.
TEST_F(VisibilityJobSetTest, LargePassesMergedSideBySideKeepTheBruteForceOrder)
{
    // Passes large enough to be merged in pieces on the fixture's workers: random boxes whose
    // depths tie across many jobs, and boxes at one depth, where the pieces can only be told
    // apart by the jobs' places in the list.
    struct Case {
        const char* m_name;
        uint32_t m_count;
        bool m_oneDepth;
    };
    const Case cases[] = {{"depths on a grid", 12000, false}, {"one depth", 4000, true}};
    for (const Case& test : cases) {
        for (const int32_t mode : {1, -1}) {
            // Seeded by the count alone, so both modes see the same records.
            std::mt19937 random(test.m_count);
            std::vector<PMeshInstanceBounds> records;
            for (uint32_t i = 0; i < test.m_count; ++i) {
                // With one depth, x is the same for all boxes and only y and z vary, so culling
                // still differs while each comparison is a tie. Token i lets the result be traced
                // to the record's place.
                records.push_back(test.m_oneDepth ? box(Vector3(9.5f, Testing::gridValue(random, -8, 8),
                                                                Testing::gridValue(random, -8, 8)),
                                                        Vector3(1, 1, 1), Testing::instanceToken(i))
                                                  : Testing::randomBounds(random, i));
            }
            std::vector<const PMeshInstanceBounds*> ordered;
            for (const PMeshInstanceBounds& record : records)
                ordered.push_back(&record);
            const PViewRecord camera = Testing::makeVisibilityCamera();
            const std::vector<PMeshInstance*> expected = Testing::bruteForceVisible(ordered, camera, mode);
            // Without enough visible entries the merge would not be split, and the test would pass
            // without testing it.
            ASSERT_GT(expected.size(), 2000u) << test.m_name;

            PVisibilityJobSet set(camera, mode, pool());
            ASSERT_EQ(set.addBounds(records.data(), test.m_count, sizeof(PMeshInstanceBounds)), PE_OK);
            const uint32_t count = set.waitForJobs();
            ASSERT_EQ(count, expected.size()) << test.m_name;
            std::vector<PMeshInstance*> gathered(count);
            EXPECT_EQ(set.gatherSorted(gathered.data()), gathered.data() + count) << test.m_name;
            EXPECT_EQ(gathered, expected) << test.m_name << ", mode " << mode;
            EXPECT_EQ(set.getFirstJob(), nullptr);
        }
    }
}

TEST_F(VisibilityJobSetTest, NaNDepthsFromABrokenPlacementLoseNoInstanceAndFollowTheOthersInOrder)
{
    // Every third record sits under a placement whose translation is NaN: it passes the clip test
    // with a NaN depth. The others lie at depths 20 down to 1 and back, across three jobs.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Only the translation is NaN. The matrix belongs to the test and must outlive the pass,
    // because the records point to it.
    PWorldMatrix broken(Matrix4::identity().setTranslation(Vector3(nan, 0, 0)));
    std::vector<PMeshInstanceBounds> records;
    for (uint32_t i = 0; i < 250; ++i) {
        // 7 and 20 share no factor, so any twenty records in a row take all the values 4 to 23:
        // record 0 gets 4, record 1 gets 11, record 2 gets 18 and record 3 gets 5. Depths are thus
        // out of order within a job and tie across jobs.
        const float x = 4.0f + float((i * 7) % 20);
        records.push_back(box(Vector3(x - 0.5f, -0.5f, -0.5f), Vector3(1, 1, 1), Testing::instanceToken(i),
                              i % 3 == 0 ? &broken : nullptr));
    }
    const PViewRecord camera = Testing::makeVisibilityCamera();
    PVisibilityJobSet set(camera, 1, pool());
    ASSERT_EQ(set.addBounds(records.data(), 250, sizeof(PMeshInstanceBounds)), PE_OK);
    // 84 records have the broken placement and 166 do not, and all 250 must be counted.
    ASSERT_EQ(set.waitForJobs(), 250u);
    std::vector<PMeshInstance*> gathered(250);
    EXPECT_EQ(set.gatherSorted(gathered.data()), gathered.data() + 250);

    std::vector<PMeshInstance*> everyOne;
    for (const PMeshInstanceBounds& record : records)
        everyOne.push_back(record.m_meshInstance);
    // Both lists are sorted by address before comparing, so equality means that each instance came
    // out exactly once, whatever its place.
    std::vector<PMeshInstance*> sorted = gathered;
    std::sort(sorted.begin(), sorted.end());
    std::sort(everyOne.begin(), everyOne.end());
    EXPECT_EQ(sorted, everyOne);
    // The finite depths come first, in order; the NaNs after them.
    float previous = -1.0f;
    // Turns false at the first instance with a NaN depth. A finite one after that fails the check
    // below.
    bool finite = true;
    for (PMeshInstance* instance : gathered) {
        // Token i lies i bytes after token 0, so the distance between the two addresses is the
        // index of the record.
        const PMeshInstanceBounds& record = records[size_t(reinterpret_cast<unsigned char*>(instance) -
                                                           reinterpret_cast<unsigned char*>(Testing::instanceToken(0)))];
        if (record.m_worldMatrix) {
            finite = false;
            continue;
        }
        EXPECT_TRUE(finite);
        // All boxes have the same size, so the minimum x stands for the depth. Equal values are
        // allowed, since depths tie.
        EXPECT_LE(previous, record.m_min[0]);
        previous = record.m_min[0];
    }
}

// The reserve of 25 is used up exactly by the runs of 10 and 15. The third run must still be
// served, from other storage, and the results already handed out stay where they are.
TEST_F(VisibilityJobSetTest, ReservedStorageServesRunsWhileItLasts)
{
    std::vector<PMeshInstanceBounds> records(30, box(Vector3(23, -0.5f, -0.5f), Vector3(1, 1, 1)));
    const PViewRecord camera = Testing::makeVisibilityCamera();
    PVisibilityJobSet set(camera, 1, pool());
    ASSERT_EQ(set.reserveResults(25), PE_OK);
    ASSERT_EQ(set.addBounds(&records[0], 10, sizeof(PMeshInstanceBounds)), PE_OK);
    ASSERT_EQ(set.addBounds(&records[10], 15, sizeof(PMeshInstanceBounds)), PE_OK);
    // Too many for what is left: a block of its own.
    ASSERT_EQ(set.addBounds(&records[25], 5, sizeof(PMeshInstanceBounds)), PE_OK);
    const PCheckVisibleBoundsJobCommon* first = set.getFirstJob();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->getNext(), nullptr);
    // The second run starts ten entries behind the first, so both came from the one reserved
    // block.
    EXPECT_EQ(first->getNext()->getResultsBegin(), first->getResultsBegin() + 10);
    const PVisibleEntry* third = first->getNext()->getNext()->getResultsBegin();
    // Outside the 25 reserved entries on either side; where exactly is left open.
    EXPECT_TRUE(third < first->getResultsBegin() || third >= first->getResultsBegin() + 25);
    EXPECT_EQ(set.waitForJobs(), 30u);
    // Ends the pass without gathering: the set must give up its three jobs by itself.
    set.reset();
    EXPECT_EQ(set.getFirstJob(), nullptr);
}

TEST_F(VisibilityJobSetTest, StorageTheRingCannotGiveIsRefusedAndNothingIsQueued)
{
    PMeshInstanceBounds record = box(Vector3(23, -0.5f, -0.5f), Vector3(1, 1, 1));
    const PViewRecord camera = Testing::makeVisibilityCamera();
    PVisibilityJobSet set(camera, 1, pool());
    EXPECT_EQ(set.reserveResults(kRingBytes), PE_OUT_OF_MEMORY);
    // The stride of 0 lets one record stand for all of them, so no address past it is formed. The
    // count is there for the size: 2^29 entries of 16 bytes are 2^33 bytes, which would wrap to 0
    // in 32 bits and look like a request that fits.
    EXPECT_EQ(set.addBounds(&record, 0x20000000u, 0), PE_OUT_OF_MEMORY);
    EXPECT_EQ(set.getFirstJob(), nullptr);
    // Without reserved storage the set goes on as before.
    EXPECT_EQ(set.addBounds(&record, 1, sizeof(record)), PE_OK);
    EXPECT_EQ(set.waitForJobs(), 1u);
}

// A pass that gets no storage must do nothing at all, since a part of the records would look like
// a full result. Afterwards the usual ring is back, and a new set must give the full brute-force
// answer.
TEST_F(VisibilityJobSetTest, WithoutTheRingOrRoomInItNothingIsQueuedTheCodeSaysWhichAndTheNextPassCullsWhole)
{
    std::mt19937 random(13);
    std::vector<PMeshInstanceBounds> records;
    for (uint32_t i = 0; i < 250; ++i)
        records.push_back(Testing::randomBounds(random, i));
    std::vector<const PMeshInstanceBounds*> ordered;
    for (const PMeshInstanceBounds& record : records)
        ordered.push_back(&record);
    const PViewRecord camera = Testing::makeVisibilityCamera();
    const std::vector<PMeshInstance*> expected = Testing::bruteForceVisible(ordered, camera, 1);
    ASSERT_FALSE(expected.empty());
    struct Case {
        const char* m_name;
        uint32_t m_ringBytes;
        // Tells the two causes apart: storage that was never set up and storage that is too small.
        PResult m_code;
    };
    // A missing ring is not a full one.
    const Case cases[] = {{"no ring", 0, PE_NOT_INITIALISED}, {"a ring smaller than any block", 32, PE_OUT_OF_MEMORY}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_name);
        {
            // Stands in for the usual ring until the end of this block. The set is declared after
            // it and so is destroyed first, while the injected ring is still there.
            const Testing::RingInjection ring = injectRing(c.m_ringBytes);
            PVisibilityJobSet set(camera, 1, pool());
            EXPECT_EQ(set.reserveResults(1), c.m_code);
            EXPECT_EQ(set.addBounds(records.data(), uint32_t(records.size()), sizeof(PMeshInstanceBounds)), c.m_code);
            EXPECT_EQ(set.getFirstJob(), nullptr);
            // Waiting with nothing queued returns at once with 0, so a caller need not skip the
            // call after a refusal.
            EXPECT_EQ(set.waitForJobs(), 0u);
        }
        PVisibilityJobSet set(camera, 1, pool());
        ASSERT_EQ(set.addBounds(records.data(), uint32_t(records.size()), sizeof(PMeshInstanceBounds)), PE_OK);
        std::vector<PMeshInstance*> gathered(set.waitForJobs());
        // Stops here on a wrong count, before the buffers are compared.
        ASSERT_EQ(gathered.size(), expected.size());
        EXPECT_EQ(set.gatherSorted(gathered.data()), gathered.data() + gathered.size());
        EXPECT_EQ(gathered, expected);
    }
}

// Jobs given to a pool that is not running would never finish. Adding therefore has to fail, in
// the state before the start as well as after the stop.
TEST_F(VisibilityJobSetTest, AddsWithoutARunningPoolOrAListableWorldQueueNothingAndSaySo)
{
    PMeshInstanceBounds record = box(Vector3(23, -0.5f, -0.5f), Vector3(1, 1, 1));
    const PViewRecord camera = Testing::makeVisibilityCamera();
    PThreadPoolWorkStealing neverStarted(2, 16);
    PThreadPoolWorkStealing stopped(2, 16);
    ASSERT_EQ(stopped.initialize(), PE_OK);
    // This pool did run once, so it differs from the one that never started in how it came to have
    // no workers.
    stopped.terminate();
    const PCluster empty;
    const PWorld world;
    for (PThreadPool* stoppedPool : {static_cast<PThreadPool*>(&neverStarted), static_cast<PThreadPool*>(&stopped)}) {
        PVisibilityJobSet set(camera, 1, *stoppedPool);
        // Even a run or a cluster that needs no job: the pass could not be culled.
        EXPECT_EQ(set.addBounds(&record, 1, sizeof(record)), PE_NOT_INITIALISED);
        // An empty run would need no job, yet it is refused too: the state of the pool counts
        // before the size of the run.
        EXPECT_EQ(set.addBounds(&record, 0, sizeof(record)), PE_NOT_INITIALISED);
        EXPECT_EQ(set.addClusterBounds(empty), PE_NOT_INITIALISED);
        EXPECT_EQ(set.getFirstJob(), nullptr);
        // Must not hang: there is no worker that could finish anything.
        EXPECT_EQ(set.waitForJobs(), 0u);
    }
    // A world without slots would seem empty however many bounds it held.
    PVisibilityJobSet set(camera, 1, pool());
    // The pool runs here, so the refusal can only come from the world.
    EXPECT_EQ(set.addWorldBounds(world), PE_NOT_INITIALISED);
    // An empty cluster is a valid, empty answer: success, and no job.
    EXPECT_EQ(set.addClusterBounds(empty), PE_OK);
}

// 150 records make two jobs, and neither finds anything to report.
TEST_F(VisibilityJobSetTest, PassWithNothingVisibleDeletesEveryJob)
{
    // Behind the camera, or named by no instance.
    std::vector<PMeshInstanceBounds> records(150, box(Vector3(-17, -0.5f, -0.5f), Vector3(1, 1, 1)));
    // This box lies in front of the camera and would pass the clip test; only the missing instance
    // keeps it out.
    records[3] = box(Vector3(23, -0.5f, -0.5f), Vector3(1, 1, 1), nullptr);
    const PViewRecord camera = Testing::makeVisibilityCamera();
    PVisibilityJobSet set(camera, 1, pool());
    ASSERT_EQ(set.addBounds(records.data(), 150, sizeof(PMeshInstanceBounds)), PE_OK);
    EXPECT_EQ(set.waitForJobs(), 0u);
    // Already empty after waitForJobs, without a call to gatherSorted: jobs without results are
    // deleted during the wait.
    EXPECT_EQ(set.getFirstJob(), nullptr);
    PMeshInstance* untouched = Testing::instanceToken(9);
    // With no jobs left the result is null and not the start of the buffer, so a caller cannot
    // subtract the two pointers to get a count of 0.
    EXPECT_EQ(set.gatherSorted(&untouched), nullptr);
    EXPECT_EQ(untouched, Testing::instanceToken(9));
}

TEST_F(VisibilityJobSetTest, OccludedBoxesAreDroppedByTheJobs)
{
    // Hides what lies beyond x = 13 within |y| <= 1 and |z| <= 1.
    POccluderSet occluders;
    occluders.m_blockCounts[0] = 1;
    // The four columns are y - 1, -y - 1, z - 1 and -z - 1, which bound the silhouette in y and z.
    occluders.m_silhouettes[0] = {{0, 0, 0, 0}, {1, -1, 0, 0}, {0, 0, 1, -1}, {-1, -1, -1, -1}};
    occluders.m_caps[0] = {{-1, -1, -1, -1}, {0, 0, 0, 0}, {0, 0, 0, 0}, {-13, -13, -13, -13}};
    // The third box runs from y = 0.5 to 1.5 and crosses the plane y = 1, so some of its corners
    // are outside the silhouette.
    std::vector<PMeshInstanceBounds> records = {
        box(Vector3(20, -0.5f, -0.5f), Vector3(1, 1, 1), Testing::instanceToken(1)),
        box(Vector3(8, -0.5f, -0.5f), Vector3(1, 1, 1), Testing::instanceToken(2)),
        box(Vector3(20, 0.5f, -0.5f), Vector3(1, 1, 1), Testing::instanceToken(3)),
    };
    const PViewRecord camera = Testing::makeVisibilityCamera();
    PVisibilityJobSet set(camera, 1, pool());
    // Has to come before addBounds, since that is where the jobs are made.
    set.setOccluders(&occluders);
    ASSERT_EQ(set.addBounds(records.data(), 3, sizeof(PMeshInstanceBounds)), PE_OK);
    ASSERT_EQ(set.waitForJobs(), 2u);
    PMeshInstance* gathered[2] = {};
    set.gatherSorted(gathered);
    // Sorted by depth: the box at x = 8 comes before the one at x = 20.
    EXPECT_EQ(gathered[0], Testing::instanceToken(2));
    EXPECT_EQ(gathered[1], Testing::instanceToken(3));
}
