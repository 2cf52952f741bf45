// Simulating a frame of 64 emitter instances near their capacity: box emission, colour and size,
// the ballistic update and a colour curve, stepped at 1/60 s. The budget block's update and
// finish on the pool's two workers, against the same arithmetic in a plain loop over an array of
// structs on one thread, in the same run; the figure is the ratio of frame times.
#include "engine/particles/bench/PParticleSimulationBench.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/core/threads/PThreadPool.h"
#include "engine/particles/model/PEmitter.h"
#include "engine/particles/model/PEmitterInstance.h"
#include "engine/particles/model/PParticleBudgetBlock.h"
#include "engine/particles/processes/PParticleCurves.h"
#include "engine/particles/processes/PParticleRandom.h"
#include "engine/particles/simulation/PPBBThreadPoolJob.h"
#include "engine/testsupport/PBenchmark.h"

using namespace Plinth;
using namespace Plinth::PParticle;
using Vectormath::Scalar::Aos::Matrix4;

namespace {

constexpr uint32_t kInstances = 64;
// At 100 particles a second and a mean lifetime of 3 s an emitter would hold about 300, so this
// limit of 256 is what bounds the population.
constexpr uint32_t kCapacity = 256;
// About 3.5 s of lifetime: the portions stay full.
constexpr uint32_t kRate = 100;
constexpr uint32_t kWorkers = 2;
// One repetition covers 60 steps of 1/60 s, one simulated second.
constexpr uint32_t kFrames = 60;
constexpr uint32_t kRepetitions = 5;
constexpr float kStep = 1.0f / 60.0f;

template <class Type>
const Type* process(PParticleProcess p, PParticleProcess first)
{
    // Each family's table starts at its first enumerator, so `first` must be that enumerator for
    // the family Type stands for.
    return Type::getStaticTypes()[size_t(p) - size_t(first)];
}

// The baseline's particle: the same values the block's records hold.
struct Particle {
    float m_position[3];
    float m_velocity[3];
    float m_remaining;
    // One over the lifetime, stored at emission so that the age needs a multiplication and no
    // division in each step.
    float m_reciprocal;
    float m_lifetime;
    float m_color[4];
    float m_size;
};

// The live particles are the first m_population entries of an array that is sized once to the
// capacity; entries behind them are stale.
struct PlainEmitter {
    std::vector<Particle> m_particles = std::vector<Particle>(kCapacity);
    uint32_t m_population = 0;
    // The fraction of a particle still owed from earlier steps, below 1 after each step.
    float m_accumulator = 0.0f;
    float m_bounds = 0.0f;
};

float around(uint32_t n, uint32_t k, float middle, float variance)
{
    return PParticleRandom::around(PParticleRandom::at(n, k), middle, variance);
}

// The box emission (the state's defaults: a unit box, direction -x within 0.8 rad, speed 12 +- 2,
// lifetime 3 +- 0.5), then the colour and the size, each from its own counter values.
uint32_t emitPlain(Particle& p, uint32_t n)
{
    // The floor keeps the lifetime above zero, so the reciprocal below stays finite.
    p.m_lifetime = std::max(around(n, 1, 3.0f, 0.5f), 0.01f);
    const float speed = around(n, 0, 12.0f, 2.0f);
    for (uint32_t k = 0; k < 3; ++k)
        p.m_position[k] = PParticleRandom::inRange(PParticleRandom::at(n, 4 + k), -1.0f, 2.0f);
    // The direction (-1, 0, 0) is turned by a2 about z and then by a1 about x. Both angles at zero
    // give (-speed, 0, 0), and since sine and cosine squared add up to 1, the turns leave the
    // speed unchanged.
    const double a1 = around(n, 2, 0.0f, 0.8f), a2 = around(n, 3, 0.0f, 0.8f);
    const float c1 = float(std::cos(a1)), s1 = float(std::sin(a1));
    const float c2 = float(std::cos(a2)), s2 = float(std::sin(a2));
    const float turnedY = -s2;
    p.m_velocity[0] = -c2 * speed;
    p.m_velocity[1] = c1 * turnedY * speed;
    p.m_velocity[2] = s1 * turnedY * speed;
    p.m_remaining = p.m_lifetime;
    p.m_reciprocal = 1.0f / p.m_lifetime;
    // The box has used draws 0 to 6. Colour takes four more and size one, so each particle moves
    // the counter on by 12 and no two values share a draw.
    n += 7;
    for (uint32_t c = 0; c < 4; ++c)
        p.m_color[c] = around(n, c, 0.5f, 0.5f);
    n += 4;
    // The variance is zero, yet the draw is still made and counted, as it would be with a real
    // spread.
    p.m_size = around(n, 0, 1.0f, 0.0f);
    return n + 1;
}

float bernstein(float u, const float (&keys)[4])
{
    // Cubic Bernstein weights: u = 0 returns the first key and u = 1 the last. At u = 0.5 the
    // weights are 1/8, 3/8, 3/8 and 1/8, so the green keys 1, 0.8, 0.4 and 0.2 give 0.6.
    const float w = 1.0f - u;
    return w * w * w * keys[0] + 3.0f * w * w * u * keys[1] + 3.0f * w * u * u * keys[2] + u * u * u * keys[3];
}

void stepPlain(PlainEmitter& e, uint32_t seed, const PParticleCurves::TimeTable& times)
{
    // A step owes 100 / 60, about 1.67 particles. The first step emits 1 and carries 0.67, the
    // second reaches 2.33, emits 2 and carries 0.33, so the rate holds on average.
    const float owed = float(kRate) * kStep + e.m_accumulator;
    const float whole = std::trunc(owed);
    e.m_accumulator = owed - whole;
    // The population never exceeds the capacity, so the subtraction cannot wrap. Particles cut off
    // here are dropped, not owed: the accumulator has already given up the whole part.
    const uint32_t count = std::min(uint32_t(whole), kCapacity - e.m_population);
    for (uint32_t i = 0; i < count; ++i)
        seed = emitPlain(e.m_particles[e.m_population + i], seed);
    e.m_population += count;

    // The ballistic update with its bounds, then the colour curve over the normalised age.
    const float gravity[3] = {0.0f, -9.81f * kStep, 0.0f};
    // Drag is zero here, but the multiplications stay in the loop as part of the work measured.
    // The limit of 1 would keep a large drag from reversing the velocity.
    const float drag = std::fmin(0.0f * kStep, 1.0f);
    // The bounds start inside out, so the first particle replaces both ends.
    float lo[3] = {100000.0f, 100000.0f, 100000.0f}, hi[3] = {-100000.0f, -100000.0f, -100000.0f};
    const float keys[4][4] = {{1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 0.8f, 0.5f, 1.0f}, {0.6f, 0.4f, 0.3f, 0.5f},
                              {0.2f, 0.2f, 0.2f, 0.0f}};
    for (uint32_t i = 0; i < e.m_population; ++i) {
        Particle& p = e.m_particles[i];
        for (int k = 0; k < 3; ++k) {
            // The position moves with the velocity from before this step's gravity, so swapping
            // these lines would change the path.
            p.m_position[k] = p.m_position[k] + kStep * p.m_velocity[k];
            const float v = p.m_velocity[k] + gravity[k];
            p.m_velocity[k] = v - v * drag;
            lo[k] = std::fmin(lo[k], p.m_position[k]);
            hi[k] = std::fmax(hi[k], p.m_position[k]);
        }
        p.m_remaining -= kStep;
    }
    for (uint32_t i = 0; i < e.m_population; ++i) {
        Particle& p = e.m_particles[i];
        // Particles that ran out in this step still pass through the curve with an age slightly
        // above 1, because they are removed afterwards. New ones get their emitted colour replaced
        // in the same step.
        const float u = times.parameter(1.0f - p.m_remaining * p.m_reciprocal, 1.0f);
        for (int c = 0; c < 4; ++c)
            p.m_color[c] = bernstein(u, {keys[0][c], keys[1][c], keys[2][c], keys[3][c]});
    }
    // The same compaction: the last live particles fill the holes.
    uint32_t front = 0, back = e.m_population;
    // Entries before `front` are live and entries from `back` on are done with. For A, dead, B,
    // dead, C the last one moves into the first hole, giving A, C, B and a population of 3; the
    // order of particles is not kept.
    while (front < back) {
        if (e.m_particles[front].m_remaining > 0.0f) {
            ++front;
            continue;
        }
        // Steps back before testing, as `back` is one past the last candidate.
        do
            --back;
        while (back > front && !(e.m_particles[back].m_remaining > 0.0f));
        if (back == front)
            break;
        e.m_particles[front++] = e.m_particles[back];
    }
    e.m_population = front;
    e.m_bounds = lo[0] + hi[0];
}

int measure()
{
    PEmitter emitter;
    const PParticleEmissionType* emissions[] = {
        process<PParticleEmissionType>(PParticleProcess::EmitBoxPositionVelocityLifetime,
                                       PParticleProcess::EmitBoxPositionVelocityLifetime),
        process<PParticleEmissionType>(PParticleProcess::EmitColor, PParticleProcess::EmitBoxPositionVelocityLifetime),
        process<PParticleEmissionType>(PParticleProcess::EmitSize, PParticleProcess::EmitBoxPositionVelocityLifetime),
    };
    const PParticleUpdateType* updates[] = {
        process<PParticleUpdateType>(PParticleProcess::UpdateBallisticPositionVelocity,
                                     PParticleProcess::UpdateAngularVelocity2DFromSpline),
        process<PParticleUpdateType>(PParticleProcess::UpdateColorFromSpline,
                                     PParticleProcess::UpdateAngularVelocity2DFromSpline),
    };
    if (emitter.initialize(nullptr, kCapacity, emissions, updates, {}) != PE_OK)
        return 1;
    emitter.m_emissionRate = kRate;

    PParticleBudgetBlock block;
    std::vector<std::unique_ptr<PEmitterInstance>> instances;
    for (uint32_t i = 0; i < kInstances; ++i) {
        instances.push_back(std::make_unique<PEmitterInstance>(emitter));
        // The instances are attached without a mesh, at the identity transform, since nothing is
        // drawn here.
        if (instances.back()->attachMeshInstance(nullptr, nullptr, Matrix4::identity(), nullptr) != PE_OK ||
            block.addEmitterInstance(*instances.back()) != PE_OK)
            return 1;
    }
    std::vector<PlainEmitter> plain(kInstances);
    uint32_t plainSeed = 1;
    const PParticleCurves::TimeTable times(1.0f / 3.0f, 2.0f / 3.0f);
    auto plainFrame = [&] {
        // Each emitter step gets its own stretch of counter values: at most 2 particles are
        // emitted at 12 draws each, so 24 values fit well inside the 101.
        for (PlainEmitter& e : plain)
            stepPlain(e, plainSeed += 101, times);
    };
    // Four simulated seconds before timing, longer than the longest lifetime of 3.5 s, so deaths
    // and emissions are already balanced. The plain loop covers the same span with 240 steps of
    // 1/60 s.
    if (block.initialize(nullptr) != PE_OK || block.simulate(nullptr, 4.0f, kStep) != PE_OK)
        return 1;
    for (uint32_t i = 0; i < 240; ++i)
        plainFrame();

    uint64_t held = 0, plainHeld = 0;
    for (uint32_t i = 0; i < kInstances; ++i) {
        held += instances[i]->m_particleCount;
        plainHeld += plain[i].m_population;
    }
    printf("%llu of %u particles held (plain loop: %llu)\n", static_cast<unsigned long long>(held),
           kInstances * kCapacity, static_cast<unsigned long long>(plainHeld));

    PBench::printTitle("Particle simulation, 64 instances near capacity, 1/60 s");
    PResult failure = PE_OK;
    PBench::printFiveRuns("budget block on two workers", "plain loop on one thread", PBench::PRatio::MultipleOfTime,
                          [&] {
                              const double blockTime = PBench::bestOf(kRepetitions, [&] {
                                  for (uint32_t f = 0; f < kFrames; ++f) {
                                      const PResult result = block.update(nullptr, kStep);
                                      // Holds on to the latest failure while the timing runs on;
                                      // it is looked at once after the table is printed.
                                      failure = result != PE_OK ? result : failure;
                                      // Each update is finished before the next begins, so the
                                      // workers' share of the frame falls inside the measured
                                      // time.
                                      block.finishUpdate();
                                  }
                              });
                              const double plainTime = PBench::bestOf(kRepetitions, [&] {
                                  for (uint32_t f = 0; f < kFrames; ++f)
                                      plainFrame();
                              });
                              // Both times are divided by the frame count, so the table shows the
                              // cost of one frame.
                              return PBench::PTimedPair{blockTime / kFrames, plainTime / kFrames};
                          });
    if (failure != PE_OK) {
        fprintf(stderr, "An update failed with %d\n", int(failure));
        return 1;
    }
    return 0;
}

} // namespace

int measureSimulation()
{
    // The count is set before the first use of the global pool, which is started with it.
    PThreadPool::setWorkerThreadCount(kWorkers);
    if (PThreadPool::getGlobalThreadPool().initialize() != PE_OK) {
        fprintf(stderr, "The worker pool could not be started\n");
        return 1;
    }
    PPBBThreadPoolJob::initializeJobs();
    // The status is kept so that the teardown also runs after a failure. By then the block and
    // instances local to measure() are destroyed, and the jobs are shut down before the pool that
    // ran them.
    const int status = measure();
    PPBBThreadPoolJob::terminateJobs();
    PThreadPool::getGlobalThreadPool().terminate();
    return status;
}
