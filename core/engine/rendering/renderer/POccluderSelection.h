#pragma once
// Picks the frame's occluders. Each batch of occluder instances is scored by the fraction of the
// screen its box covers, after the cheap rejections: the camera inside the box, the box outside the
// view, or the protected sight segment passing right through it (which would hide what the segment
// leads to). Once every batch is scored and the scores are sorted best first, the occluder set takes
// the volumes of the best four that a better one does not already hide.
#include <cstdint>

#include "engine/core/maths/Vectormath.h"

namespace Plinth::POccluderGeometry {
class POccluderGeometryInstance;
}

namespace Plinth::PRendering {

struct POccluderSet;
struct PViewRecord;

struct POccluderScore {
    const POccluderGeometry::POccluderGeometryInstance* m_candidate;
    // The fraction of the screen its box covers, 0 to 1.
    float m_coverage;
};

// From the camera to a point that no occluder may hide.
struct PSightSegment {
    Vectormath::Scalar::Aos::Vector3 m_start;
    Vectormath::Scalar::Aos::Vector3 m_end;
};

// Scores the `count` instances `stride` bytes apart from `first` as seen by `view` (its
// view-projection and the translation of its world matrix) into `scores`, which has room for
// `count`, and answers how many it wrote. Restarts the debug lines.
uint32_t scoreOccluderCandidates(POccluderScore* scores, const POccluderGeometry::POccluderGeometryInstance* first,
                                 uint32_t count, uint32_t stride, const PViewRecord& view,
                                 const PSightSegment* protectedSegment);

// The fraction of the screen square that the outline of the box [minimum, maximum] under `world`
// covers; 1 when the camera is inside the box or a corner of the outline lies behind it.
float computeScreenCoverage(const Vectormath::Scalar::Aos::Vector3& minimum,
                            const Vectormath::Scalar::Aos::Vector3& maximum, const PViewRecord& view,
                            const Vectormath::Scalar::Aos::Matrix4& world,
                            const Vectormath::Scalar::Aos::Matrix4& inverseWorld);

// Fills `set` from `count` scores sorted best first: a candidate whose own box the occluders
// already taken hide is passed over, and so is one without a silhouette from `camera`.
void buildOccluderSet(POccluderSet& set, const POccluderScore* scores, uint32_t count, const PViewRecord& camera);

// The slab test of the ray (start, direction) against the box in the box's own space: true with
// the distances along the ray where it enters and leaves the box.
bool intersectRayBox(const Vectormath::Scalar::Aos::Matrix4& inverseWorld,
                     const Vectormath::Scalar::Aos::Vector3& minimum, const Vectormath::Scalar::Aos::Vector3& maximum,
                     const Vectormath::Scalar::Aos::Vector3& start, const Vectormath::Scalar::Aos::Vector3& direction,
                     float& tNear, float& tFar);

bool isPointInBox(const Vectormath::Scalar::Aos::Vector3& point, const Vectormath::Scalar::Aos::Vector3& minimum,
                  const Vectormath::Scalar::Aos::Vector3& maximum);

} // namespace Plinth::PRendering
