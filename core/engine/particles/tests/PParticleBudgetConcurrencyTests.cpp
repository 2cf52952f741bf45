/*
 * Simulates two particle budget blocks on a work-stealing pool for 300 frames while emitter
 * instances move in and out of them. Each frame queues both blocks, sometimes changes membership
 * before the queue is finished, and then compares every bound instance with its block's portion
 * and buffer. Blocks, instances and queue live in one inner scope, so they are gone before the
 * workers are terminated. Particle data is read after finish and before the next frame's adds,
 * when no queued job should still be writing it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/threads/PThreadPoolWorkStealing.h"
#include "engine/particles/simulation/PParticleBudgetBlockQueue.h"
#include "engine/particles/tests/ParticleBudgetFixtures.h"

using namespace ParticleBudgetFixtures;

namespace ParticleBudgetConcurrencyTests {

struct Concurrency : BudgetTest {};

// Two workers run the jobs of two blocks while instances join and leave every few frames, some
// of them while the blocks' jobs are in flight. Every bound particle is read after each frame, so
// a binding into a freed buffer shows under the address sanitizer as well as by its range.
TEST_F(Concurrency, MembersComeAndGoWhileTwoWorkersSimulate)
{
    PThreadPoolWorkStealing workers(2, 256, 4096);
    ASSERT_EQ(workers.initialize(), PE_OK);
    {
        SeamPool pool(&workers);
        ProbeEmission shortLived({0.05f, 0.3f, 1.0f});
        auto smoke = makeEmitter(48, {emission(PParticleProcess::EmitBoxPositionVelocityLifetime),
                                      emission(PParticleProcess::EmitColor), emission(PParticleProcess::EmitSize)},
                                 {update(PParticleProcess::UpdateBallisticPositionVelocity),
                                  update(PParticleProcess::UpdateColorFromSpline)});
        auto sparks = makeEmitter(24, {&shortLived}, {update(PParticleProcess::UpdateBallisticPositionVelocity)});
        PParticleBudgetBlock blocks[2];
        std::vector<std::unique_ptr<PEmitterInstance>> instances;
        for (uint32_t i = 0; i < 8; ++i)
            instances.push_back(makeInstance(i % 2 ? *sparks : *smoke, 400 + 300 * i));
        // Smoke instances 0 and 2 start in the first block, sparks 1 and 3 in the second.
        // Instances 4 to 7 start outside, so toggles have something to add as well as to remove.
        for (uint32_t i = 0; i < 4; ++i)
            ASSERT_EQ(blocks[i % 2].addEmitterInstance(*instances[i]), PE_OK);
        for (PParticleBudgetBlock& block : blocks)
            ASSERT_EQ(block.initialize(nullptr), PE_OK);

        PParticleBudgetBlock* slots[4] = {};
        PParticleBudgetBlockQueue queue(slots, 4);
        uint32_t random = 12345;
        // The fixed seed makes the sequence repeatable, wrapping modulo 2^32. The first step gives
        // 87628868: shifted by 8 and taken modulo 8 it picks instance 4, and shifted by 20 its odd
        // result 83 picks the second block, so smoke joins sparks there.
        auto toggle = [&] {
            random = random * 1664525u + 1013904223u;
            PEmitterInstance& instance = *instances[(random >> 8) % instances.size()];
            if (instance.m_budgetBlock)
                EXPECT_EQ(instance.m_budgetBlock->removeEmitterInstance(instance), PE_OK);
            else
                EXPECT_EQ(blocks[(random >> 20) % 2].addEmitterInstance(instance), PE_OK);
        };
        double lifetimes = 0.0;
        for (uint32_t frame = 0; frame < 300; ++frame) {
            for (PParticleBudgetBlock& block : blocks)
                ASSERT_EQ(queue.add(nullptr, block, 1.0f / 60.0f), PE_OK);
            if (frame % 7 == 3)
                toggle();
            queue.finish();
            if (frame % 3 == 0)
                toggle();

            for (const PParticleBudgetBlock& block : blocks) {
                for (uint32_t p = 0; p < block.m_emitterInstancePortions.getCount(); ++p) {
                    const PEmitterInstancePortion& portion = block.m_emitterInstancePortions[p];
                    ASSERT_LE(portion.m_portionPopulation, portion.m_portionSize);
                    ASSERT_EQ(portion.m_job, nullptr);
                }
            }
            for (const auto& instance : instances) {
                const PParticleBudgetBlock* block = instance->m_budgetBlock;
                if (!block) {
                    ASSERT_EQ(instance->m_particleData, nullptr);
                }
                // An instance can be in a block and still have no data bound; its count must then
                // be 0.
                if (!block || !instance->m_particleData) {
                    ASSERT_EQ(instance->m_particleCount, 0u);
                    continue;
                }
                const PEmitterInstancePortion& portion =
                    block->m_emitterInstancePortions[uint32_t(block->findPortion(*instance))];
                const uint8_t* first = block->m_buffers[block->m_currentBufferIndex].m_data +
                                       size_t(block->m_particleElements.m_stride) * portion.m_portionStart;
                ASSERT_EQ(instance->m_particleData, first);
                ASSERT_EQ(instance->m_particleCount, portion.m_portionPopulation);
                for (uint32_t i = 0; i < instance->m_particleCount; ++i) {
                    const float remaining = boundElement(*instance, PParticleElement::PositionVelocityLifetime, i)[8];
                    ASSERT_GT(remaining, 0.0f) << "frame " << frame;
                    lifetimes += remaining;
                }
            }
        }
        // Shows that the loop above really read particles, since it would also pass with nothing
        // bound.
        EXPECT_GT(lifetimes, 0.0);
        // 300 frames times two blocks is 600, so the count must exceed one per block and frame.
        EXPECT_GT(pool.m_added, 600u);
        EXPECT_TRUE(pool.m_outstanding.empty());
    }
    workers.terminate();
}

} // namespace ParticleBudgetConcurrencyTests
