#pragma once
// Where the six umpires stand, in metres on the ballpark's frame: home plate, first, second and
// third base, the left- and right-field lines. An out is signalled by the umpire nearest to it.
#include <cstdint>
#include <span>

namespace Vornak::dov {

struct UmpirePositionPreset {
    float mX;
    float mY;
    float mZ;
};

constexpr UmpirePositionPreset kUmpirePositionPresets[] = {
    {-3.0f, -3.0f, 0.0f}, {37.5f, 1.7f, 0.0f}, {37.0f, 32.0f, 0.0f},
    {1.7f, 37.5f, 0.0f},  {-1.0f, 75.0f, 0.0f}, {75.0f, -1.0f, 0.0f},
};

inline std::span<const UmpirePositionPreset> getPositionPresetTable() { return kUmpirePositionPresets; }

// The post nearest to the ground point; a tie keeps the earlier post.
int32_t findNearestUmpirePost(float x, float y);

} // namespace Vornak::dov
