/*
 * Builds a crow's clip name and next flight: flight 4 of crow 3 gives "Crow03_Fly05", then wraps
 * to flight 0.
 */
#include "game/match/crowd/CrowFlightCue.h"

#include <cstdio>

#include "game/presentation/CrowdCounters.h"

namespace Vornak::dov {

CrowFlight cueCrowFlight(int32_t crowNumber, int32_t flightNumber)
{
    char clip[32];
    std::snprintf(clip, sizeof clip, "Crow%02d_Fly%02d", crowNumber, flightNumber + 1);
    return {clip, 1.0f + 0.5f * getCrowCounter().nextFraction(), (flightNumber + 1) % kCrowFlightCount};
}

} // namespace Vornak::dov
