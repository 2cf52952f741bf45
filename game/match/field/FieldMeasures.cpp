/*
 * Weighs how far a ground point lies outside the square of the bases against its depth inside the
 * central circle.
 */
#include "game/match/field/FieldMeasures.h"

#include <algorithm>
#include <cmath>

namespace Vornak::dov {

namespace {

constexpr float kBaseDistance = 27.432f;
constexpr float kDiamondCentre = 13.716f;

} // namespace

float outsideInfieldMeasure(float x, float y)
{
    const float outside = std::max(x - kBaseDistance, 0.0f) + std::max(y - kBaseDistance, 0.0f) +
                          std::max(-x, 0.0f) + std::max(-y, 0.0f);
    const float inside = std::max(kInfieldCircleRadius - std::hypot(x - kDiamondCentre, y - kDiamondCentre), 0.0f);
    // Between the circle and the square's edges both terms are zero, and the division below would
    // be 0 by 0.
    if (std::fabs(outside + inside) <= 0.0001f)
        return 0.0f;
    return outside / (outside + inside);
}

} // namespace Vornak::dov
