#pragma once
// How a human's move input becomes a fielder's run: the keys eased in, the stick turned from the
// view into the field, and the help a fielder under a ball in the air gets.
#include "engine/core/maths/Vectormath.h"

namespace Vornak::dov {

// The view's horizontal axes on the field, each of unit length.
struct FieldFrame {
    // From behind home plate towards second base: what the match sees without a camera.
    static FieldFrame fromHomePlate();
    // The camera's right axis and the horizontal of its view direction (its up axis when it looks
    // straight down).
    static FieldFrame ofCamera(const Vectormath::Scalar::Aos::Matrix4& cameraToWorld);

    // A stick or key input in the field: x along the right axis, y along the forward one, as long
    // as the input.
    Vectormath::Scalar::Aos::Vector2 toField(const Vectormath::Scalar::Aos::Vector2& input) const;

    Vectormath::Scalar::Aos::Vector2 mRight;
    Vectormath::Scalar::Aos::Vector2 mForward;
};

// The keys' input after one key event `pressed`: at most of unit length, the smoothed input moved
// 0.4 of the way towards it, and nothing once it falls below 0.2.
Vectormath::Scalar::Aos::Vector2 easeKeys(const Vectormath::Scalar::Aos::Vector2& keys,
                                          const Vectormath::Scalar::Aos::Vector2& pressed);

// The run of a fielder under a ball in the air: drawn towards his point (fully within 2 m of it)
// the less the better the human's ego weight `egoWeight` (0..1), then scaled by his fielding rating.
Vectormath::Scalar::Aos::Vector2 assistedMove(const Vectormath::Scalar::Aos::Vector2& move,
                                              const Vectormath::Scalar::Aos::Vector2& position,
                                              const Vectormath::Scalar::Aos::Vector2& ballPoint, float egoWeight,
                                              float fielding01);

} // namespace Vornak::dov
