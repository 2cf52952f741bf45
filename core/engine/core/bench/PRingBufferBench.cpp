// The preprocess ring's allocate and release against malloc and free: batches of blocks of 16 to
// 512 bytes, as a frame's jobs take them, released in the order they were made, the ring wrapping
// round many times.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/core/bench/PCoreBench.h"
#include "engine/core/containers/PPreprocessRingBuffer.h"
#include "engine/testsupport/PBenchmark.h"

using namespace Plinth;

namespace {

// Times two sources of short-lived blocks over one list of sizes drawn beforehand. The entry point
// builds the ring over a single aligned allocation, then hands RingBlocks and MallocBlocks in turn
// to timeBatches, whose loop is the same for both. What the loop reads back ends in g_sink, so the
// block accesses cannot be dropped as unused.
constexpr uint32_t kRingBytes = 256 * 1024;
constexpr uint32_t kBatch = 32;
constexpr uint32_t kBatches = 4096;
constexpr uint32_t kRepetitions = 5;

std::vector<uint32_t> makeSizes()
{
    std::vector<uint32_t> sizes(kBatch * kBatches);
    // The seed is fixed, so the sizes do not depend on the clock or the run. A remainder of 0
    // gives 16 bytes and the largest, 496, gives 512.
    PBench::PInputRandom random(0x2545F4914F6CDD1Dull);
    for (uint32_t& size : sizes)
        size = 16 + random.next() % 497;
    return sizes;
}

volatile uint8_t g_sink = 0;

// Holds the ring by reference, so the copy that timeBatches takes by value still works on the
// caller's ring.
struct RingBlocks {
    PPreprocessRingBufferBlock* allocate(uint32_t size) { return m_ring.allocate(size); }
    static uint8_t* dataOf(PPreprocessRingBufferBlock* block) { return static_cast<uint8_t*>(block->getData()); }
    static void release(PPreprocessRingBufferBlock* block) { block->release(); }

    PPreprocessRingBuffer& m_ring;
};

struct MallocBlocks {
    static void* allocate(uint32_t size) { return malloc(size); }
    static uint8_t* dataOf(void* block) { return static_cast<uint8_t*>(block); }
    static void release(void* block) { free(block); }
};

// Each block's first byte is written when it is made and read back before it is released.
template <class Blocks>
double timeBatches(const std::vector<uint32_t>& sizes, Blocks blocks)
{
    return PBench::bestOf(kRepetitions, [&] {
        uint8_t sum = 0;
        for (uint32_t first = 0; first < sizes.size(); first += kBatch) {
            // The element type follows the allocator: ring block pointers for RingBlocks, void*
            // for MallocBlocks. A batch asks for at most 32 * 512 = 16384 bytes, a sixteenth of
            // the ring's memory.
            decltype(blocks.allocate(0)) batch[kBatch];
            for (uint32_t i = 0; i < kBatch; ++i) {
                batch[i] = blocks.allocate(sizes[first + i]);
                *blocks.dataOf(batch[i]) = uint8_t(i);
            }
            // Walks the batch from its first block, so release order equals allocation order.
            for (auto* block : batch) {
                sum += *blocks.dataOf(block);
                blocks.release(block);
            }
        }
        g_sink = sum;
    });
}

} // namespace

int Plinth::PBench::runRingBufferBench()
{
    void* memory = allocateAligned(kRingBytes, PPreprocessRingBuffer::Alignment);
    PPreprocessRingBuffer ring;
    if (!memory || ring.initialise(memory, kRingBytes) != PE_OK) {
        fprintf(stderr, "The ring could not start\n");
        deallocate(memory);
        return 1;
    }
    const std::vector<uint32_t> sizes = makeSizes();
    char title[128];
    snprintf(title, sizeof title, "Preprocess ring: %u blocks of 16 to 512 bytes in batches of %u, in a ring of %u KB",
             uint32_t(sizes.size()), kBatch, kRingBytes / 1024);
    printTitle(title);
    printFiveRuns("ring allocate+release", "malloc+free", PRatio::MultipleOfTime, [&] {
        const double ringTime = timeBatches(sizes, RingBlocks{ring});
        const double system = timeBatches(sizes, MallocBlocks{});
        return PTimedPair{ringTime, system};
    });
    // The ring lives inside the block, so it is shut down before the memory goes back.
    ring.terminate();
    deallocate(memory);
    return 0;
}
