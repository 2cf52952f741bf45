#include "game/match/UmpirePositionPresets.h"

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

} // namespace Vornak::dov
