#include "engine/core/maths/PRandomGenerator.h"

#include <atomic>
#include <bit>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMethodBinding.h"

namespace Plinth::PRandom {

namespace {

constexpr uint32_t kSeed = 0x00BC602F;
constexpr uint32_t kGoldenRatio = 0x9E3779B9;

// Wraps after 2^32 draws, and the sequence starts over. Atomic only so that a stray draw from
// another thread cannot tear it; the numbers are meant to be drawn by the main thread.
std::atomic<uint32_t> g_drawCount{0};

} // namespace

// Scripts reach the generator only through its static function: it has no objects.
PLINTH_CLASS_DESCRIPTOR(
    s_randomGeneratorDescriptor,
    PCompiledClassDescriptor<PRandomGenerator, PBase, PClassDescriptorWithoutDefaultConstructor>("PRandomGenerator"));

float PRandomGenerator::generateRandomFloat01()
{
    const uint32_t count = g_drawCount.fetch_add(1, std::memory_order_relaxed) + 1;
    uint32_t hash = (count ^ kSeed) * kGoldenRatio;
    hash = (hash ^ std::rotl(hash, 6)) * kGoldenRatio;
    const uint32_t bits = hash + ((hash >> 12) ^ (hash << 5));
    // Rounding to float first is what lets the largest values reach exactly 1.
    return static_cast<float>(static_cast<double>(bits)) * 0x1p-32f;
}

void PRandomGenerator::resetDrawCount(uint32_t drawCount) { g_drawCount.store(drawCount, std::memory_order_relaxed); }

void PRandomGenerator::reflectRegister()
{
    bindStaticFunction<"GenerateRandomFloat01", &PRandomGenerator::generateRandomFloat01>(s_randomGeneratorDescriptor);
}

} // namespace Plinth::PRandom
