/*
 * Chooses the occluders for a camera in two steps. Scoring rejects unsuitable candidates and gives
 * each remaining one the share of the screen its box covers; building then walks a scored list and
 * computes occlusion planes for those not hidden by occluders already taken. Nothing here sorts,
 * so the order of the list passed to the second step decides who gets the limited slots. Scores
 * point at the candidates, which must stay alive until the set is built.
 */
#include "engine/rendering/renderer/POccluderSelection.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/core/maths/PBoxRegion.h"
#include "engine/core/maths/PMatrix.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "engine/rendering/instances/POccluderGeometryInstance.h"
#include "engine/rendering/instances/POccluderGeometryObject.h"
#include "engine/rendering/renderer/POccluderDebugLines.h"
#include "engine/rendering/renderer/PViewRecord.h"
#include "engine/rendering/renderer/PVisibilityJobSet.h"

namespace Plinth::PRendering {

using POccluderGeometry::POccluderGeometryInstance;
using POccluderGeometry::POccluderGeometryObject;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Point3;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

namespace {

// Below this 1/w a corner lies behind the camera or too far for its projection to mean anything.
constexpr float kMinReciprocalW = 0.00001f;
constexpr float kMinCrossing = 1.1920929e-7f;
// Six outline corners, and each of four clips adds at most one.
constexpr uint32_t kMaxPolygon = 10;

struct ScreenPoint {
    float m_x;
    float m_y;
};

// The clip planes in the order they are applied: x <= 1, y <= 1, x >= -1, y >= -1. A point's signed
// distance is positive outside.
float clipDistance(const ScreenPoint& point, uint32_t plane)
{
    switch (plane) {
    case 0:
        return point.m_x - 1.0f;
    case 1:
        return point.m_y - 1.0f;
    case 2:
        return -(point.m_x + 1.0f);
    default:
        return -(point.m_y + 1.0f);
    }
}

// One Sutherland-Hodgman pass of the polygon against `plane`; answers the new point count.
uint32_t clipPolygon(const ScreenPoint* in, uint32_t count, ScreenPoint* out, uint32_t plane)
{
    uint32_t written = 0;
    const auto crossing = [](const ScreenPoint& outside, float dOut, const ScreenPoint& inside, float dIn) {
        const float span = dOut - dIn;
        // Two points at nearly the same distance from the plane would divide by almost nothing, so
        // the inside point stands in for the crossing.
        if (span < kMinCrossing)
            return inside;
        // Distances of 0.5 outside and -1.5 inside give t = 0.25, a quarter of the way from the
        // outside point to the inside one.
        const float t = dOut / span;
        return ScreenPoint{outside.m_x + t * (inside.m_x - outside.m_x), outside.m_y + t * (inside.m_y - outside.m_y)};
    };
    for (uint32_t i = 0; i < count; ++i) {
        // The first point is paired with the last, which closes the polygon.
        const ScreenPoint& previous = in[(i + count - 1) % count];
        const ScreenPoint& current = in[i];
        const float dPrevious = clipDistance(previous, plane);
        const float dCurrent = clipDistance(current, plane);
        // A point on the plane counts as inside. When the edge enters, its crossing is written
        // before the current point, which keeps the order round the outline that the area sum
        // relies on.
        if (dCurrent <= 0.0f) {
            if (dPrevious > 0.0f)
                out[written++] = crossing(previous, dPrevious, current, dCurrent);
            out[written++] = current;
        } else if (dPrevious <= 0.0f) {
            out[written++] = crossing(current, dCurrent, previous, dPrevious);
        }
    }
    return written;
}

Vector3 cameraPosition(const PViewRecord& view)
{
    return view.m_worldMatrix.getTranslation();
}

} // namespace

bool isPointInBox(const Vector3& point, const Vector3& minimum, const Vector3& maximum)
{
    for (uint32_t axis = 0; axis < 3; ++axis) {
        // Points on a face are inside, and the negated test turns away NaN coordinates too.
        if (!(minimum[axis] <= point[axis] && point[axis] <= maximum[axis]))
            return false;
    }
    return true;
}

// Slab test in the box's object space. The outputs are written only on a hit, and tNear is
// negative when the ray starts inside the box.
bool intersectRayBox(const Matrix4& inverseWorld, const Vector3& minimum, const Vector3& maximum, const Vector3& start,
                     const Vector3& direction, float& tNear, float& tFar)
{
    const Vector3 s(inverseWorld * Point3(start));
    // The direction is not normalised again after the transform, so t stays in units of the
    // world-space direction: world distance if that has length 1, whatever the matrix scales.
    const Vector3 d = inverseWorld.getUpper3x3() * direction;
    float nearest = -FLT_MAX;
    float farthest = FLT_MAX;
    for (uint32_t axis = 0; axis < 3; ++axis) {
        // A zero direction component gives infinities: of opposite sign when the start lies
        // between the two faces, which limits nothing, and of equal sign when it lies outside,
        // which ends in a miss below.
        const float t1 = (minimum[axis] - s[axis]) / d[axis];
        const float t2 = (maximum[axis] - s[axis]) / d[axis];
        // fmin and fmax pass over the NaN of a ray that runs along a face of the slab.
        nearest = std::fmax(nearest, std::fmin(t1, t2));
        farthest = std::fmin(farthest, std::fmax(t1, t2));
        if (nearest > farthest || farthest < 0.0f)
            return false;
    }
    tNear = nearest;
    tFar = farthest;
    return true;
}

// Projects the box's outline as seen from the eye, clips it to the screen square and returns its
// area as a share of the screen, from 0 to 1.
float computeScreenCoverage(const Vector3& minimum, const Vector3& maximum, const PViewRecord& view,
                            const Matrix4& world, const Matrix4& inverseWorld)
{
    const Vector3 eye(inverseWorld * Point3(cameraPosition(view)));
    const PBoxSilhouette& outline = getBoxSilhouette(getBoxRegionCode(minimum, maximum, eye));
    // An eye position without an outline counts as covering the whole screen.
    if (outline.m_count == 0)
        return 1.0f;

    const Matrix4 clip = view.m_viewProjectionMatrix * world;
    ScreenPoint polygons[2][kMaxPolygon];
    ScreenPoint* polygon = polygons[0];
    ScreenPoint* spare = polygons[1];
    ScreenPoint low{FLT_MAX, FLT_MAX};
    ScreenPoint high{-FLT_MAX, -FLT_MAX};
    for (uint32_t i = 0; i < outline.m_count; ++i) {
        const Vector4 projected = clip * Vector4(getBoxCorner(minimum, maximum, outline.m_corners[i]), 1.0f);
        const float r = 1.0f / projected.getW();
        // One such corner settles the whole box as full coverage. For example w = 200000 gives r =
        // 0.000005 and ends here; the negated test catches NaN as well.
        if (!(r >= kMinReciprocalW))
            return 1.0f;
        polygon[i] = ScreenPoint{projected.getX() * r, projected.getY() * r};
        low = ScreenPoint{std::min(low.m_x, polygon[i].m_x), std::min(low.m_y, polygon[i].m_y)};
        high = ScreenPoint{std::max(high.m_x, polygon[i].m_x), std::max(high.m_y, polygon[i].m_y)};
    }

    uint32_t count = outline.m_count;
    // Bounds of the unclipped outline are enough to tell which planes matter, since clipping only
    // shrinks it.
    const bool needed[4] = {high.m_x > 1.0f, high.m_y > 1.0f, low.m_x < -1.0f, low.m_y < -1.0f};
    for (uint32_t plane = 0; plane < 4 && count > 0; ++plane) {
        if (!needed[plane])
            continue;
        // A pass reads one buffer while writing the other; after the swap, polygon is the latest
        // result again.
        count = clipPolygon(polygon, count, spare, plane);
        std::swap(polygon, spare);
    }

    // The sum is twice the signed area, positive for counter-clockwise points with y up. The full
    // square from -1 to 1 gives 8, hence coverage 1; an outline clipped away entirely gives 0.
    float sum = 0.0f;
    for (uint32_t i = 0; i < count; ++i) {
        const ScreenPoint& p = polygon[(i + count - 1) % count];
        const ScreenPoint& q = polygon[i];
        sum += (p.m_y + q.m_y) * (p.m_x - q.m_x);
    }
    // The screen square has an area of 4.
    return std::clamp(sum * 0.5f * 0.25f, 0.0f, 1.0f);
}

// Writes the kept candidates to scores without gaps, in input order, so scores needs room for up
// to count entries.
uint32_t scoreOccluderCandidates(POccluderScore* scores, const POccluderGeometryInstance* first, uint32_t count,
                                 uint32_t stride, const PViewRecord& view, const PSightSegment* protectedSegment)
{
    restartOccluderDebugLines();
    const Vector3 camera = cameraPosition(view);
    Vector3 sightDirection(0.0f, 0.0f, 0.0f);
    float sightLength = 0.0f;
    if (protectedSegment) {
        sightLength = length(protectedSegment->m_end - protectedSegment->m_start);
        if (sightLength > 0.0f)
            sightDirection = (protectedSegment->m_end - protectedSegment->m_start) / sightLength;
    }

    uint32_t written = 0;
    // The stride is in bytes, so candidates may sit inside larger records.
    const auto* bytes = reinterpret_cast<const unsigned char*>(first);
    for (uint32_t i = 0; i < count; ++i, bytes += stride) {
        const auto& candidate = *reinterpret_cast<const POccluderGeometryInstance*>(bytes);
        if (!candidate.m_occluder)
            continue;
        const Vector3& minimum = candidate.m_occluder->m_minBounds;
        const Vector3& maximum = candidate.m_occluder->m_maxBounds;
        const Matrix4 world = PWorldMatrix::expand(candidate.m_localToWorldMatrix);
        Matrix4 inverseWorld = Matrix4::identity();
        if (candidate.m_localToWorldMatrix)
            inverseAffineMatrix4(inverseWorld, world);

        // The cheapest rejections first.
        if (isPointInBox(Vector3(inverseWorld * Point3(camera)), minimum, maximum))
            continue;
        if (!isBoxInClipVolume(minimum, maximum - minimum, view.m_viewProjectionMatrix * world))
            continue;
        // A zero-length segment protects a point the camera itself stands on: nothing to pass through.
        float tNear = 0.0f;
        float tFar = 0.0f;
        // Drops an occluder that the segment enters and leaves again between its ends. The
        // direction has length 1, so hits compare with the length: for length 10, hits at 3 and 5
        // drop the candidate, while 3 and 12 keep it. Testing the length first also keeps a null
        // protectedSegment from being read.
        if (sightLength > 0.0f &&
            intersectRayBox(inverseWorld, minimum, maximum, protectedSegment->m_start, sightDirection, tNear, tFar) &&
            tNear > 0.0f && tFar < sightLength)
            continue;
        scores[written++] = POccluderScore{&candidate, computeScreenCoverage(minimum, maximum, view, world, inverseWorld)};
    }
    return written;
}

void buildOccluderSet(POccluderSet& set, const POccluderScore* scores, uint32_t count, const PViewRecord& camera)
{
    // Counts of slots not yet taken are 0 throughout, so the set tests only the occluders taken.
    std::fill(std::begin(set.m_blockCounts), std::end(set.m_blockCounts), 0u);
    // Plane sets lie end to end in m_silhouettes: the cursor marks the next free one, and
    // m_blockCounts tells how many each slot owns.
    uint32_t slot = 0;
    PPlaneSet* cursor = set.m_silhouettes;
    for (uint32_t i = 0; i < count && slot < POccluderSet::kMaxOccluders; ++i) {
        const POccluderGeometryInstance& candidate = *scores[i].m_candidate;
        const POccluderGeometryObject& occluder = *candidate.m_occluder;
        // The first occluder has nothing to be hidden behind; later ones are tested against those
        // taken so far.
        if (slot > 0 && !isNotOccluded(set, occluder.m_minBounds, occluder.m_maxBounds - occluder.m_minBounds,
                                       PWorldMatrix::expand(candidate.m_localToWorldMatrix)))
            continue;
        PPlaneSet* end = candidate.computeOcclusionPlanes(camera, cursor, &set.m_caps[slot]);
        // Without planes the candidate uses up no slot, and the next one gets the same cursor and
        // cap.
        if (end == cursor)
            continue;
        // Setting the count makes this occluder take part in the tests of the candidates after it.
        set.m_blockCounts[slot++] = uint32_t(end - cursor);
        cursor = end;
    }
}

} // namespace Plinth::PRendering
