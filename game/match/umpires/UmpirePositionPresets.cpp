#include "game/match/umpires/UmpirePositionPresets.h"

#include <cmath>

namespace Vornak::dov {

int32_t findNearestUmpirePost(float x, float y)
{
    // Farther than any point of a ballpark, so that some post is always nearer.
    float best = 1000.0f;
    int32_t nearest = 0;
    const std::span<const UmpirePositionPreset> posts = getPositionPresetTable();
    for (size_t post = 0; post < posts.size(); ++post) {
        const float distance = std::hypot(posts[post].mX - x, posts[post].mY - y);
        if (distance < best) {
            best = distance;
            nearest = int32_t(post);
        }
    }
    return nearest;
}

int32_t umpireForBase(int32_t base)
{
    constexpr int32_t kUmpires[] = {kFirstBaseUmpire, kSecondBaseUmpire, kThirdBaseUmpire, kHomePlateUmpire};
    return base >= 0 && base < 4 ? kUmpires[base] : kNoUmpire;
}

int32_t chooseLineUmpire(float x, float y)
{
    // How near a line a ball must come, and where the base umpire hands over to the line umpire.
    constexpr float kNearLine = 10.0f;
    constexpr float kOutfield = 35.0f;
    if (x < kNearLine)
        return y < kOutfield ? kThirdBaseUmpire : kLeftFieldUmpire;
    if (y < kNearLine)
        return x < kOutfield ? kFirstBaseUmpire : kRightFieldUmpire;
    return kNoUmpire;
}

} // namespace Vornak::dov
