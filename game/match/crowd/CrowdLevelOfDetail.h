#pragma once
// How far a seat is, as the crowd sees it: E, the length in normalised device coordinates of a
// fixed offset at the seat, picks the level of the body and of each attachment, and enlarges far
// members (up to half again) instead of drawing them finer. A full batch sends the draw to the
// next coarser level; past the coarsest it is not drawn.
#include <array>
#include <cstdint>
#include <span>

#include "engine/core/maths/Vectormath.h"

namespace Vornak::dov {

class BaseballCrowdDynamicMeshInstance;
struct CrowdDrawRecord;

// E: the length across the screen, in normalised device coordinates, between the seat's position
// and that position moved by `offset` (the camera's right plus up); 0 when either lies behind the
// camera.
float crowdProjectedSize(const Vectormath::Scalar::Aos::Matrix4& viewProjection,
                         const Vectormath::Scalar::Aos::Vector3& position,
                         const Vectormath::Scalar::Aos::Vector3& offset);

// 0 above 0.08, 1 above 0.033, 2 above 0.02, else 3.
uint32_t crowdBodyLevel(float projectedSize);
// clamp(1 + 0.00625 / E, 1, 1.5).
float crowdDrawScale(float projectedSize);

// A head or hand: four falling thresholds, how many of its levels are drawn and how many batches
// it has; a facing attachment turns towards the camera at its coarse levels.
struct CrowdAttachmentLevels {
    std::array<float, 4> thresholds;
    uint32_t drawnLevels;
    uint32_t batchCount;
    bool facing;
};

// The attachment's level, or -1 when it is not drawn at that size.
int32_t crowdAttachmentLevel(const CrowdAttachmentLevels& attachment, float projectedSize);
// The facing value of a facing attachment at `level`; `axisAway` when the seat's second axis points
// away from the camera: then 1 at the last batch level, else fading from 1 to 0 between the first two
// thresholds; otherwise -1 at the last batch level, else 0. 0 for an attachment that does not face.
float crowdFacingValue(const CrowdAttachmentLevels& attachment, int32_t level, float projectedSize, bool axisAway);

// Appends to the batch of `level`, or of the first coarser level with room; returns the level
// used, -1 when none had room.
int32_t appendCrowdDraw(std::span<BaseballCrowdDynamicMeshInstance* const> batches, uint32_t level,
                        const CrowdDrawRecord& record);

} // namespace Vornak::dov
