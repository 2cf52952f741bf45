// Event delivery against calling the same handlers directly: events posted to a batched source and
// flushed, per handler that receives them, and events raised on an immediate source with one
// listener.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "base/BatchSource.h"
#include "base/ImmediateSource.h"
#include "engine/testsupport/PBenchmark.h"

using namespace Vornak::Event;
namespace PBench = Plinth::PBench;

namespace {

// One round is this many events followed by one flush, so a flush's cost is spread over 256
// events.
constexpr uint32_t EventsPerFlush = 256;
constexpr uint32_t Rounds = 200;
constexpr uint32_t Repetitions = 9;

struct Sample {
    uint32_t mId;
    float mValue;
    const void* mSubject;
};

// The receiver used by all three timings, so they differ only in how the call arrives. The handler
// reads just mId; the other fields give the event some payload to carry.
struct Counter {
    uint64_t mTotal = 0;
    // Not inlined, so that the direct calls cost what a handler call costs.
    __attribute__((noinline)) void onSample(const Sample& sample) { mTotal += sample.mId; }
};

double timeDirect(std::vector<Counter>& counters)
{
    // The volatile pointer is loaded again for each call, so the compiler cannot replace the
    // indirect call with a direct one.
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
    // The queue is declared before the source that is given its address, so it is destroyed after
    // it. Connecting happens outside the timed part.
    PendingDispatchQueue queue;
    BatchSource<Sample> source(&queue);
    std::vector<ConnectionHandle> handles;
    for (Counter& counter : counters)
        handles.push_back(source.connect(&Counter::onSample, &counter));
    return PBench::bestOf(Repetitions, [&] {
        for (uint32_t round = 0; round < Rounds; ++round) {
            for (uint32_t e = 0; e < EventsPerFlush; ++e)
                source.post({e, 1.0f, &counters});
            // Flushing inside the timed loop counts delivery as well as posting, and empties the
            // round's events before the next round posts.
            queue.dispatchAll();
        }
    });
}

// Raises with no queue or flush, in the same rounds and event counts as the direct loop it is
// compared with.
double timeImmediate(Counter& counter)
{
    ImmediateSource<Sample> source;
    const ConnectionHandle handle = source.connect(&Counter::onSample, &counter);
    return PBench::bestOf(Repetitions, [&] {
        for (uint32_t round = 0; round < Rounds; ++round) {
            for (uint32_t e = 0; e < EventsPerFlush; ++e)
                source.raise({e, 1.0f, &counter});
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
        // Sized once and not resized afterwards, since the source is given the address of each
        // element.
        std::vector<Counter> counters(handlers);
        // Handler calls in one pass: 200 * 256 * 8 = 409600 for eight handlers. Dividing by it
        // gives time per handler call, so the cost of one post is shared among the handlers that
        // receive it.
        const double calls = double(Rounds) * EventsPerFlush * handlers;
        char figure[64];
        snprintf(figure, sizeof figure, "post and flush, %u handler%s", handlers, handlers == 1 ? "" : "s");
        PBench::printFiveRuns(figure, "direct call", PBench::PRatio::MultipleOfTime, [&] {
            return PBench::PTimedPair{timeBatched(counters) / calls, timeDirect(counters) / calls};
        });
    }

    PBench::printTitle("Immediate sources: one listener");
    // A vector of one lets timeDirect serve here too, with a single call per event.
    std::vector<Counter> counters(1);
    const double calls = double(Rounds) * EventsPerFlush;
    PBench::printFiveRuns("raise", "direct call", PBench::PRatio::MultipleOfTime, [&] {
        return PBench::PTimedPair{timeImmediate(counters[0]) / calls, timeDirect(counters) / calls};
    });
    return 0;
}
