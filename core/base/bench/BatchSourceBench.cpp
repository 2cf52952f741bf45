// Batched delivery: posting events to a batched source and flushing its queue, per handler that
// receives them, against calling the same handlers directly.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/core/bench/PBenchmark.h"
#include "base/BatchSource.h"

using namespace Vornak::Event;
namespace PBench = Plinth::PBench;

namespace {

constexpr uint32_t EventsPerFlush = 256;
constexpr uint32_t Rounds = 200;
constexpr uint32_t Repetitions = 9;

struct Sample {
    uint32_t mId;
    float mValue;
    const void* mSubject;
};

struct Counter {
    uint64_t mTotal = 0;
    // Not inlined, so that the direct calls cost what a handler call costs.
    __attribute__((noinline)) void onSample(const Sample& sample) { mTotal += sample.mId; }
};

double timeDirect(std::vector<Counter>& counters)
{
    void (Counter::*volatile handler)(const Sample&) = &Counter::onSample;
    return PBench::bestOf(Repetitions, [&] {
        for (uint32_t round = 0; round < Rounds; ++round) {
            for (uint32_t e = 0; e < EventsPerFlush; ++e) {
                const Sample sample{e, 1.0f, &counters};
                for (Counter& counter : counters)
                    (counter.*handler)(sample);
            }
        }
    });
}

double timeBatched(std::vector<Counter>& counters)
{
    PendingDispatchQueue queue;
    BatchSource<Sample> source(&queue);
    std::vector<ConnectionHandle> handles;
    for (Counter& counter : counters)
        handles.push_back(source.connect(&Counter::onSample, &counter));
    return PBench::bestOf(Repetitions, [&] {
        for (uint32_t round = 0; round < Rounds; ++round) {
            for (uint32_t e = 0; e < EventsPerFlush; ++e)
                source.post({e, 1.0f, &counters});
            queue.dispatchAll();
        }
    });
}

} // namespace

int main()
{
    char title[96];
    snprintf(title, sizeof title, "Batched sources: %u events posted per flush, per handler", EventsPerFlush);
    PBench::printTitle(title);
    for (uint32_t handlers : {1u, 2u, 4u, 8u}) {
        std::vector<Counter> counters(handlers);
        const double calls = double(Rounds) * EventsPerFlush * handlers;
        const double direct = timeDirect(counters) / calls;
        const double batched = timeBatched(counters) / calls;
        char figure[64];
        snprintf(figure, sizeof figure, "post and flush, %u handler%s", handlers, handlers == 1 ? "" : "s");
        PBench::printFigure(figure, batched, "direct call", direct, PBench::PRatio::MultipleOfTime);
    }
    return 0;
}
