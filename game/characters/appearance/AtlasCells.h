#pragma once
// Where a team's cell lies in the shared team textures, as the decal and hat effects read it:
// (u offset, v offset, u scale, v scale). Team numbers are 1-based.
#include <cstdint>

namespace Vornak::dov {

struct AtlasCell {
    float mUOffset;
    float mVOffset;
    float mUScale;
    float mVScale;
};

// The names texture: two columns of six rows, filled column by column from the top; each row is
// trimmed by a texel's worth (1/512) of the texture's height at its top.
constexpr AtlasCell teamNameAtlasCell(uint32_t teamNumber)
{
    const uint32_t k = teamNumber - 1;
    const float row = float(k % 6);
    return {float(k / 6) * 0.5f, 0.833984375f - row * 0.166015625f + row * 0.001953125f, 0.5f, 0.166015625f};
}

// The logos texture: four by four cells, filled column by column from the top.
constexpr AtlasCell teamLogoAtlasCell(uint32_t teamNumber)
{
    const uint32_t k = teamNumber - 1;
    return {float(k >> 2) * 0.25f, 0.75f - float(k & 3) * 0.25f, 0.25f, 0.25f};
}

} // namespace Vornak::dov
