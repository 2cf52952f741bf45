#pragma once
// What a stadium crow plays when it takes off: its body's flight clip, the path clip of this
// flight, and a rate factor from the crows' own counter, so that no two flights look alike and the
// match's draws stay untouched. A crow cycles through its five paths.
#include <cstdint>
#include <string>

namespace Vornak::dov {

inline constexpr const char* kCrowBodyFlightClip = "Crow_Fly";
inline constexpr int32_t kCrowFlightCount = 5;

struct CrowFlight {
    // "Crow<crow>_Fly<flight + 1>", both two digits.
    std::string mPathClip;
    // 1 to 1.5.
    float mRateFactor;
    int32_t mNextFlight;
};

// Draws one number from the crows' counter.
CrowFlight cueCrowFlight(int32_t crowNumber, int32_t flightNumber);

} // namespace Vornak::dov
