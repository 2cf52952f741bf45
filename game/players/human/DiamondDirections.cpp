/*
 * Maps stick and pointer input to bases, directions or positions by angle or dominant axis,
 * keeping no state.
 */
#include "game/players/human/DiamondDirections.h"

#include <cmath>
#include <numbers>

namespace Vornak::dov {

namespace {

using Vectormath::Scalar::Aos::Vector2;

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kPointed = 0.9f;
// The diamond's centre, as the selection reads it.
constexpr float kCentre = 13.716001f;

// |a - b| wrapped into [0, pi].
float angleBetween(float a, float b)
{
    // 200 against -170 degrees differs by 370, which fmod brings to 10; 350 against 10 gives 340
    // and so 20.
    const float d = std::fmod(std::fabs(a - b), 2.0f * kPi);
    return d > kPi ? 2.0f * kPi - d : d;
}

} // namespace

BaseId baseFromDirection(float x, float y)
{
    // A centred stick gives atan2(0, 0) = 0 and so First. Third spans the jump at pi, hence its
    // two branches.
    const float a = std::atan2(y, x);
    if (a < -0.75f * kPi)
        return BaseId::Third;
    if (a < -0.25f * kPi)
        return BaseId::Home;
    if (a < 0.25f * kPi)
        return BaseId::First;
    if (a < 0.75f * kPi)
        return BaseId::Second;
    return BaseId::Third;
}

int32_t pointerDirection(const Vector2& movement)
{
    if (length(movement) <= kPointed)
        return 0;
    // Equal parts count as vertical: (1, 1) gives 2.
    if (std::fabs(movement.getX()) > std::fabs(movement.getY()))
        return movement.getX() > 0.0f ? 1 : 3;
    return movement.getY() > 0.0f ? 2 : 4;
}

uint32_t nearestByAngle(std::span<const Vector2> positions, float angle)
{
    uint32_t nearest = uint32_t(positions.size());
    float least = 1000.0f;
    for (uint32_t i = 0; i < positions.size(); ++i) {
        const Vector2& p = positions[i];
        // Seen from the centre, (27.4, 0) lies at -45 degrees; the added quarter pi makes that 0,
        // the stick's right.
        const float own = std::atan2(p.getY() - kCentre, p.getX() - kCentre) + 0.25f * kPi;
        const float difference = angleBetween(own, angle);
        if (difference < least) {
            least = difference;
            nearest = i;
        }
    }
    return nearest;
}

} // namespace Vornak::dov
