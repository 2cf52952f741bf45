#include "game/match/field/BaseBags.h"

#include "game/match/field/BasePathGeometry.h"

namespace Vornak::dov {

using Vectormath::Scalar::Aos::Vector2;

namespace {

constexpr float kTendingInset = 0.525f;

} // namespace

Vector2 bagCentre(BaseId base) { return isBase(base) ? touchPoint(base) : Vector2(0.0f, 0.0f); }

Vector2 tendingSpot(BaseId base)
{
    if (!isBase(base))
        return Vector2(0.0f, 0.0f);
    // Along the same two lines as the bag's centre, further in.
    const Vector2 corner = basePoint(baseProgress(base));
    return corner + (kTendingInset / kTouchInset) * (touchPoint(base) - corner);
}

} // namespace Vornak::dov
