// Game events through a component's router: broadcasting from the root of a small component tree
// and flushing, per handler that receives them, against calling the same handlers directly.
#include <cstdint>
#include <cstdio>
#include <deque>
#include <vector>

#include "engine/testsupport/PBenchmark.h"
#include "events/GameEvents.h"
#include "game/SimulationComponent.h"

using namespace Vornak;
namespace PBench = Plinth::PBench;

namespace {

constexpr uint32_t EventsPerFlush = 256;
constexpr uint32_t Rounds = 200;
constexpr uint32_t Repetitions = 9;

struct Counter {
    uint64_t mTotal = 0;
    // Not inlined, so that the direct calls cost what a handler call costs.
    __attribute__((noinline)) void onPlayerScoreUpdated(dov::PlayerScoreUpdated event)
    {
        mTotal += uint64_t(event.award.points);
    }
};

dov::PlayerScoreUpdated scoreEvent(uint32_t points)
{
    return dov::PlayerScoreUpdated(dov::StarPointAward{int32_t(points), 0, 1, "Single"});
}

double timeDirect(std::vector<Counter>& counters)
{
    void (Counter::*volatile handler)(dov::PlayerScoreUpdated) = &Counter::onPlayerScoreUpdated;
    return PBench::bestOf(Repetitions, [&] {
        for (uint32_t round = 0; round < Rounds; ++round) {
            for (uint32_t e = 0; e < EventsPerFlush; ++e) {
                const dov::PlayerScoreUpdated event = scoreEvent(e);
                for (Counter& counter : counters)
                    (counter.*handler)(event);
            }
        }
    });
}

// The root and a second child hold no source; the subscribers listen at the first child.
double timeRouted(std::vector<Counter>& counters)
{
    Event::PendingDispatchQueue queue;
    std::deque<Game::SimulationComponent> components(3);
    for (Game::SimulationComponent& component : components)
        component.getRouter().setQueue(&queue);
    components[0].addChild(components[1]);
    components[0].addChild(components[2]);
    for (Counter& counter : counters)
        components[1].subscribe(&Counter::onPlayerScoreUpdated, &counter);
    return PBench::bestOf(Repetitions, [&] {
        for (uint32_t round = 0; round < Rounds; ++round) {
            for (uint32_t e = 0; e < EventsPerFlush; ++e)
                components[0].broadcastEvent(scoreEvent(e));
            queue.dispatchAll();
        }
    });
}

} // namespace

int main()
{
    char title[96];
    snprintf(title, sizeof title, "Game events by name: %u broadcasts per flush, per handler", EventsPerFlush);
    PBench::printTitle(title);
    for (uint32_t handlers : {1u, 2u, 4u, 8u}) {
        std::vector<Counter> counters(handlers);
        const double calls = double(Rounds) * EventsPerFlush * handlers;
        const double direct = timeDirect(counters) / calls;
        const double routed = timeRouted(counters) / calls;
        char figure[64];
        snprintf(figure, sizeof figure, "broadcast and flush, %u handler%s", handlers, handlers == 1 ? "" : "s");
        PBench::printFigure(figure, routed, "direct call", direct, PBench::PRatio::MultipleOfTime);
    }
    return 0;
}
