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

enum UmpirePost : int32_t {
    kHomePlateUmpire = 0,
    kFirstBaseUmpire = 1,
    kSecondBaseUmpire = 2,
    kThirdBaseUmpire = 3,
    kLeftFieldUmpire = 4,
    kRightFieldUmpire = 5,
    kNoUmpire = -1,
};

// The post nearest to the ground point; a tie keeps the earlier post.
int32_t findNearestUmpirePost(float x, float y);
// The umpire of a base (0 first, 1 second, 2 third, 3 home); kNoUmpire for any other number.
int32_t umpireForBase(int32_t base);
// The line umpire who signals a batted ball at the ground point: near the third-base line the
// third-base umpire (the left-field one beyond 35 m), near the first-base line the first-base
// umpire (the right-field one beyond 35 m); kNoUmpire away from both lines.
int32_t chooseLineUmpire(float x, float y);

} // namespace Vornak::dov
