/*
 * Decides which seats are filled and by whom, and supplies the instance room per level and the
 * model names. Seats are drawn in order from a counter that starts afresh on each call, so equal
 * arguments repeat the same result. Changing the number or order of draws changes every later
 * seat.
 */
#include "game/match/crowd/CrowdSeating.h"

#include <cstdio>

#include "base/GlobalRandomState.h"

namespace Vornak::dov {

namespace {

constexpr uint32_t kSeatCounterStart = 100;
// Draws above this pick the first group: bodies 0 to 7 with heads 0 to 11; else bodies 8 to 15
// with heads 12 to 15.
constexpr uint32_t kGroupSplit = 50;

constexpr CrowdPartLevels kHeadLevels{{0.08f, 0.033f, 0.0f}, {1, 1, 1}};
constexpr CrowdPartLevels kHandLevels{{0.033f, 0.0f, 0.0f}, {4, 2, 1}};

// All four values are passed whatever the pattern uses, as printf ignores surplus arguments. Text
// beyond 159 characters is cut.
std::string format(const char* pattern, uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    char text[160];
    std::snprintf(text, sizeof text, pattern, a, b, c, d);
    return text;
}

} // namespace

std::vector<CrowdSeatAssignment> assignCrowdSeats(uint32_t seatCount, float fill)
{
    std::vector<CrowdSeatAssignment> seats;
    uint32_t counter = kSeatCounterStart;
    // With 10 seats and a fill of 0.5, seats 0 to 5 are filled, six in all, because 5 / 10 still
    // passes. Testing the count first keeps zero seats from reaching the division.
    for (uint32_t seat = 0; seat < seatCount && double(seat) / double(seatCount) <= double(fill); ++seat) {
        // Each seat uses three counter values, for group, body and head in turn: seat 2 takes 106,
        // 107 and 108.
        const bool firstGroup = counterHash(counter++) % 100 > kGroupSplit;
        const uint32_t body = (counterHash(counter++) & 7) + (firstGroup ? 0 : 8);
        const uint32_t head = firstGroup ? counterHash(counter) % 12 : 12 + counterHash(counter) % 4;
        ++counter;
        seats.push_back({seat, body, head, seat % kCrowdMeshesPerBodyType});
    }
    return seats;
}

std::array<uint32_t, kCrowdBodyLevelCount> crowdBodyLevelCounts(uint32_t members)
{
    // 20 members give room for 2, 3, 6 and 20. The last level has no spare, so zero members give
    // 1, 1, 1 and 0.
    return {members / 16 + 1, members / 8 + 1, members / 4 + 1, members};
}

const CrowdPartLevels& crowdHeadLevels() { return kHeadLevels; }
const CrowdPartLevels& crowdHandLevels() { return kHandLevels; }

std::array<uint32_t, kCrowdPartLevelCount> crowdPartLevelCounts(const CrowdPartLevels& levels, uint32_t members)
{
    std::array<uint32_t, kCrowdPartLevelCount> counts{};
    // For 10 members the hand divisors 4, 2 and 1 give 3, 6 and 11. Divisors must not be zero.
    for (uint32_t level = 0; level < kCrowdPartLevelCount; ++level)
        counts[level] = members / levels.divisors[level] + 1;
    return counts;
}

std::string crowdBodyModelPath(uint32_t bodyNumber, uint32_t level)
{
    return format("harvo/media/characters/export/Crowd/Crowd_Body_%02u_LOD%u.DAE#Body_%02u_LOD%u", bodyNumber, level,
                  bodyNumber, level);
}

std::string crowdHeadModelName(uint32_t head, uint32_t level)
{
    return format("CrowdHead_%02u_LOD%u", head, level, 0, 0);
}

std::string crowdHandModelPath(bool right, uint32_t level)
{
    const char* pattern = right ? "harvo/media/characters/export/Crowd/Crowd_HandR_LOD%u.DAE#HandR_LOD%u"
                                : "harvo/media/characters/export/Crowd/Crowd_HandL_LOD%u.DAE#HandL_LOD%u";
    return format(pattern, level, level, 0, 0);
}

} // namespace Vornak::dov
