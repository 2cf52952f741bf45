#pragma once
// Where a cutoff man stands and when the computer cuts a throw off: the relay roles, the bases
// they serve, and the plain geometry and timing tests the cutoff state applies every frame.
#include <cstdint>

#include "engine/core/maths/Vectormath.h"
#include "game/match/field/BaseId.h"

namespace Vornak::dov {

enum class CutoffRole : int32_t {
    ShortToSecond = 0,
    ShortToThird = 1,
    ShortToHome = 2,
    LongToThird = 3,
    LongToHome = 4,
};

// The base a role serves; None outside the table.
BaseId cutoffRoleBase(int32_t role);
// "CO-2", "CO-3", "CO-H", "R-3", "R-H"; "" outside the table.
const char* cutoffRoleLabel(int32_t role);
bool isShortRelay(int32_t role);
// The short relay serving a base (second, third or home); -1 for first and none.
int32_t shortRelayFor(BaseId base);

// On the line from the role's bag towards the ball: a short relay 13 m out, growing to 19 m as
// the ball goes from 40 to 80 m away; a long relay 40% of the way.
Vectormath::Scalar::Aos::Vector2 cutoffPoint(int32_t role, const Vectormath::Scalar::Aos::Vector2& ball);

// The facts of a released throw that a short relay weighs.
struct PassingThrow {
    Vectormath::Scalar::Aos::Vector2 ball{0.0f, 0.0f};
    Vectormath::Scalar::Aos::Vector2 ballVelocity{0.0f, 0.0f};
    Vectormath::Scalar::Aos::Vector2 target{0.0f, 0.0f};
    // A play at the role's base can be close.
    bool closePlay = false;
};

// Cut when there is no play at the base, when the ball would arrive too late, or when, within
// 35 m of its target, it is off the line to it.
bool shouldCutThrow(const PassingThrow& passing);

} // namespace Vornak::dov
