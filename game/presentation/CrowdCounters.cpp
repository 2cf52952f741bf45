/*
 * Four process-wide tallies feed one hash, so the values depend only on how many draws came
 * before, and resetCrowdCounters makes a sequence repeat.
 */
#include "game/presentation/CrowdCounters.h"

#include "base/GlobalRandomState.h"

namespace Vornak::dov {

namespace {

constexpr uint32_t kChoiceStart = 1256;
constexpr uint32_t kSharedStart = 256;

CrowdCounter gChoice{kChoiceStart};
CrowdCounter gShared{kSharedStart};
uint32_t gMeshCount = 0;
CrowdCounter gCrow{0};

} // namespace

uint32_t CrowdCounter::next() { return counterHash(mValue++); }

float CrowdCounter::nextFraction() { return crowdFraction(next()); }

// Divides as a double, but the largest inputs round up to 1.0 as a float.
float crowdFraction(uint32_t value) { return float(double(value) / 4294967296.0); }

CrowdCounter& getCrowdChoiceCounter() { return gChoice; }
CrowdCounter& getCrowdSharedCounter() { return gShared; }

// The third mesh prepared (k = 2) with index 5 hashes 3059.
float nextMemberMeshValue(uint32_t meshIndex) { return crowdFraction(counterHash(gMeshCount++ * 1527 + meshIndex)); }
CrowdCounter& getCrowCounter() { return gCrow; }

void resetCrowdCounters()
{
    gChoice.mValue = kChoiceStart;
    gShared.mValue = kSharedStart;
    gMeshCount = 0;
    gCrow.mValue = 0;
}

} // namespace Vornak::dov
