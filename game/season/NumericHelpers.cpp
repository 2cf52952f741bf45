/*
 * Computes small numeric results from the arguments alone, with any counter owned by the caller.
 */
#include "game/season/NumericHelpers.h"

#include "base/GlobalRandomState.h"

namespace Vornak::dov {

uint64_t byteSwap64(uint64_t value) { return __builtin_bswap64(value); }

uint32_t clipOutcode(float x, float y, float z, float w)
{
    // With w 1, an x of 2 sets bit 0 and an x of -2 sets bit 3; a point exactly on a plane sets
    // nothing.
    return uint32_t(x - w > 0.0f) | uint32_t(y - w > 0.0f) << 1 | uint32_t(z - w > 0.0f) << 2 |
           uint32_t(x + w < 0.0f) << 3 | uint32_t(y + w < 0.0f) << 4 | uint32_t(z + w < 0.0f) << 5;
}

float hashRange(uint32_t counter, float lo, float hi)
{
    const float u = float(counterHash(counter)) * 0x1p-32f;
    return lo + u * (hi - lo);
}

std::array<float, 3> randomPointInBox(uint32_t& counter, const std::array<float, 3>& lo,
                                      const std::array<float, 3>& hi)
{
    std::array<float, 3> point{};
    for (uint32_t axis = 0; axis < 3; ++axis)
        point[axis] = hashRange(counter + axis, lo[axis], hi[axis]);
    // Moves past the three values used, so the next point shares none.
    counter += 3;
    return point;
}

const char* levelWord(float value)
{
    constexpr struct {
        float mBelow;
        const char* mWord;
    } kLevels[] = {{0.4f, "low"}, {0.6f, "medium"}, {0.8f, "high"}};
    // The first bound above the value wins, so they must ascend; 0.4f itself is "medium", and NaN,
    // below none, is "extreme".
    for (const auto& level : kLevels) {
        if (value < level.mBelow)
            return level.mWord;
    }
    return "extreme";
}

} // namespace Vornak::dov
