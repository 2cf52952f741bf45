#pragma once
// A process-wide buffer, normally absent, that occlusion volumes draw their silhouette edges and
// plane normals into for a debug view. Lines from several threads reserve their points with one
// atomic step and never overlap; lines beyond the buffer's capacity are dropped.
#include <cstdint>

#include "engine/core/maths/Vectormath.h"

namespace Plinth::PRendering {

// Installs `points` (room for `capacity` points) when both are non-zero, else uninstalls the
// buffer; the write position starts at 0 either way.
void setOccluderDebugLineBuffer(Vectormath::Scalar::Aos::Vector4* points, uint32_t capacity);
// Starts the buffer over: each scored batch of occluders records its own lines.
void restartOccluderDebugLines();
// Points written since the last start (a multiple of four).
uint32_t getOccluderDebugLinePointCount();
// Records the line a-b and the line from its midpoint m to m + n as the points a, b, m, m + n
// (w = 1). Nothing without a buffer, or when the four points would reach its capacity.
void appendOccluderDebugLine(const Vectormath::Scalar::Aos::Vector3& a, const Vectormath::Scalar::Aos::Vector3& b,
                             const Vectormath::Scalar::Aos::Vector3& n);

} // namespace Plinth::PRendering
