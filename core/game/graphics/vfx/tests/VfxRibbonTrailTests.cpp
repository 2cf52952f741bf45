// The ribbon curve: appends, handles, evaluation, attributes, the adaptive walk's pieces and
// spacing, and the vertices Beam and Slash write for small trails.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/maths/Vectormath.h"
#include "game/graphics/vfx/VfxRibbonTrail.h"
#include "game/graphics/vfx/VfxRibbonTrailTesselationSemantic.h"

namespace Vornak::Graphics {
namespace {

using Vectormath::Scalar::Aos::Vector3;

void expectNear(const Vector3& actual, const Vector3& expected, const char* what, float tolerance = 1e-5f)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " component " << i;
}

void appendAnchor(VfxRibbonTrail& trail, const Vector3& position, float ageFraction = 0.0f, float halfWidth = 0.5f)
{
    const float attributes[6] = {ageFraction, halfWidth, 0.25f, 0.5f, 0.75f, 1.0f - ageFraction};
    trail.appendPoint(position, attributes, 6);
}

// A trail whose control points are given outright: anchors and handles alike.
VfxRibbonTrail trailThrough(const std::vector<Vector3>& points)
{
    VfxRibbonTrail trail;
    for (size_t i = 0; i < points.size(); i += 3)
        appendAnchor(trail, points[i], float(i / 3));
    for (size_t i = 0; i < points.size(); ++i)
        trail.mPoints[i] = points[i];
    return trail;
}

// Control points evenly along x, three per segment: every segment is a straight, evenly
// parameterised line.
VfxRibbonTrail straightTrail(uint32_t segments, float step = 1.0f)
{
    std::vector<Vector3> points;
    for (uint32_t i = 0; i <= 3 * segments; ++i)
        points.emplace_back(float(i) * step, 0.0f, 0.0f);
    return trailThrough(points);
}

TEST(VfxRibbonTrailTest, AppendsPlaceTheAnchorAndBothHandlesOnTheNewPoint)
{
    VfxRibbonTrail trail;
    appendAnchor(trail, Vector3(1, 2, 3), 0.0f);
    EXPECT_EQ(trail.mNumPoints, 1u);
    EXPECT_EQ(trail.mNumSegments, 0u);
    EXPECT_EQ(trail.getAnchorCount(), 1u);
    appendAnchor(trail, Vector3(4, 5, 6), 0.5f);
    appendAnchor(trail, Vector3(7, 8, 9), 1.0f);
    EXPECT_EQ(trail.mNumPoints, 7u);
    EXPECT_EQ(trail.mNumSegments, 2u);
    const Vector3 expected[7] = {{1, 2, 3}, {4, 5, 6}, {4, 5, 6}, {4, 5, 6}, {7, 8, 9}, {7, 8, 9}, {7, 8, 9}};
    for (uint32_t i = 0; i < 7; ++i)
        expectNear(trail.mPoints[i], expected[i], "control point");
    for (uint32_t anchor = 0; anchor < 3; ++anchor)
        EXPECT_FLOAT_EQ(trail.getAttributes(anchor).mValues[0], 0.5f * float(anchor)) << "record of anchor " << anchor;

    // 61 anchors fill the trail; more are refused.
    VfxRibbonTrail full;
    for (uint32_t i = 0; i < 70; ++i)
        appendAnchor(full, Vector3(float(i), 0, 0));
    EXPECT_EQ(full.mNumPoints, VfxRibbonTrail::kMaxPoints);
    EXPECT_EQ(full.mNumSegments, 60u);
    expectNear(full.mPoints[180], Vector3(60, 0, 0), "last anchor");

    full.clear();
    EXPECT_EQ(full.mNumPoints, 0u);
    EXPECT_EQ(full.mNumSegments, 0u);
}

TEST(VfxRibbonTrailTest, HandlesFollowTheNeighbouringAnchors)
{
    VfxRibbonTrail trail;
    appendAnchor(trail, Vector3(0, 0, 0));
    appendAnchor(trail, Vector3(1, 1, 0));
    appendAnchor(trail, Vector3(2, 0, 0));
    trail.computeHandles();
    // Anchor 0's outgoing handle stays on it; anchor 1's handles lie a third of the way along the
    // tangent (the direction from anchor 0 to anchor 2), projected; anchor 2's incoming stays.
    expectNear(trail.mPoints[1], Vector3(0, 0, 0), "outgoing handle of anchor 0");
    expectNear(trail.mPoints[2], Vector3(1.0f - 0.33333334f, 1, 0), "incoming handle of anchor 1");
    expectNear(trail.mPoints[4], Vector3(1.0f + 0.33333334f, 1, 0), "outgoing handle of anchor 1");
    expectNear(trail.mPoints[5], Vector3(2, 0, 0), "incoming handle of the last anchor");

    // Neighbours on one point give no tangent: the handles sit on the anchor.
    VfxRibbonTrail folded;
    appendAnchor(folded, Vector3(0, 0, 0));
    appendAnchor(folded, Vector3(0, 2, 0));
    appendAnchor(folded, Vector3(0, 0, 0));
    folded.computeHandles();
    expectNear(folded.mPoints[2], Vector3(0, 2, 0), "incoming handle, no tangent");
    expectNear(folded.mPoints[4], Vector3(0, 2, 0), "outgoing handle, no tangent");
}

TEST(VfxRibbonTrailTest, EvaluatesTheCurveAndThePolylineOfItsControlPoints)
{
    // Two segments with handles off the line, so the curve and the polyline differ.
    const VfxRibbonTrail trail = trailThrough(
        {{0, 0, 0}, {0, 3, 0}, {3, 3, 0}, {3, 0, 0}, {3, -3, 0}, {6, -3, 0}, {6, 0, 0}});
    struct Case {
        float mT;
        Vector3 mCurve;
        Vector3 mPolyline;
    };
    const Case cases[] = {
        // Segment 0 at u = 0.5: 0.375 (C1 + C2) + 0.125 (P0 + P1); the polyline between points 0 and 1.
        {0.25f, {1.5f, 2.25f, 0}, {0, 1.5f, 0}},
        {0.75f, {4.5f, -2.25f, 0}, {1.5f, 3, 0}},
        {0.0f, {0, 0, 0}, {0, 0, 0}},
        // t = 1 is the end of the last segment; the polyline reaches only control point N = 2.
        {1.0f, {6, 0, 0}, {3, 3, 0}},
        {-1.0f, {0, 0, 0}, {0, 0, 0}},
        {2.0f, {6, 0, 0}, {3, 3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mT);
        expectNear(trail.evaluate(c.mT), c.mCurve, "evaluate");
        expectNear(trail.evaluateLinear(c.mT), c.mPolyline, "evaluateLinear");
    }
    expectNear(trail.evaluateSegment(0.5f, 1), Vector3(4.5f, -2.25f, 0), "segment 1 at 0.5");
    expectNear(trail.evaluateSegment(2.0f, 0), Vector3(-12, -18, 0), "segment 0 past its end, unclamped");
    expectNear(trail.evaluateLinearSegment(0.5f, 4), Vector3(4.5f, -3, 0), "control points 4 and 5");

    // One segment: the polyline at 0.5 is the midpoint of anchor 0 and its outgoing handle.
    const VfxRibbonTrail one = trailThrough({{0, 0, 0}, {0, 2, 0}, {4, 2, 0}, {4, 0, 0}});
    expectNear(one.evaluateLinear(0.5f), Vector3(0, 1, 0), "one segment, polyline");
    expectNear(one.evaluate(0.5f), Vector3(2, 1.5f, 0), "one segment, curve");

    VfxRibbonTrail single;
    appendAnchor(single, Vector3(7, 8, 9));
    expectNear(single.evaluate(0.5f), Vector3(7, 8, 9), "single anchor");
    expectNear(single.evaluateLinear(0.5f), Vector3(7, 8, 9), "single anchor, polyline");
}

TEST(VfxRibbonTrailTest, AttributesInterpolateAlongTheSegmentHoldingTheParameter)
{
    VfxRibbonTrail trail;
    appendAnchor(trail, Vector3(0, 0, 0), 0.0f, 1.0f);
    appendAnchor(trail, Vector3(1, 0, 0), 0.5f, 2.0f);
    appendAnchor(trail, Vector3(2, 0, 0), 1.0f, 4.0f);
    const struct {
        float mT, mAge, mHalfWidth, mAlpha;
    } cases[] = {
        {0.0f, 0.0f, 1.0f, 1.0f}, {0.25f, 0.25f, 1.5f, 0.75f}, {0.5f, 0.5f, 2.0f, 0.5f},
        {0.75f, 0.75f, 3.0f, 0.25f}, {1.0f, 1.0f, 4.0f, 0.0f}, {3.0f, 1.0f, 4.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mT);
        EXPECT_FLOAT_EQ(trail.sampleAttribute(c.mT, VfxRibbonTrail::kAgeFraction), c.mAge);
        EXPECT_FLOAT_EQ(trail.sampleAttribute(c.mT, VfxRibbonTrail::kHalfWidth), c.mHalfWidth);
        EXPECT_FLOAT_EQ(trail.sampleAttribute(c.mT, VfxRibbonTrail::kAlpha), c.mAlpha);
        VfxRibbonTrail::Attributes all;
        trail.sampleAttributes(c.mT, all);
        for (uint32_t i = 0; i < VfxRibbonTrail::kAttributeCount; ++i)
            EXPECT_EQ(all.mValues[i], trail.sampleAttribute(c.mT, i)) << "attribute " << i;
    }
}

// What a walk handed out; `mStopAfter` calls answer true, the rest false.
struct WalkLog {
    std::vector<VfxRibbonWalkPoint> mPoints;
    size_t mStopAfter = SIZE_MAX;

    static bool record(const VfxRibbonWalkPoint& point, void* context)
    {
        auto& log = *static_cast<WalkLog*>(context);
        log.mPoints.push_back(point);
        return log.mPoints.size() <= log.mStopAfter;
    }
    std::vector<float> parameters() const
    {
        std::vector<float> ts;
        for (const VfxRibbonWalkPoint& point : mPoints)
            ts.push_back(point.mT);
        return ts;
    }
};

WalkLog walk(const VfxRibbonTrail& trail, float flatness, float spacing, size_t stopAfter = SIZE_MAX)
{
    WalkLog log;
    log.mStopAfter = stopAfter;
    trail.walk(WalkLog::record, flatness, spacing, &log);
    return log;
}

TEST(VfxRibbonTrailWalkTest, StraightSegmentsGiveTwoPiecesAndTheSpacingSkipsNearPoints)
{
    // Two straight segments of length 3: pieces end at x = 1.5, 3, 4.5 and 6.
    const VfxRibbonTrail trail = straightTrail(2);
    const struct {
        float mSpacing;
        std::vector<float> mParameters;
    } cases[] = {
        {0.0f, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
        {1.4f, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}},
        // 1.5 is not farther than 1.5: only every other piece end is handed out.
        {1.5f, {0.0f, 0.5f, 1.0f}},
        {2.0f, {0.0f, 0.5f, 1.0f}},
        {6.0f, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mSpacing);
        const WalkLog log = walk(trail, 0.01f, c.mSpacing);
        EXPECT_EQ(log.parameters(), c.mParameters);
        for (const VfxRibbonWalkPoint& point : log.mPoints) {
            expectNear(point.mPosition, Vector3(6.0f * point.mT, 0, 0), "handed position");
            expectNear(point.mDirection, Vector3(1, 0, 0), "direction from the last handed point");
        }
    }
}

TEST(VfxRibbonTrailWalkTest, BendsAreCutIntoAtMostEightPiecesInOrder)
{
    // A quarter-circle-like bend per segment; a flatness of 0 accepts only the smallest pieces.
    const VfxRibbonTrail trail = trailThrough(
        {{0, 0, 0}, {0, 2, 0}, {2, 4, 0}, {4, 4, 0}, {6, 4, 0}, {8, 2, 0}, {8, 0, 0}});
    const WalkLog fine = walk(trail, 0.0f, 0.0f);
    ASSERT_EQ(fine.mPoints.size(), 17u);
    for (uint32_t i = 0; i < fine.mPoints.size(); ++i) {
        EXPECT_FLOAT_EQ(fine.mPoints[i].mT, float(i) / 16.0f);
        expectNear(fine.mPoints[i].mPosition, trail.evaluate(float(i) / 16.0f), "on the curve", 1e-4f);
    }
    for (uint32_t i = 1; i < fine.mPoints.size(); ++i) {
        const Vector3 step = fine.mPoints[i].mPosition - fine.mPoints[i - 1].mPosition;
        expectNear(fine.mPoints[i].mDirection, normalize(step), "unit direction");
    }
    // A loose flatness accepts the halves at once: two pieces per segment.
    EXPECT_EQ(walk(trail, 100.0f, 0.0f).mPoints.size(), 5u);
    // A medium one stops at quarter pieces, where the chords come within it.
    const WalkLog medium = walk(trail, 0.1f, 0.0f);
    ASSERT_EQ(medium.mPoints.size(), 9u);
    for (uint32_t i = 0; i < medium.mPoints.size(); ++i)
        EXPECT_FLOAT_EQ(medium.mPoints[i].mT, float(i) / 8.0f);
}

TEST(VfxRibbonTrailWalkTest, DegenerateTrailsHandNothingAndAFalseAnswerEndsTheWalk)
{
    VfxRibbonTrail single;
    appendAnchor(single, Vector3(1, 1, 1));
    EXPECT_TRUE(walk(single, 0.01f, 0.0f).mPoints.empty()) << "a single anchor";
    EXPECT_TRUE(walk(VfxRibbonTrail(), 0.01f, 0.0f).mPoints.empty()) << "no anchor";

    VfxRibbonTrail still;
    for (int i = 0; i < 5; ++i)
        appendAnchor(still, Vector3(2, 2, 2));
    still.computeHandles();
    EXPECT_TRUE(walk(still, 0.01f, 0.1f).mPoints.empty()) << "anchors on one point";

    // The first answer (the start point's) is not consulted; the second false ends the walk.
    EXPECT_EQ(walk(straightTrail(2), 0.01f, 0.0f, 0).mPoints.size(), 2u);
    EXPECT_EQ(walk(straightTrail(2), 0.01f, 0.0f, 3).mPoints.size(), 4u);
}

// Stream storage for a tessellation: room for the mesh's 2050 vertices in each stream.
struct Streams {
    std::vector<float> mData[VfxRibbonStreamTable::kStreamCount];
    VfxRibbonStreamTable mTable;

    explicit Streams(bool allStreams = true)
    {
        for (uint32_t s = 0; s < VfxRibbonStreamTable::kStreamCount; ++s) {
            mData[s].assign(2050 * VfxRibbonStreamTable::kFloatsPerVertex[s], -7.0f);
            if (allStreams || s == VfxRibbonStreamTable::kVertex)
                mTable.mStreams[s] = mData[s].data();
        }
    }
    Vector3 vec3(uint32_t stream, uint32_t vertex) const
    {
        const float* p = &mData[stream][3 * vertex];
        return Vector3(p[0], p[1], p[2]);
    }
    float at(uint32_t stream, uint32_t vertex, uint32_t component) const
    {
        return mData[stream][VfxRibbonStreamTable::kFloatsPerVertex[stream] * vertex + component];
    }
};

// Trail A along x from 0 to 3, ageing from 0 to 1, half width 0.5.
VfxRibbonTrailFrameData straightFrame()
{
    VfxRibbonTrailFrameData frame;
    frame.mTrailA = straightTrail(1);
    frame.mTrailB.clear();
    frame.mCameraPosition = Vector3(0, 0, 10);
    frame.mViewDirection = Vector3(0, 0, -1);
    return frame;
}

TEST(VfxRibbonTesselationTest, BeamWritesACameraFacingBandAroundTheCentreLine)
{
    const VfxRibbonTrailFrameData frame = straightFrame();
    Streams streams;
    const VfxRibbonTrailTesselationSemanticBeam beam;
    ASSERT_EQ(beam.tesselate(frame, streams.mTable), 2u);
    // Points at x = 0, 1.5, 3; the side d x V = (0, 1, 0) scaled by the half width.
    const float xs[3] = {0.0f, 1.5f, 3.0f};
    for (uint32_t pair = 0; pair < 3; ++pair) {
        SCOPED_TRACE(pair);
        const float v = 0.5f * float(pair);
        expectNear(streams.vec3(VfxRibbonStreamTable::kVertex, 2 * pair), Vector3(xs[pair], -0.5f, 0), "left");
        expectNear(streams.vec3(VfxRibbonStreamTable::kVertex, 2 * pair + 1), Vector3(xs[pair], 0.5f, 0), "right");
        for (uint32_t side = 0; side < 2; ++side) {
            const uint32_t vertex = 2 * pair + side;
            expectNear(streams.vec3(VfxRibbonStreamTable::kNormal, vertex), Vector3(0, 0, -1), "normal");
            expectNear(streams.vec3(VfxRibbonStreamTable::kTangent, vertex), Vector3(1, 0, 0), "tangent");
            EXPECT_FLOAT_EQ(streams.at(VfxRibbonStreamTable::kST, vertex, 0), float(side));
            EXPECT_FLOAT_EQ(streams.at(VfxRibbonStreamTable::kST, vertex, 1), v);
            const float colour[4] = {0.25f, 0.5f, 0.75f, 1.0f - v};
            for (uint32_t c = 0; c < 4; ++c)
                EXPECT_FLOAT_EQ(streams.at(VfxRibbonStreamTable::kColor, vertex, c), colour[c]) << "colour " << c;
        }
    }
    EXPECT_EQ(streams.at(VfxRibbonStreamTable::kVertex, 6, 0), -7.0f) << "nothing past the last pair";

    // Only the position stream: the others are skipped.
    Streams positions(false);
    EXPECT_EQ(beam.tesselate(frame, positions.mTable), 2u);
    expectNear(positions.vec3(VfxRibbonStreamTable::kVertex, 5), Vector3(3, 0.5f, 0), "position-only right");
    EXPECT_EQ(positions.mData[VfxRibbonStreamTable::kNormal][0], -7.0f);

    // Looking along the trail: no side, both vertices on the centre line.
    VfxRibbonTrailFrameData along = frame;
    along.mViewDirection = Vector3(1, 0, 0);
    Streams degenerate;
    EXPECT_EQ(beam.tesselate(along, degenerate.mTable), 2u);
    expectNear(degenerate.vec3(VfxRibbonStreamTable::kVertex, 2), Vector3(1.5f, 0, 0), "left on the line");
    expectNear(degenerate.vec3(VfxRibbonStreamTable::kVertex, 3), Vector3(1.5f, 0, 0), "right on the line");
}

TEST(VfxRibbonTesselationTest, SlashSpansTrailAToTrailBLitFromTheCamera)
{
    VfxRibbonTrailFrameData frame = straightFrame();
    std::vector<Vector3> edge;
    for (uint32_t i = 0; i <= 3; ++i)
        edge.emplace_back(float(i), 2.0f, 0.0f);
    frame.mTrailB = trailThrough(edge);
    Streams streams;
    const VfxRibbonTrailTesselationSemanticSlash slash;
    ASSERT_EQ(slash.tesselate(frame, streams.mTable), 2u);
    const float xs[3] = {0.0f, 1.5f, 3.0f};
    for (uint32_t pair = 0; pair < 3; ++pair) {
        SCOPED_TRACE(pair);
        const Vector3 p(xs[pair], 0, 0);
        expectNear(streams.vec3(VfxRibbonStreamTable::kVertex, 2 * pair), p, "on trail A");
        expectNear(streams.vec3(VfxRibbonStreamTable::kVertex, 2 * pair + 1), Vector3(xs[pair], 2, 0), "on trail B");
        const Vector3 normal = normalize(Vector3(0, 0, 10) - p);
        expectNear(streams.vec3(VfxRibbonStreamTable::kNormal, 2 * pair), normal, "normal towards the camera");
        expectNear(streams.vec3(VfxRibbonStreamTable::kNormal, 2 * pair + 1), normal, "the same for both");
        EXPECT_FLOAT_EQ(streams.at(VfxRibbonStreamTable::kST, 2 * pair + 1, 1), 0.5f * float(pair));
    }
    // Slash spaces its points 0.01 apart: a short trail still gives pieces Beam skips.
    VfxRibbonTrailFrameData small = frame;
    small.mTrailA = straightTrail(1, 0.02f);
    small.mTrailB = straightTrail(1, 0.02f);
    Streams a, b;
    EXPECT_EQ(slash.tesselate(small, a.mTable), 2u);
    EXPECT_EQ(VfxRibbonTrailTesselationSemanticBeam().tesselate(small, b.mTable), 0u);
}

TEST(VfxRibbonTesselationTest, TheStripRefusesPairsPastItsLimit)
{
    Streams streams;
    VfxRibbonStripWriter writer(streams.mTable);
    EXPECT_EQ(writer.getQuadCount(), 0u);
    const float colour[4] = {1, 1, 1, 1};
    ASSERT_TRUE(writer.appendPair(Vector3(0, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1), Vector3(1, 0, 0), 0.25f, colour));
    EXPECT_EQ(writer.getQuadCount(), 0u) << "one pair is no quad";
    for (uint32_t i = 1; i < VfxRibbonStripWriter::kMaxVertexPairs; ++i)
        ASSERT_TRUE(writer.appendPair(Vector3(float(i), 0, 0), Vector3(float(i), 1, 0), Vector3(0, 0, 1),
                                      Vector3(1, 0, 0), 0.5f, colour));
    EXPECT_FALSE(writer.appendPair(Vector3(9, 9, 9), Vector3(9, 9, 9), Vector3(0, 0, 1), Vector3(1, 0, 0), 1, colour));
    EXPECT_EQ(writer.getPairCount(), 1025u);
    EXPECT_EQ(writer.getQuadCount(), 1024u);
    EXPECT_FLOAT_EQ(streams.at(VfxRibbonStreamTable::kST, 3, 1), 0.25f) << "v counts from the first pair's age";
    EXPECT_FLOAT_EQ(streams.at(VfxRibbonStreamTable::kVertex, 2049, 0), 1024.0f);
}

} // namespace
} // namespace Vornak::Graphics
