/*
 * Turns a seat's size on screen into levels, a draw scale and a facing value, and files the draw
 * in a batch. The level searches test !(size > threshold), so a size equal to a threshold takes
 * the coarser level.
 */
#include "game/match/crowd/CrowdLevelOfDetail.h"

#include <algorithm>
#include <cmath>

#include "game/match/crowd/BaseballCrowdDynamicMeshInstance.h"

namespace Vornak::dov {

namespace {

constexpr float kBodyThresholds[3] = {0.08f, 0.033f, 0.02f};
constexpr float kScaleReach = 0.00625f;
constexpr float kLargestScale = 1.5f;

} // namespace

float crowdProjectedSize(const Vectormath::Scalar::Aos::Matrix4& viewProjection,
                         const Vectormath::Scalar::Aos::Vector3& position,
                         const Vectormath::Scalar::Aos::Vector3& offset)
{
    using Vectormath::Scalar::Aos::Vector4;
    const Vector4 at = viewProjection * Vector4(position, 1.0f);
    const Vector4 moved = viewProjection * Vector4(position + offset, 1.0f);
    // Dividing by a w of 0 or less would give no usable screen position. The 0 returned instead
    // leads to the coarsest body level and the largest scale.
    if (!(at.getW() > 0.0f) || !(moved.getW() > 0.0f))
        return 0.0f;
    const float dx = moved.getX() / moved.getW() - at.getX() / at.getW();
    const float dy = moved.getY() / moved.getW() - at.getY() / at.getW();
    return std::sqrt(dx * dx + dy * dy);
}

uint32_t crowdBodyLevel(float projectedSize)
{
    uint32_t level = 0;
    while (level < 3 && !(projectedSize > kBodyThresholds[level]))
        ++level;
    return level;
}

float crowdDrawScale(float projectedSize)
{
    if (!(projectedSize > 0.0f))
        return kLargestScale;
    // The cap is reached at 0.00625 / 0.5 = 0.0125; at 0.05 the scale is 1.125.
    return std::clamp(1.0f + kScaleReach / projectedSize, 1.0f, kLargestScale);
}

int32_t crowdAttachmentLevel(const CrowdAttachmentLevels& attachment, float projectedSize)
{
    uint32_t level = 0;
    while (level < 4 && !(projectedSize > attachment.thresholds[level]))
        ++level;
    if (level >= attachment.drawnLevels || attachment.batchCount == 0)
        return -1;
    return int32_t(std::min(level, attachment.batchCount - 1));
}

float crowdFacingValue(const CrowdAttachmentLevels& attachment, int32_t level, float projectedSize, bool axisAway)
{
    if (!attachment.facing)
        return 0.0f;
    const bool lastLevel = uint32_t(level) + 1 == attachment.batchCount;
    if (!axisAway)
        return lastLevel ? -1.0f : 0.0f;
    if (lastLevel)
        return 1.0f;
    // Needs t0 above t1, or the division has no meaning. With 0.1 and 0.04, a size of 0.07 gives 1
    // - 0.03 / 0.06 = 0.5.
    const float t0 = attachment.thresholds[0];
    const float t1 = attachment.thresholds[1];
    return 1.0f - std::clamp((projectedSize - t1) / (t0 - t1), 0.0f, 1.0f);
}

int32_t appendCrowdDraw(std::span<BaseballCrowdDynamicMeshInstance* const> batches, uint32_t level,
                        const CrowdDrawRecord& record)
{
    // Missing batches are passed over like full ones, and finer levels are never tried.
    for (uint32_t l = level; l < batches.size(); ++l)
        if (batches[l] && batches[l]->append(record))
            return int32_t(l);
    return -1;
}

} // namespace Vornak::dov
