#pragma once
// The crowd's own random counters, its shared one also the presentation's (the jumbotron, the HUD's
// labels, the music). Neither draws from the game's shared counter, so that a crowd in the stands
// or none, and a game drawn and heard or played headless, give the same game. Each hashes its
// value with the shared counter's mix and only then advances (the shared counter advances first),
// and a fraction divides by 2^32.
#include <cstdint>

namespace Vornak::dov {

struct CrowdCounter {
    uint32_t next();
    // The next value / 2^32.
    float nextFraction();

    uint32_t mValue;
};

// The animation choice: starts at 1256.
CrowdCounter& getCrowdChoiceCounter();
// Hold times and colour cells, shared by the crowd and the presentation: starts at 256.
CrowdCounter& getCrowdSharedCounter();
// Member mesh `meshIndex`'s random value, hash(k x 1527 + meshIndex) / 2^32, where k counts the
// member meshes prepared in the process so far.
float nextMemberMeshValue(uint32_t meshIndex);
// The crows' rate factors: starts at 0.
CrowdCounter& getCrowCounter();
// For tests: every counter at its start.
void resetCrowdCounters();

// The unsigned value / 2^32.
float crowdFraction(uint32_t value);

} // namespace Vornak::dov
