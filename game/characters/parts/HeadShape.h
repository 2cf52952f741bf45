#pragma once
// What a head's id and the body's sex make of the head: its proportions (a uniform scale and a
// drop along the head's z) and the four colours its nearest level's material blends the skin by.
#include <array>
#include <cstdint>
#include <optional>

#include "engine/core/maths/Vectormath.h"

namespace Vornak::dov {

class CharacterHead;

struct HeadProportions {
    float mScale = 1.0f;
    float mDrop = 0.0f;
};

// Heads 1 to 8; none for any other id.
std::optional<HeadProportions> headProportions(int32_t headId, bool male);
// The head's shape transform takes the proportions of the id; any other id leaves it as it was.
void applyHeadShape(int32_t headId, CharacterHead& head, bool male);

using HeadColours = std::array<Vectormath::Scalar::Aos::Vector4, 4>;
// (0,0,0,0), (0,0,0,1), (1,1,1,1) and (0.51, 0.21, 0.21, e): e is 1 - clamp(tint + 0.8) for a man,
// clamp(skinRed / 2 + tint) for a woman.
HeadColours computeHeadColours(bool male, float tint, float skinRed);

} // namespace Vornak::dov
