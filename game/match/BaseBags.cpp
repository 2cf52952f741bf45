/*
 * Turns a base id into a point on the field by moving from the base's corner along both its edges
 * by the same inset. The two public functions differ only in that inset.
 */
#include "game/match/BaseBags.h"

#include <array>

namespace Vornak::dov {

using Vectormath::Scalar::Aos::Vector2;

namespace {

struct BagCorner {
    float cornerX, cornerY;
    float edgeAX, edgeAY;
    float edgeBX, edgeBY;
};

// By base id; the last entry stands for none.
constexpr std::array<BagCorner, 5> kBagCorners{{
    {27.432f, 0.0f, 0.0f, 1.0f, -1.0f, 0.0f},
    {27.432f, 27.432f, -1.0f, 0.0f, 0.0f, -1.0f},
    {0.0f, 27.432f, 0.0f, -1.0f, 1.0f, 0.0f},
    {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f},
    {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
}};

constexpr float kBagInset = 0.35f;
constexpr float kTendingInset = 0.525f;

Vector2 insetPoint(BaseId base, float inset)
{
    // An id that is no base falls to the all-zero entry, which gives the origin for any inset.
    const BagCorner& c = kBagCorners[isBase(base) ? uint32_t(base) : uint32_t(BaseId::None)];
    // First base's bag: (27.432 - 0.35, 0 + 0.35) = (27.082, 0.35).
    return Vector2(c.cornerX + inset * (c.edgeAX + c.edgeBX), c.cornerY + inset * (c.edgeAY + c.edgeBY));
}

} // namespace

Vector2 bagCentre(BaseId base) { return insetPoint(base, kBagInset); }

Vector2 tendingSpot(BaseId base) { return insetPoint(base, kTendingInset); }

} // namespace Vornak::dov
