/*
 * Computes backing spots from positions alone, with no match state: one behind a bag, one beyond a
 * catch.
 */
#include "game/players/defense/BackingSpots.h"

#include <algorithm>

#include "game/match/field/BasePathGeometry.h"

namespace Vornak::dov {

using Vectormath::Scalar::Aos::Vector2;

namespace {

// The backers measure from this point near the diamond's middle.
const Vector2 kMiddle(14.0f, 14.0f);
constexpr float kBehindBase = 12.0f;
constexpr float kBehindCatch = 8.0f;
constexpr int32_t kSecondBaseman = 4;
constexpr int32_t kShortstop = 6;

} // namespace

Vector2 backingBaseSpot(BaseId base, int32_t position)
{
    const Vector2 bag = touchPoint(base);
    Vector2 away = bag - kMiddle;
    // Bending the direction before it is normalised moves the two men to different sides of second
    // while both stay 12 m from the bag.
    if (base == BaseId::Second && position == kSecondBaseman)
        away += Vector2(8.0f, -10.0f);
    else if (base == BaseId::Second && position == kShortstop)
        away += Vector2(-10.0f, 8.0f);
    return bag + kBehindBase * normalizeSafe(away);
}

Vector2 backingCatchSpot(const Vector2& catchPoint, const Vector2& fielder)
{
    const Vector2 outwards = normalizeSafe(catchPoint);
    const Vector2 fromCatch = normalizeSafe(fielder - catchPoint);
    // A fielder square to the line (dot 0) gives 0.75, raised to 1, so the spot is 8 m straight
    // outwards. One directly beyond the catch (dot 1) gives 1.5: 12 m outwards, less 4 m along his
    // own direction.
    const float k = std::max(0.75f * (1.0f + Vectormath::Scalar::Aos::dot(outwards, fromCatch)), 1.0f);
    return catchPoint + kBehindCatch * k * outwards + kBehindCatch * (1.0f - k) * fromCatch;
}

} // namespace Vornak::dov
