// Occluder selection: the screen coverage of a box's outline, the rejections before scoring, the
// set of the best four volumes that a better one does not already hide, the visibility set that
// gathers them and culls with them, and the debug lines the volumes draw.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "engine/core/world/PWorldMatrix.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "engine/rendering/instances/POccluderGeometryInstance.h"
#include "engine/rendering/renderer/POccluderDebugLines.h"
#include "engine/rendering/renderer/POccluderSelection.h"
#include "engine/rendering/renderer/PVisibilityJobSet.h"
#include "engine/testsupport/OccluderFixtures.h"
#include "engine/testsupport/VisibilityTestSupport.h"

using namespace Plinth;
using namespace Plinth::PRendering;
using Plinth::POccluderGeometry::POccluderGeometryInstance;
using Plinth::POccluderGeometry::POccluderGeometryObject;
using Plinth::Testing::perspectiveViewAt;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

namespace OccluderSelectionTests {

Matrix4 translation(const Vector3& offset)
{
    Matrix4 matrix = Matrix4::identity();
    return makeTranslationMatrix4(matrix, offset);
}

TEST(OccluderCoverage, TheOutlineCoversItsShareOfTheScreenSquare)
{
    // At the box's front face, 4 in front of the camera, the screen spans -4..4.
    const PViewRecord view = perspectiveViewAt(Vector3(0, 0, 5));
    const struct {
        const char* name;
        Vector3 minimum, maximum;
        float coverage;
    } cases[] = {
        {"fills the screen", Vector3(-4, -4, -1), Vector3(4, 4, 1), 1.0f},
        {"a quarter", Vector3(0, 0, -1), Vector3(4, 4, 1), 0.25f},
        // Clipped on three sides: 2 wide, from y = -0.75 to 1 on the screen.
        {"clipped", Vector3(-20, -3, -1), Vector3(20, 9, 1), 0.875f},
        // The front face (0.25..0.75 by -0.25..0.25) and the near side running back to x = 1/6.
        {"two faces", Vector3(1, -1, -1), Vector3(3, 1, 1), (0.25f + (1.0f / 3 + 0.5f) / 2 / 12) / 4},
        {"camera inside", Vector3(-1, -1, 4), Vector3(1, 1, 6), 1.0f},
        // The side face's far corners lie behind the camera.
        {"straddling the camera", Vector3(1, -1, 3), Vector3(2, 1, 8), 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(computeScreenCoverage(c.minimum, c.maximum, view, Matrix4::identity(), Matrix4::identity()),
                    c.coverage, 2e-6f);
        // The same box placed by a world matrix.
        const Vector3 offset(7, -2, 3);
        Matrix4 inverse = translation(-offset);
        EXPECT_NEAR(computeScreenCoverage(c.minimum - offset, c.maximum - offset, view, translation(offset), inverse),
                    c.coverage, 2e-6f);
    }
}

TEST(OccluderCoverage, RaysEnterAndLeaveBoxesInTheBoxesOwnSpace)
{
    const Vector3 minimum(-1, -1, -1), maximum(1, 1, 1);
    const struct {
        const char* name;
        Vector3 start, direction;
        bool hits;
        float tNear, tFar;
    } cases[] = {
        {"through", Vector3(0, 0, 5), Vector3(0, 0, -1), true, 4, 6},
        {"from inside", Vector3(0, 0, 0), Vector3(1, 0, 0), true, -1, 1},
        {"beside", Vector3(3, 0, 5), Vector3(0, 0, -1), false, 0, 0},
        {"behind the start", Vector3(0, 0, 5), Vector3(0, 0, 1), false, 0, 0},
        {"diagonal", Vector3(-3, -3, 0), Vector3(0.6f, 0.8f, 0), true, 10.0f / 3, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        float tNear = 0, tFar = 0;
        ASSERT_EQ(intersectRayBox(Matrix4::identity(), minimum, maximum, c.start, c.direction, tNear, tFar), c.hits);
        if (c.hits) {
            EXPECT_NEAR(tNear, c.tNear, 1e-5f);
            EXPECT_NEAR(tFar, c.tFar, 1e-5f);
        }
        // Placed 10 along x, the ray misses unless it moves along too.
        float moved = 0;
        EXPECT_EQ(intersectRayBox(translation(Vector3(-10, 0, 0)), minimum, maximum, c.start + Vector3(10, 0, 0),
                                  c.direction, moved, tFar),
                  c.hits);
    }
}

class OccluderSelectionTest : public Testing::OccluderTest {
protected:
    void SetUp() override
    {
        OccluderTest::SetUp();
        m_unitBox = Testing::makeBoxOccluder(m_cluster, Vector3(-1, -1, -1), Vector3(1, 1, 1));
        ASSERT_NE(m_unitBox, nullptr);
    }

    // Unit boxes placed at the given points, one list.
    POccluderGeometryInstance* place(const std::vector<Vector3>& points)
    {
        std::vector<PWorldMatrix>& placements = m_placements.emplace_back();
        for (const Vector3& point : points)
            placements.emplace_back(translation(point));
        return Testing::makeOccluderInstances(m_cluster, m_unitBox, uint32_t(points.size()), placements.data());
    }

    std::deque<std::vector<PWorldMatrix>> m_placements;
    POccluderGeometryObject* m_unitBox = nullptr;
};

TEST_F(OccluderSelectionTest, ScoringDropsTheBoxesThatCannotHelp)
{
    const PViewRecord view = perspectiveViewAt(Vector3(0, 0, 10));
    enum { kInView, kAroundCamera, kBehindCamera, kOnTheSight, kAtTheFocus, kStraddling };
    const POccluderGeometryInstance* boxes =
        place({Vector3(3, 0, 0), Vector3(0, 0.5f, 10), Vector3(0, 0, 30), Vector3(0, 0, 0), Vector3(0, 0, -10),
               Vector3(2, 0, 10)});
    ASSERT_NE(boxes, nullptr);
    // The segment enters and leaves the box at the origin; the focus lies inside the last box on it.
    const PSightSegment sight{Vector3(0, 0, 10), Vector3(0, 0, -10)};
    const struct {
        const char* name;
        const PSightSegment* segment;
        std::vector<int> kept;
    } cases[] = {
        {"no sight segment", nullptr, {kInView, kOnTheSight, kAtTheFocus, kStraddling}},
        {"sight segment", &sight, {kInView, kAtTheFocus, kStraddling}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        POccluderScore scores[6];
        const uint32_t count = scoreOccluderCandidates(scores, boxes, 6, sizeof(POccluderGeometryInstance), view, c.segment);
        ASSERT_EQ(count, c.kept.size());
        for (uint32_t i = 0; i < count; ++i) {
            EXPECT_EQ(scores[i].m_candidate, &boxes[c.kept[i]]) << i;
            EXPECT_GT(scores[i].m_coverage, 0.0f);
        }
        // A box with a corner behind the camera is preferred, not dropped.
        EXPECT_EQ(scores[count - 1].m_coverage, 1.0f);
    }
    POccluderScore none[1];
    EXPECT_EQ(scoreOccluderCandidates(none, boxes, 0, sizeof(POccluderGeometryInstance), view, nullptr), 0u);
}

// The volume of each instance alone, as the set stores it.
struct Volume {
    PPlaneSet m_silhouettes[3];
    PPlaneSet m_cap;
    uint32_t m_blocks;
};

TEST_F(OccluderSelectionTest, TheSetTakesTheBestFourThatABetterOneDoesNotHide)
{
    const PViewRecord view = perspectiveViewAt(Vector3(0, 0, 10));
    // Side by side in front of the camera; then one right behind the first, and one around the camera.
    const POccluderGeometryInstance* boxes =
        place({Vector3(0, 0, 0), Vector3(-4, 0, 0), Vector3(4, 0, 0), Vector3(0, 4, 0), Vector3(0, -4, 0),
               Vector3(0, 0, -6), Vector3(0, 0, 10)});
    ASSERT_NE(boxes, nullptr);
    std::vector<Volume> volumes(7);
    for (uint32_t i = 0; i < 7; ++i) {
        volumes[i].m_blocks =
            uint32_t(boxes[i].computeOcclusionPlanes(view, volumes[i].m_silhouettes, &volumes[i].m_cap) -
                     volumes[i].m_silhouettes);
    }
    const struct {
        const char* name;
        std::vector<int> candidates;
        std::vector<int> taken;
    } cases[] = {
        {"four of five", {2, 0, 4, 1, 3}, {2, 0, 4, 1}},
        {"hidden by a better one", {0, 5, 1}, {0, 1}},
        {"behind a worse one", {5, 0}, {5, 0}},
        {"no silhouette", {6, 3, 6}, {3}},
        {"none", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<POccluderScore> scores;
        for (int candidate : c.candidates)
            scores.push_back({&boxes[candidate], 0.5f});
        POccluderSet set;
        std::memset(static_cast<void*>(&set), 0x5A, sizeof set);
        buildOccluderSet(set, scores.data(), uint32_t(scores.size()), view);
        const PPlaneSet* blocks = set.m_silhouettes;
        for (uint32_t slot = 0; slot < POccluderSet::kMaxOccluders; ++slot) {
            if (slot >= c.taken.size()) {
                EXPECT_EQ(set.m_blockCounts[slot], 0u) << slot;
                continue;
            }
            const Volume& volume = volumes[c.taken[slot]];
            ASSERT_EQ(set.m_blockCounts[slot], volume.m_blocks) << slot;
            EXPECT_EQ(std::memcmp(blocks, volume.m_silhouettes, volume.m_blocks * sizeof(PPlaneSet)), 0) << slot;
            EXPECT_EQ(std::memcmp(&set.m_caps[slot], &volume.m_cap, sizeof(PPlaneSet)), 0) << slot;
            blocks += volume.m_blocks;
        }
    }
}

TEST_F(OccluderSelectionTest, SilhouetteEdgesAreDrawnIntoAnInstalledDebugBuffer)
{
    const PViewRecord view = perspectiveViewAt(Vector3(0, 0, 10));
    const POccluderGeometryInstance* box = place({Vector3(0, 0, 0)});
    ASSERT_NE(box, nullptr);
    Vector4 points[20];
    // Seen face on, the box has four silhouette edges: four lines of four points each fit in 20
    // points, one line in 8 (the next would reach the capacity), none without a buffer.
    const struct {
        const char* name;
        Vector4* buffer;
        uint32_t capacity;
        uint32_t written;
    } cases[] = {{"room", points, 20, 16}, {"full", points, 8, 4}, {"no buffer", nullptr, 20, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(points, 0, sizeof points);
        setOccluderDebugLineBuffer(c.buffer, c.capacity);
        for (int frame = 0; frame < 2; ++frame) {
            // Each scored batch starts the buffer over.
            POccluderScore score[1];
            ASSERT_EQ(scoreOccluderCandidates(score, box, 1, sizeof(POccluderGeometryInstance), view, nullptr), 1u);
            POccluderSet set;
            buildOccluderSet(set, score, 1, view);
            EXPECT_EQ(getOccluderDebugLinePointCount(), c.written);
        }
        if (c.written == 0)
            continue;
        // An edge of the front face, its midpoint and the midpoint moved along the unit normal.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(points[i].getW(), 1.0f);
        EXPECT_EQ(points[0].getZ(), 1.0f);
        EXPECT_EQ(points[1].getZ(), 1.0f);
        const Vector3 middle = (points[0].getXYZ() + points[1].getXYZ()) * 0.5f;
        EXPECT_NEAR(length(points[2].getXYZ() - middle), 0.0f, 1e-6f);
        EXPECT_NEAR(length(points[3].getXYZ() - points[2].getXYZ()), 1.0f, 1e-5f);
    }
    setOccluderDebugLineBuffer(nullptr, 0);
}

class OccluderVisibilityTest : public OccluderSelectionTest {
protected:
    static void SetUpTestSuite() { Testing::VisibilityFixture::SetUpTestSuite(); }
    static void TearDownTestSuite() { Testing::VisibilityFixture::TearDownTestSuite(); }
    static PThreadPool& pool() { return Testing::VisibilityFixture::pool(); }
};

TEST_F(OccluderVisibilityTest, TheJobsSkipWhatTheGatheredWallHides)
{
    const PViewRecord view = perspectiveViewAt(Vector3(0, 0, 10));
    POccluderGeometryObject* wallShape = Testing::makeBoxOccluder(m_cluster, Vector3(-3, -3, -0.5f), Vector3(3, 3, 0.5f));
    ASSERT_NE(wallShape, nullptr);
    const POccluderGeometryInstance* wall = Testing::makeOccluderInstances(m_cluster, wallShape, 1);
    ASSERT_NE(wall, nullptr);
    // Wholly behind the wall, partly behind it, in front of it, and behind it but off to the side.
    std::vector<PMeshInstanceBounds> records(4);
    const Vector3 origins[] = {Vector3(-1, -1, -6), Vector3(2, -1, -6), Vector3(-1, -1, 3), Vector3(8, -1, -6)};
    const Vector3 sizes[] = {Vector3(2, 2, 2), Vector3(4, 2, 2), Vector3(2, 2, 2), Vector3(2, 2, 2)};
    for (uint32_t i = 0; i < 4; ++i) {
        records[i].setFromOriginAndExtent(origins[i], sizes[i]);
        records[i].m_meshInstance = Testing::instanceToken(i + 1);
    }
    const PSightSegment throughTheWall{Vector3(0, 0, 10), Vector3(0, 0, -20)};
    const PSightSegment intoTheWall{Vector3(0, 0, 10), Vector3(0, 0, 0)};
    const struct {
        const char* name;
        bool gather;
        const PSightSegment* sight;
        uint32_t visible;
    } cases[] = {
        {"no occluders", false, nullptr, 4},
        {"wall", true, nullptr, 3},
        {"sight through the wall", true, &throughTheWall, 4},
        {"sight ending in the wall", true, &intoTheWall, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PVisibilityJobSet set(view, 1, pool());
        if (c.sight)
            set.setSightSegment(*c.sight);
        if (c.gather) {
            set.addOccluders(wall, 1, sizeof(POccluderGeometryInstance));
            set.buildOcclusionBuffer();
        }
        ASSERT_EQ(set.addBounds(records.data(), 4, sizeof(PMeshInstanceBounds)), PE_OK);
        EXPECT_EQ(set.waitForJobs(), c.visible);
        set.reset();
        EXPECT_EQ(set.getOccluders(), nullptr);
    }
    // No candidate: no occluder set.
    PVisibilityJobSet empty(view, 1, pool());
    empty.addOccluders(wall, 0, sizeof(POccluderGeometryInstance));
    empty.buildOcclusionBuffer();
    EXPECT_EQ(empty.getOccluders(), nullptr);
}

} // namespace OccluderSelectionTests
