#pragma once
// A pose as game code records it for an identified object: where it is and how it is turned,
// taken from a transform.
#include <cstdint>

#include "engine/core/maths/Vectormath.h"

namespace Vornak::Game {

struct PositionRotation {
    int32_t mId = 0;
    Vectormath::Scalar::Aos::Vector3 mPosition{0.0f, 0.0f, 0.0f};
    Vectormath::Scalar::Aos::Quat mRotation{0.0f, 0.0f, 0.0f, 1.0f};
};

// The translation and the rotation of the upper 3x3 part (taken as a pure rotation).
void TransformToPositionRotation(PositionRotation& record, int32_t id,
                                 const Vectormath::Scalar::Aos::Matrix4& transform);

} // namespace Vornak::Game
