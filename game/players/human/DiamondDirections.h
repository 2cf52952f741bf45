#pragma once
// Directions on the diamond as a human points them, seen from the plate: right is first base, up
// second, left third and down home.
#include <cstdint>
#include <span>

#include "engine/core/maths/Vectormath.h"
#include "game/match/field/BaseId.h"

namespace Vornak::dov {

// The base a stick points at.
BaseId baseFromDirection(float x, float y);

// A smoothed pointer movement as a direction: 0 none (no longer than 0.9), 1 right, 2 up, 3 left,
// 4 down by its dominant axis. A direction d names base d - 1.
int32_t pointerDirection(const Vectormath::Scalar::Aos::Vector2& movement);

// The index of the position whose direction from the diamond's centre, turned as the stick is,
// lies nearest `angle` (radians, the stick's atan2); the earlier one on a tie; the count when
// there are none.
uint32_t nearestByAngle(std::span<const Vectormath::Scalar::Aos::Vector2> positions, float angle);

} // namespace Vornak::dov
