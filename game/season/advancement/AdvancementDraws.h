#pragma once
// Team advancement's two counters, both mixed as every draw of the game is (GlobalRandomState):
// the shared counter for names, walk-aways and slot unlocking, and the team's own counter for its
// staff pool's categories, ranks, contracts, departures and attraction, which restarts at
// configuration ID x experience on every staff load.
#include <cstdint>

#include "base/GlobalRandomState.h"

namespace Vornak::dov {

inline RandomState teamCounter(int32_t configurationID, uint32_t xp)
{
    return RandomState{uint32_t(configurationID) * xp};
}

} // namespace Vornak::dov
