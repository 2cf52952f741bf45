// The allocator's small blocks against malloc and free: a working set of blocks of 16 to 256
// bytes (small ones most often) where blocks are replaced in random order, with short-lived
// temporaries freed last-in first-out between the replacements.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/bench/PCoreBench.h"
#include "engine/core/memory/PMemory.h"
#include "engine/testsupport/PBenchmark.h"

using namespace Plinth;

namespace {

constexpr uint32_t kLiveBlocks = 1024;
constexpr uint32_t kSteps = 64 * 1024;
constexpr uint32_t kTemporaries = 8;
constexpr uint32_t kTemporaryEvery = 16;
constexpr uint32_t kRepetitions = 5;

struct Step {
    uint32_t m_slot;
    uint32_t m_size;
};

// The same pattern for both allocators, from a fixed seed.
struct Pattern {
    Pattern()
    {
        // A size is 16 + a * b / 240 with a and b from 0 to 240: two draws of 120 give 76, and two
        // of 240 give the largest, 256.
        PBench::PInputRandom random(0x9E3779B97F4A7C15ull);
        // The product of two uniform draws favours small sizes, as most engine records are.
        auto size = [&random] { return 16 + (random.next() % 241) * (random.next() % 241) / 240; };
        for (uint32_t& s : m_initial)
            s = size();
        m_steps.resize(kSteps);
        // Braces evaluate left to right, so the slot is drawn before the size whatever the
        // compiler.
        for (Step& step : m_steps)
            step = {random.next() % kLiveBlocks, size()};
        for (uint32_t& s : m_temporary)
            s = size();
    }

    uint32_t m_initial[kLiveBlocks];
    std::vector<Step> m_steps;
    uint32_t m_temporary[kTemporaries];
};

// Volatile, so the store that ends each run has to happen and the reads feeding it keep a use.
volatile uint8_t g_sink = 0;

// Writes the first and last byte, so that a run includes using the memory at both ends of the
// block. The size must be at least 1.
void* touched(void* block, uint32_t size)
{
    if (block) {
        static_cast<uint8_t*>(block)[0] = uint8_t(size);
        static_cast<uint8_t*>(block)[size - 1] = uint8_t(size);
    }
    return block;
}

// Replays the pattern with one allocator. Each run fills all the slots first and frees them all at
// the end, so no block carries over into the next run.
template <class Allocate, class Free>
double timePattern(const Pattern& pattern, Allocate&& allocateBlock, Free&& freeBlock)
{
    void* live[kLiveBlocks];
    return PBench::bestOf(kRepetitions, [&] {
        for (uint32_t i = 0; i < kLiveBlocks; ++i)
            live[i] = touched(allocateBlock(pattern.m_initial[i]), pattern.m_initial[i]);
        uint32_t done = 0;
        for (const Step& step : pattern.m_steps) {
            // Freeing before allocating lets the allocator hand the same block straight back.
            freeBlock(live[step.m_slot]);
            live[step.m_slot] = touched(allocateBlock(step.m_size), step.m_size);
            // Counts finished steps, so the temporaries come after steps 16, 32 and so on, 4096
            // times in a run.
            if (++done % kTemporaryEvery == 0) {
                void* temporary[kTemporaries];
                for (uint32_t i = 0; i < kTemporaries; ++i)
                    temporary[i] = touched(allocateBlock(pattern.m_temporary[i]), pattern.m_temporary[i]);
                // Testing before the decrement visits 7 down to 0; an unsigned index could never
                // fail a test for >= 0.
                for (uint32_t i = kTemporaries; i-- > 0;)
                    freeBlock(temporary[i]);
            }
        }
        uint8_t sum = 0;
        for (void* block : live) {
            sum += *static_cast<uint8_t*>(block);
            freeBlock(block);
        }
        g_sink = sum;
    });
}

} // namespace

int Plinth::PBench::runMemoryBench()
{
    const auto pattern = std::make_unique<Pattern>();
    // 1024 + 65536 + 4096 * 8 = 99328 blocks, each allocated and freed once per run.
    const uint32_t operations = kLiveBlocks + kSteps + kSteps / kTemporaryEvery * kTemporaries;
    char title[128];
    snprintf(title, sizeof title, "Small blocks: %u allocations and frees of 16 to 256 bytes", operations);
    printTitle(title);
    printFiveRuns("allocate+deallocate", "malloc+free", PRatio::MultipleOfTime, [&] {
        const double engine = timePattern(
            *pattern, [](uint32_t size) { return allocate(size); }, [](void* block) { deallocate(block); });
        const double system = timePattern(
            *pattern, [](uint32_t size) { return malloc(size); }, [](void* block) { free(block); });
        return PTimedPair{engine, system};
    });
    return 0;
}
