#include "PRandomGenerator.h"

#include <atomic>
#include <bit>

#include "PCallerImplementation.h"
#include "PClassDescriptorForType.h"
#include "PNamespace.h"

namespace Plinth::PRandom {

namespace {

constexpr uint32_t kSeed = 0x00BC602F;
constexpr uint32_t kGoldenRatio = 0x9E3779B9;

// Wraps after 2^32 draws, and the sequence starts over. Atomic only so that a stray draw from
// another thread cannot tear it; the numbers are meant to be drawn by the main thread.
std::atomic<uint32_t> g_drawCount{0};

// Scripts reach the generator only through its static function: it has no objects.
PClassDescriptorWithoutDefaultConstructor<PRandomGenerator> s_randomGeneratorDescriptor(
    &PNamespace::GetGlobalNamespace(), "PRandomGenerator", sizeof(PRandomGenerator), alignof(PRandomGenerator),
    &getClassDescriptorFor<PBase>(), parentOffsetOf<PRandomGenerator, PBase>());

} // namespace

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
    PType::registerType(&s_randomGeneratorDescriptor);
    using PInternal::PCallerImplementation::PCallerImplementation0::PFunctionCallerConcrete;
    static PClassMethodWithCaller<PFunctionCallerConcrete<float>> generate(&s_randomGeneratorDescriptor,
                                                                           "GenerateRandomFloat01");
    generate.registerAsStaticFunction(&PRandomGenerator::generateRandomFloat01);
    s_randomGeneratorDescriptor.addToNamespace();
}

} // namespace Plinth::PRandom

namespace Plinth {

PClassDescriptor& PClassDescriptorSource<PRandom::PRandomGenerator>::get()
{
    return PRandom::s_randomGeneratorDescriptor;
}

} // namespace Plinth
