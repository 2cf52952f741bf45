#pragma once
// What the studio's kernels share about a slot's channel: its kind, which is the interpolation
// mode the clip kernel wrote, and its quaternion taken part of the way from the identity.
#include <cstdint>

#include "engine/animation/PAnimationKeyDataType.h"
#include "engine/core/maths/Vectormath.h"

namespace Vornak::Animation {

constexpr uint32_t kVectorChannel = uint32_t(Plinth::PAnimation::PAnimationInterpolation::Linear);
constexpr uint32_t kRotationChannel = uint32_t(Plinth::PAnimation::PAnimationInterpolation::Quaternion);
constexpr uint32_t kValueChannel = uint32_t(Plinth::PAnimation::PAnimationInterpolation::Step);

// The rotation `weight` of the way from the identity to `value` (x, y, z, w) along the shorter
// arc, normalised; the identity when nothing is left of it.
inline Vectormath::Scalar::Aos::Quat weightRotation(const float* value, float weight)
{
    const float hemisphere = value[3] < 0.0f ? -weight : weight;
    const float x = hemisphere * value[0];
    const float y = hemisphere * value[1];
    const float z = hemisphere * value[2];
    const float w = 1.0f - weight + hemisphere * value[3];
    const float lengthSquared = x * x + y * y + z * z + w * w;
    if (!(lengthSquared > 0.0f))
        return Vectormath::Scalar::Aos::Quat::identity();
    return Vectormath::Scalar::Aos::normalize(Vectormath::Scalar::Aos::Quat(x, y, z, w));
}

} // namespace Vornak::Animation
