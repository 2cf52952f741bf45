/*
 * Drives a particle budget block through whole frames and checks counts, bytes, seeds and return
 * codes after each. A block gathers the emitter instances that join it, gives each a portion of
 * shared, double-buffered records, and runs one pool job per portion to emit, update and remove
 * particles. Most tests follow one path: build an emitter, join instances, initialize the block,
 * then call update followed by finishUpdate before reading results. The pool in the fixture counts
 * added, executed and refused jobs, and scoped allocation failures exercise the error paths. The
 * last tests put a ring queue over several blocks, where starting and finishing are separate
 * flushes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world/PCluster.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/particles/model/PParticleProcessHeader.h"
#include "engine/particles/model/PStateObjects.h"
#include "engine/particles/simulation/PParticleBudgetBlockQueue.h"
#include "engine/particles/tests/ParticleBudgetFixtures.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "engine/testsupport/FailingAllocations.h"

using namespace ParticleBudgetFixtures;
using Vectormath::Scalar::Aos::Vector3;

namespace ParticleBudgetBlockTests {

// Rates in the tests are picked against this step: 60 per second gives one particle a frame, 120
// gives two and 200 gives three and a third.
constexpr float kFrame = 1.0f / 60.0f;

// Members are destroyed in reverse order, so the block goes first, while the instances it points
// to and the pool still exist.
struct Block : BudgetTest {
    // One instance per emitter, all in `block`, laid out.
    void join(std::initializer_list<PEmitter*> emitters, uint32_t rate)
    {
        // The instances are held by pointer, so their addresses stay valid in the block when a
        // later push_back moves the vector's storage.
        for (PEmitter* emitter : emitters) {
            instances.push_back(makeInstance(*emitter, rate));
            ASSERT_EQ(block.addEmitterInstance(*instances.back()), PE_OK);
        }
        // Initialization comes after the last member has joined. An ASSERT that fails here leaves
        // this helper, not the calling test.
        ASSERT_EQ(block.initialize(nullptr), PE_OK);
    }
    // One complete update: the jobs are queued by update, and the new counts and data pointers are
    // read after finishUpdate has ended it.
    void frame(float timeStep)
    {
        ASSERT_EQ(block.update(nullptr, timeStep), PE_OK);
        block.finishUpdate();
    }

    SeamPool pool;
    ProbeEmission longLived{{100.0f}};
    std::vector<std::unique_ptr<PEmitterInstance>> instances;
    PParticleBudgetBlock block;
};

TEST_F(Block, EmissionCarriesTheFractionFromFrameToFrame)
{
    auto emitter = makeEmitter(256, {emission(PParticleProcess::EmitBoxPositionVelocityLifetime)});
    join({emitter.get()}, 200);
    const PEmitterInstance& instance = *instances[0];
    // 200 / 60 is 3.33 a frame. The accumulator reaches 3.33, then 3.67, then 4.0, so the frames
    // emit 3, 3 and 4 and the pattern starts again from about zero.
    const uint32_t emitted[] = {3, 3, 4, 3, 3, 4};
    uint32_t total = 0;
    for (uint32_t i = 0; i < 6; ++i) {
        frame(kFrame);
        total += emitted[i];
        EXPECT_EQ(instance.m_particleCount, total) << "frame " << i;
    }
    // After six frames the exact remainder is zero. The tolerance leaves room for rounding in the
    // repeated sums.
    EXPECT_LT(instance.m_emissionAccumulator, 0.01f);
    // The jobs run only when the pool is told to start them; one job per portion and frame.
    EXPECT_EQ(pool.m_added, 6u);
    EXPECT_EQ(pool.m_executed, 6u);
    EXPECT_TRUE(pool.m_outstanding.empty());
    // The instance points at the block's own total, so a relayout that changes the total shows
    // through every bound instance.
    EXPECT_EQ(instance.m_particleCapacity, &block.m_totalCapacity);
    EXPECT_EQ(block.m_totalCapacity, 256u);
}

TEST_F(Block, SubStepsRemoveTheDeadAfterEachStep)
{
    // The lifetimes are set against steps of 0.05: 0.04 ends in the first step, 0.07 in the
    // second, and 0.2 outlasts the whole 0.12.
    ProbeEmission shortLived({0.04f, 0.07f, 0.2f, 0.2f});
    ProbeUpdate ageing;
    auto emitter = makeEmitter(16, {&shortLived}, {&ageing});
    // 34 * 0.12 is 4.08, so four particles are emitted for the whole frame before its first
    // sub-step. Emission per sub-step would give 1 at first, since 34 * 0.05 is 1.7.
    join({emitter.get()}, 34);
    const PEmitterInstance& instance = *instances[0];
    frame(0.12f);
    ASSERT_EQ(ageing.m_calls.size(), 3u);
    const float steps[] = {0.05f, 0.05f, 0.02f};
    // Each update sees the survivors of the step before. All 4 enter step one, 0.04 - 0.05 is
    // below zero and leaves 3, then 0.07 - 0.10 leaves 2 for the last step.
    const uint32_t populations[] = {4, 3, 2};
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(ageing.m_calls[i].m_timeStep, steps[i], 1e-6f) << i;
        EXPECT_EQ(ageing.m_calls[i].m_population, populations[i]) << i;
    }
    EXPECT_EQ(instance.m_particleCount, 2u);

    // A zero step emits nothing, runs no update and kills nobody, yet the particles reach the
    // other buffer and the bounds stay.
    const uint8_t* before = instance.m_particleData;
    // The bytes are copied out because the frame makes the other buffer current, and the
    // comparison must not depend on what the old one holds afterwards.
    std::vector<uint8_t> bytes(before, before + 2 * instance.m_particleStride);
    // A box nowhere near the particles acts as a marker: if the zero step recomputed the bounds,
    // the low corner would no longer be at 7.
    instance.m_meshInstanceBounds->setFromOriginAndExtent(Vector3(7.0f), Vector3(1.0f));
    frame(0.0f);
    EXPECT_EQ(ageing.m_calls.size(), 3u);
    EXPECT_EQ(instance.m_particleCount, 2u);
    EXPECT_NE(instance.m_particleData, before);
    EXPECT_EQ(std::memcmp(instance.m_particleData, bytes.data(), bytes.size()), 0);
    Vector3 low, high;
    instance.m_meshInstanceBounds->getWorldBounds(low, high);
    EXPECT_EQ(low.getX(), 7.0f);
}

TEST_F(Block, AFullPortionEmitsNothingAndKeepsOnlyTheFraction)
{
    auto emitter = makeEmitter(4, {&longLived});
    // 150 * 0.05 is 7.5 particles a frame against a capacity of 4.
    join({emitter.get()}, 150);
    PEmitterInstance& instance = *instances[0];
    frame(0.05f);
    EXPECT_EQ(instance.m_particleCount, 4u);
    // Of the 7.5 wanted, four fit and the other three whole ones are dropped, not owed. Only the
    // half is carried over.
    EXPECT_FLOAT_EQ(instance.m_emissionAccumulator, 0.5f);
    frame(0.05f);
    EXPECT_EQ(instance.m_particleCount, 4u);
    // The second frame has 0.5 + 7.5 = 8.0 wanted and no free place. The whole part is discarded,
    // which leaves exactly zero.
    EXPECT_FLOAT_EQ(instance.m_emissionAccumulator, 0.0f);
}

TEST_F(Block, AProcessThatMakesFewerLimitsTheGrowth)
{
    // The rate asks for 300 / 60 = 5 particles and the first process can make them all, but this
    // one stops at 2. A particle counts only if every process has written its part, so the
    // population grows by the smaller number.
    ProbeEmission two({100.0f}, 2);
    auto emitter = makeEmitter(16, {&longLived, &two});
    join({emitter.get()}, 300);
    frame(kFrame);
    EXPECT_EQ(instances[0]->m_particleCount, 2u);
}

TEST_F(Block, BallisticBoundsGrowByTheGeneratorsReach)
{
    const PParticleGeomGenType* quads = PParticleGeomGenType::getStaticTypes()[0];
    PEmitter emitter;
    const PParticleEmissionType* emissions[] = {emission(PParticleProcess::EmitBoxPositionVelocityLifetime)};
    const PParticleUpdateType* updates[] = {update(PParticleProcess::UpdateBallisticPositionVelocity)};
    // A geometry generator is given because the margin around the positions depends on what is
    // drawn at each of them.
    const PParticleGeomGenType* geomGens[] = {quads};
    ASSERT_EQ(emitter.initialize(nullptr, 64, emissions, updates, geomGens), PE_OK);
    join({&emitter}, 600);
    const PEmitterInstance& instance = *instances[0];
    frame(kFrame);
    ASSERT_EQ(instance.m_particleCount, 10u);
    // Start inverted, so that the first particle replaces both ends on every axis.
    float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
    for (uint32_t i = 0; i < instance.m_particleCount; ++i) {
        // The first three floats of the state are the position. They are read after the frame, so
        // they already include the ballistic step that the bounds must cover.
        const float* state = boundElement(instance, PParticleElement::PositionVelocityLifetime, i);
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], state[k]);
            hi[k] = std::max(hi[k], state[k]);
        }
    }
    // The box must hold the drawn shapes and not just their centres, so the same margin is
    // expected on both sides of every axis.
    const float margin = instance.getBoundsMargin();
    Vector3 low, high;
    instance.m_meshInstanceBounds->getWorldBounds(low, high);
    for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(low[k], lo[k] - margin) << k;
        EXPECT_FLOAT_EQ(high[k], hi[k] + margin) << k;
    }
}

TEST(ParticleRemoval, TheLastLiveParticlesFillTheHoles)
{
    // Records of 64 bytes with the state at 16, so the lifetime is the float at 48.
    struct Case {
        std::string alive;
        std::string kept;
    };
    // In 10101 the hole at B is filled by E, the last live record, giving AEC; D then lies past
    // the new end. In 01110 the dead E is skipped and D moves into A's place, giving DBC. Order is
    // not kept, but a record moves only to fill a hole.
    const Case cases[] = {
        {"10101", "AEC"}, {"11111", "ABCDE"}, {"00000", ""}, {"01110", "DBC"}, {"1", "A"}, {"", ""},
    };
    for (const Case& c : cases) {
        // At least one record is allocated, so the empty case still has an address to pass with
        // its population of zero.
        std::vector<uint8_t> records(64 * std::max<size_t>(c.alive.size(), 1));
        for (size_t i = 0; i < c.alive.size(); ++i) {
            // The letter in the first byte travels with the record and shows afterwards which one
            // ended up where.
            records[64 * i] = uint8_t('A' + i);
            // Dead ones alternate between exactly 0 and below 0.
            const float lifetime = c.alive[i] == '1' ? 0.5f : (i % 2 ? 0.0f : -0.25f);
            std::memcpy(&records[64 * i + 48], &lifetime, sizeof lifetime);
        }
        PParticleSimulationContext context;
        context.m_particleData = records.data();
        context.m_stride = 64;
        context.m_population = uint32_t(c.alive.size());
        // The second argument is the offset of the state within a record. The population in the
        // context is lowered in place to the number of survivors.
        removeDeadParticles(context, 16);
        std::string kept;
        for (uint32_t i = 0; i < context.m_population; ++i)
            kept += char(records[64 * i]);
        EXPECT_EQ(kept, c.kept) << c.alive;
    }
}

TEST_F(Block, SeedsStepByPortionWithOrWithoutAJob)
{
    auto emitter = makeEmitter(8, {&longLived});
    join({emitter.get(), emitter.get(), emitter.get()}, 60);
    // The counter is static and shared by all blocks, so it is set here to make the seeds
    // independent of tests that ran earlier.
    PPBBThreadPoolJob::setSeedCounter(1);
    frame(kFrame);
    for (uint32_t i = 0; i < 3; ++i) {
        ASSERT_EQ(instances[i]->m_particleCount, 1u);
        // Each portion starts 101 after the one before it: 1, 102 and 203. The counter then stands
        // at 1 + 3 * 101 = 304.
        EXPECT_EQ(drawnSeed(*instances[i], 0), 1 + 101 * i);
    }
    EXPECT_EQ(PPBBThreadPoolJob::getSeedCounter(), 304u);

    PEmitterInstance* middle[] = {instances[1].get()};
    // Only the middle portion gets a job, yet the counter moves by all three steps, from 304 to
    // 607. The middle one therefore draws 304 + 101 = 405, the seed it would have had in a full
    // update.
    ASSERT_EQ(block.updateInstances(nullptr, kFrame, middle), PE_OK);
    block.finishUpdate();
    EXPECT_EQ(pool.m_added, 4u);
    EXPECT_EQ(PPBBThreadPoolJob::getSeedCounter(), 607u);
    EXPECT_EQ(instances[1]->m_particleCount, 2u);
    EXPECT_EQ(drawnSeed(*instances[1], 1), 405u);
    // The others' particles were carried to the buffer now current, unchanged.
    for (uint32_t i : {0u, 2u}) {
        EXPECT_EQ(instances[i]->m_particleCount, 1u);
        EXPECT_EQ(drawnSeed(*instances[i], 0), 1 + 101 * i);
    }
}

TEST_F(Block, JoiningAndLeavingAnswerTheirCodes)
{
    auto emitter = makeEmitter(8, {&longLived});
    join({emitter.get(), emitter.get(), emitter.get()}, 60);
    frame(kFrame);
    PParticleBudgetBlock other;
    auto stranger = makeInstance(*emitter, 60);
    // Joining a block twice succeeds without adding a second portion, whereas joining another
    // block while still a member is refused.
    EXPECT_EQ(block.addEmitterInstance(*instances[0]), PE_OK);
    EXPECT_EQ(block.m_emitterInstancePortions.getCount(), 3u);
    EXPECT_EQ(other.addEmitterInstance(*instances[0]), PE_INVALID_ARGUMENT);
    EXPECT_EQ(block.removeEmitterInstance(*stranger), PE_NOT_FOUND);
    {
        // The failure ends with this scope. The refused join must leave neither a portion nor a
        // binding behind, which the two checks after it confirm.
        Testing::FailingAllocations dry;
        EXPECT_EQ(block.addEmitterInstance(*stranger), PE_OUT_OF_MEMORY);
    }
    EXPECT_EQ(block.m_emitterInstancePortions.getCount(), 3u);
    EXPECT_EQ(stranger->m_budgetBlock, nullptr);

    // Leaving clears every member's binding; the survivors keep their order and particles.
    const uint32_t lastSeed = drawnSeed(*instances[2], 0);
    ASSERT_EQ(block.removeEmitterInstance(*instances[1]), PE_OK);
    EXPECT_EQ(instances[1]->m_budgetBlock, nullptr);
    for (const auto& instance : instances)
        EXPECT_EQ(instance->m_particleData, nullptr);
    EXPECT_EQ(block.m_emitterInstancePortions[1].m_emitterInstance, instances[2].get());
    // The next update lays the remaining portions out again and binds them. With a capacity of 8
    // each, the last instance moves from start 16 to start 8.
    frame(kFrame);
    EXPECT_EQ(block.m_emitterInstancePortions[1].m_portionStart, 8u);
    EXPECT_EQ(instances[2]->m_particleCount, 2u);
    EXPECT_EQ(drawnSeed(*instances[2], 0), lastSeed);
    EXPECT_EQ(instances[1]->m_particleCount, 0u);
}

// Each element's bytes of the instance's records, by element.
std::vector<std::vector<uint8_t>> elementBytes(const PEmitterInstance& instance, std::initializer_list<PParticleElement> elements)
{
    // Values are gathered element by element through the current binding, so results taken before
    // and after a relayout can be compared even when stride and offsets differ. The instance must
    // be bound when this runs.
    std::vector<std::vector<uint8_t>> bytes;
    for (PParticleElement e : elements) {
        std::vector<uint8_t> of;
        for (uint32_t i = 0; i < instance.m_particleCount; ++i) {
            const auto* value = reinterpret_cast<const uint8_t*>(boundElement(instance, e, i));
            of.insert(of.end(), value, value + getParticleElementType(e).getSize());
        }
        bytes.push_back(of);
    }
    return bytes;
}

TEST_F(Block, RelayoutCarriesEveryKeptElementToItsNewPlace)
{
    using E = PParticleElement;
    auto coloured = makeEmitter(8, {emission(PParticleProcess::EmitColor), &longLived});
    auto plain = makeEmitter(6, {&longLived});
    auto rich = makeEmitter(4, {emission(PParticleProcess::EmitSize), emission(PParticleProcess::EmitOrientation2D),
                                emission(PParticleProcess::EmitColor), &longLived});
    join({coloured.get(), plain.get()}, 120);
    frame(kFrame);
    frame(kFrame);
    // These refer to the instances themselves and not to the vector's slots, so they survive the
    // push_back further down.
    const PEmitterInstance& first = *instances[0];
    const PEmitterInstance& second = *instances[1];
    ASSERT_EQ(first.m_particleCount, 4u);
    const auto firstBefore = elementBytes(first, {E::Color, E::PositionVelocityLifetime});
    const auto secondBefore = elementBytes(second, {E::PositionVelocityLifetime});
    // A colour takes 16 bytes and the state 48. The emitter without colour has records of the same
    // size, since all portions share one layout.
    EXPECT_EQ(block.m_particleElements.m_stride, 64u);

    // An emitter with more elements joins: the layout grows, the new elements start at zero.
    instances.push_back(makeInstance(*rich, 0));
    ASSERT_EQ(block.addEmitterInstance(*instances[2]), PE_OK);
    // A zero step applies the new layout without emitting or ageing anything, so any difference in
    // the bytes would come from the move.
    frame(0.0f);
    // Size and 2D orientation add 16 bytes each to the 64. The capacities add up to 8 + 6 + 4 =
    // 18.
    EXPECT_EQ(block.m_particleElements.m_stride, 96u);
    EXPECT_EQ(block.m_totalCapacity, 18u);
    EXPECT_EQ(elementBytes(first, {E::Color, E::PositionVelocityLifetime}), firstBefore);
    EXPECT_EQ(elementBytes(second, {E::PositionVelocityLifetime}), secondBefore);
    EXPECT_EQ(elementBytes(first, {E::Size, E::Orientation2D}),
              (std::vector<std::vector<uint8_t>>(2, std::vector<uint8_t>(64, 0))));

    // The first leaves: the state moves from offset 16 to 0 and the particles follow it.
    ASSERT_EQ(block.removeEmitterInstance(*instances[0]), PE_OK);
    frame(0.0f);
    // Starts at a value other than the expected one, so the check fails if findOffset does not
    // write it.
    uint32_t offset = 1;
    ASSERT_EQ(block.m_particleElements.findOffset(element(E::PositionVelocityLifetime), offset), PE_OK);
    EXPECT_EQ(offset, 0u);
    EXPECT_EQ(block.m_stateElementIndex, 0);
    EXPECT_EQ(elementBytes(second, {E::PositionVelocityLifetime}), secondBefore);
}

TEST_F(Block, SnapshotsRestoreBlocksAndSinglePortions)
{
    auto emitter = makeEmitter(4, {&longLived});
    join({emitter.get(), emitter.get()}, 60);
    frame(kFrame);
    frame(kFrame);
    const uint32_t stride = block.m_particleElements.m_stride;
    // Covers both portions of four records, including the unused places behind the two live
    // particles in each.
    const std::vector<uint8_t> saved(instances[0]->m_particleData, instances[0]->m_particleData + 8 * stride);
    const uint32_t populations[] = {2, 2};
    // Moves the block past the snapshot, to three particles each, so that a restore has something
    // to undo.
    frame(kFrame);
    ASSERT_EQ(instances[1]->m_particleCount, 3u);

    const PParticleBudgetBlockSnapshot whole{saved, stride, populations};
    struct Case {
        const char* what;
        PParticleBudgetBlockSnapshot snapshot;
    };
    const uint32_t tooMany[] = {5, 0};
    // Each case breaks one condition: a population for every portion, none above its capacity of
    // 4, the block's own stride, and data for all 8 records.
    const Case refused[] = {
        {"one population", {saved, stride, std::span(populations, 1)}},
        {"more than the portion holds", {saved, stride, tooMany}},
        {"another stride", {saved, stride + 16, populations}},
        {"short data", {std::span(saved).first(7 * stride), stride, populations}},
    };
    for (const Case& c : refused)
        EXPECT_EQ(block.restoreParticles(c.snapshot), PE_INVALID_ARGUMENT) << c.what;
    ASSERT_EQ(block.restoreParticles(whole), PE_OK);
    for (const auto& instance : instances)
        EXPECT_EQ(instance->m_particleCount, 2u);
    // The first portion begins the block's data, so comparing from its pointer checks both
    // portions at once.
    EXPECT_EQ(std::memcmp(instances[0]->m_particleData, saved.data(), saved.size()), 0);

    // One portion: the first records of the snapshot, at the portion's start.
    const uint32_t one[] = {1};
    auto stranger = makeInstance(*emitter, 60);
    // A single-portion restore takes exactly one population, so the snapshot of the whole block is
    // refused here.
    EXPECT_EQ(block.restoreInstanceParticles(whole, *instances[1]), PE_INVALID_ARGUMENT);
    EXPECT_EQ(block.restoreInstanceParticles({saved, stride, one}, *stranger), PE_NOT_FOUND);
    ASSERT_EQ(block.restoreInstanceParticles({saved, stride, one}, *instances[1]), PE_OK);
    EXPECT_EQ(instances[1]->m_particleCount, 1u);
    // The snapshot's first record came from the first instance and now stands at the start of the
    // second one's portion.
    EXPECT_EQ(std::memcmp(instances[1]->m_particleData, saved.data(), stride), 0);
    EXPECT_EQ(instances[0]->m_particleCount, 2u);
}

TEST_F(Block, AFailedAllocationKeepsTheBlockPendingAndUnbound)
{
    auto emitter = makeEmitter(8, {&longLived});
    join({emitter.get()}, 120);
    // The layout, then each buffer's template and data: any of them may be the one that fails.
    for (int32_t allowed = 0; allowed < 4; ++allowed) {
        {
            Testing::FailingAllocations dry(allowed);
            EXPECT_EQ(block.update(nullptr, kFrame), PE_OUT_OF_MEMORY) << allowed;
        }
        block.finishUpdate();
        // The flag stays set so that the next update tries the layout again.
        EXPECT_EQ(block.m_state & PParticleBudgetBlock::kMembershipChanged, PParticleBudgetBlock::kMembershipChanged);
        EXPECT_EQ(instances[0]->m_particleData, nullptr);
        EXPECT_EQ(pool.m_added, 0u);
    }
    frame(kFrame);
    // 120 / 60 is 2. The four failed updates left nothing in the accumulator, or more particles
    // would appear here.
    EXPECT_EQ(instances[0]->m_particleCount, 2u);

    // A relayout that fails keeps the old buffers' particles for the next try.
    instances.push_back(makeInstance(*emitter, 120));
    ASSERT_EQ(block.addEmitterInstance(*instances[1]), PE_OK);
    {
        // One allocation succeeds and the next fails, so the relayout stops partway.
        Testing::FailingAllocations dry(1);
        EXPECT_EQ(block.update(nullptr, kFrame), PE_OUT_OF_MEMORY);
    }
    block.finishUpdate();
    EXPECT_EQ(instances[0]->m_particleData, nullptr);
    EXPECT_EQ(block.m_totalCapacity, 8u);
    frame(kFrame);
    EXPECT_EQ(block.m_totalCapacity, 16u);
    // The two particles from before the failure were carried over and two were added. The failed
    // frame itself emitted none.
    EXPECT_EQ(instances[0]->m_particleCount, 4u);
    EXPECT_EQ(instances[1]->m_particleCount, 2u);
}

TEST_F(Block, APortionWhoseProcessesOutgrewItsStateGetsNoJob)
{
    auto emitter = makeEmitter(8, {&longLived});
    join({emitter.get(), emitter.get()}, 60);
    frame(kFrame);
    // The emitter gains a process; the second instance's state copies are refreshed, the first's
    // are not, so its process block cannot match until they are.
    ProbeEmission more({100.0f});
    ASSERT_EQ(emitter->m_emissions.append(PParticleEmission(&more)), PE_OK);
    ASSERT_EQ(emitter->buildStateObjects(nullptr), PE_OK);
    // One entry for each process the emitter now has: the first keeps the state it had at index 0,
    // and the added one has no earlier state to copy.
    const char oldIndices[] = {0, PParticleEmission::kNoState};
    ASSERT_EQ(instances[1]->refreshStateObjects(nullptr, oldIndices, {}), PE_OK);
    const uint32_t seed = drawnSeed(*instances[0], 0);
    frame(kFrame);
    // Two jobs ran in the first frame and one in this. The skipped portion keeps its particle and
    // seed, because its records are still carried to the buffer that becomes current.
    EXPECT_EQ(pool.m_added, 3u);
    EXPECT_EQ(instances[0]->m_particleCount, 1u);
    EXPECT_EQ(drawnSeed(*instances[0], 0), seed);
    EXPECT_EQ(instances[1]->m_particleCount, 2u);
    ASSERT_EQ(instances[0]->refreshStateObjects(nullptr, oldIndices, {}), PE_OK);
    frame(kFrame);
    // Once its state copies match the emitter again, the portion gets jobs as before.
    EXPECT_EQ(instances[0]->m_particleCount, 2u);
}

TEST_F(Block, ARefusedJobFinishesTheJobsQueuedBeforeIt)
{
    auto emitter = makeEmitter(8, {&longLived});
    join({emitter.get(), emitter.get(), emitter.get()}, 60);
    frame(kFrame);
    // One job is let through and the next is refused, so the update fails at the second portion.
    pool.refuse(1);
    EXPECT_EQ(block.update(nullptr, kFrame), PE_OUT_OF_MEMORY);
    EXPECT_TRUE(pool.m_outstanding.empty());
    // The failed update has already ended itself, so the next frame can start without a
    // finishUpdate in between.
    EXPECT_EQ(block.m_state & PParticleBudgetBlock::kUpdateInFlight, 0u);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(block.m_emitterInstancePortions[i].m_job, nullptr);
    // The first advanced, the others kept their particles in the buffer now current.
    const uint32_t counts[] = {2, 1, 1};
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(instances[i]->m_particleCount, counts[i]) << i;
    frame(kFrame);
    // Every portion advances by one from where it stood. The frame the last two missed is not made
    // up.
    const uint32_t after[] = {3, 2, 2};
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(instances[i]->m_particleCount, after[i]) << i;
}

TEST_F(Block, AJobRecordThatCannotBeHadIsReported)
{
    auto emitter = makeEmitter(8, {&longLived});
    join({emitter.get()}, 60);
    frame(kFrame);
    // Empties the store of reusable job records, so the next job has to allocate one. The layout
    // is already in place, which leaves that allocation as the one to fail.
    PPBBThreadPoolJob::terminateJobs();
    {
        Testing::FailingAllocations dry;
        EXPECT_EQ(block.update(nullptr, kFrame), PE_OUT_OF_MEMORY);
    }
    EXPECT_EQ(pool.m_added, 1u);
    EXPECT_EQ(instances[0]->m_particleCount, 1u);
    frame(kFrame);
    EXPECT_EQ(instances[0]->m_particleCount, 2u);
    EXPECT_EQ(PPBBThreadPoolJob::getFreelist().countBlocks(), 1u);
}

TEST_F(Block, EmittersWithoutLifetimesKeepEveryParticle)
{
    // A record of one colour: the lifetime would lie past its end.
    auto colours = makeEmitter(12, {emission(PParticleProcess::EmitColor)});
    auto dying = makeEmitter(12, {&longLived});
    // 5 * 0.05 is a quarter of a particle a frame, so 40 frames emit 10.
    join({colours.get()}, 5);
    // The record ends at 16 bytes while a state alone needs 48, so removal must not look for a
    // lifetime here.
    EXPECT_EQ(block.m_particleElements.m_stride, 16u);
    for (int i = 0; i < 40; ++i)
        frame(0.05f);
    EXPECT_EQ(instances[0]->m_particleCount, 10u);

    // Beside an emitter that has them, the block's records do hold a lifetime, never set.
    instances.push_back(makeInstance(*dying, 5));
    ASSERT_EQ(block.addEmitterInstance(*instances[1]), PE_OK);
    for (int i = 0; i < 40; ++i)
        frame(0.05f);
    // 10 + 10 is capped at the capacity of 12. A lifetime of zero would count as dead, so removal
    // has to follow the emitter's own processes and not merely the presence of the element in the
    // layout.
    EXPECT_EQ(instances[0]->m_particleCount, 12u);
    EXPECT_EQ(instances[1]->m_particleCount, 10u);
}

TEST_F(Block, SimulatingRunsWholeStepsThenTheRest)
{
    ProbeUpdate ageing;
    auto emitter = makeEmitter(16, {&longLived}, {&ageing});
    join({emitter.get(), emitter.get()}, 20);
    // With a step of zero the time could never be used up, so it is refused before any job is
    // queued.
    EXPECT_EQ(block.simulate(nullptr, 0.12f, 0.0f), PE_INVALID_ARGUMENT);
    ASSERT_EQ(block.simulate(nullptr, 0.12f, 0.05f), PE_OK);
    // 0.12 splits into 0.05, 0.05 and 0.02, and each of the three steps runs one job for each of
    // the two portions.
    EXPECT_EQ(pool.m_added, 6u);
    ASSERT_EQ(ageing.m_calls.size(), 6u);
    EXPECT_NEAR(ageing.m_calls[5].m_timeStep, 0.02f, 1e-6f);
    // At 20 a second the steps add 1, 1 and 0.4, which makes two particles and leaves 0.4 waiting.
    EXPECT_EQ(instances[0]->m_particleCount, 2u);
    PEmitterInstance* second[] = {instances[1].get()};
    // Two more steps for the second instance alone: two jobs, and 0.4 + 2 adds two particles,
    // leaving the fraction at 0.4 again.
    ASSERT_EQ(block.simulateInstances(nullptr, 0.1f, second, 0.05f), PE_OK);
    EXPECT_EQ(pool.m_added, 8u);
    EXPECT_EQ(instances[0]->m_particleCount, 2u);
    EXPECT_EQ(instances[1]->m_particleCount, 4u);
}

TEST_F(Block, ClearingZeroesTheRecordsAndReleasingDetachesEveryMember)
{
    auto emitter = makeEmitter(4, {&longLived});
    join({emitter.get(), emitter.get()}, 60);
    frame(kFrame);
    block.clearParticles();
    // Clearing wipes the bytes of the records but leaves the population as it was.
    EXPECT_EQ(instances[1]->m_particleCount, 1u);
    EXPECT_EQ(drawnSeed(*instances[1], 0), 0u);
    block.release();
    EXPECT_EQ(block.m_state, 0u);
    EXPECT_EQ(block.m_emitterInstancePortions.getCount(), 0u);
    EXPECT_EQ(block.m_buffers[0].m_data, nullptr);
    for (const auto& instance : instances) {
        EXPECT_EQ(instance->m_budgetBlock, nullptr);
        EXPECT_EQ(instance->m_particleData, nullptr);
    }
    // Released, the block takes members again from scratch.
    ASSERT_EQ(block.addEmitterInstance(*instances[0]), PE_OK);
    ASSERT_EQ(block.initialize(nullptr), PE_OK);
    frame(kFrame);
    EXPECT_EQ(instances[0]->m_particleCount, 1u);
}

TEST_F(Block, TheLoadFixUpRefreshesProcessBlocks)
{
    auto emitter = makeEmitter(8, {&longLived}, {update(PParticleProcess::UpdateBallisticPositionVelocity)});
    auto instance = makeInstance(*emitter, 60);
    PCluster cluster;
    auto* loaded = static_cast<PParticleBudgetBlock*>(
        static_cast<PBase*>(cluster.create(1, getClassDescriptorFor<PParticleBudgetBlock>())));
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->addEmitterInstance(*instance), PE_OK);
    // Passing the cluster makes the process block part of the cluster's memory, so the portion
    // does not own it and must not free it.
    ASSERT_EQ(loaded->initialize(&cluster), PE_OK);
    PParticleProcessHeader& header = *loaded->m_emitterInstancePortions[0].m_processHeader;
    EXPECT_FALSE(loaded->m_emitterInstancePortions[0].m_ownsProcessHeader);
    // As a cluster holds it: addresses and offsets of another run.
    header.m_updateState = nullptr;
    header.m_emissionState = nullptr;
    // The state is the only element, so its true offset is 0. Any other value shows whether the
    // fix-up writes the offset again.
    header.getUpdateOperations()[0].m_offsets[0] = 0xEE;
    PInstanceList* list = cluster.findListHoldingSlot(loaded);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(getClassDescriptorFor<PParticleBudgetBlock>().fixupInstance(*list), PE_OK);
    // The process block is refreshed where it lies and not replaced, so pointers to it stay valid.
    EXPECT_EQ(&header, loaded->m_emitterInstancePortions[0].m_processHeader);
    EXPECT_EQ(header.m_updateState, instance->m_updateState);
    EXPECT_EQ(header.m_emissionState, instance->m_emissionState);
    EXPECT_EQ(header.getUpdateOperations()[0].m_offsets[0], 0u);
    // Detaches the member while the cluster that holds the block still exists.
    loaded->release();
}

// Adds a ring of four places. The array is declared before the queue that works on it, so it is
// already cleared when the queue is built and outlives it.
struct Queue : Block {
    PParticleBudgetBlock* slots[4] = {};
    PParticleBudgetBlockQueue queue{slots, 4};
};

TEST_F(Queue, BlocksWaitInTwoGroupsAndFinishTwoFlushesLater)
{
    auto emitter = makeEmitter(8, {&longLived});
    PParticleBudgetBlock blocks[3];
    std::vector<std::unique_ptr<PEmitterInstance>> members;
    for (PParticleBudgetBlock& each : blocks) {
        members.push_back(makeInstance(*emitter, 60));
        ASSERT_EQ(each.addEmitterInstance(*members.back()), PE_OK);
        ASSERT_EQ(each.initialize(nullptr), PE_OK);
    }
    // The state of the ring at one moment: the group already started, the group still waiting
    // behind it, and the jobs run so far.
    struct Point {
        uint32_t inFlightStart, inFlightCount, pendingStart, pendingCount, executed;
    };
    auto at = [&] {
        return Point{queue.getInFlightStart(), queue.getInFlightCount(), queue.getPendingStart(),
                     queue.getPendingCount(), pool.m_executed};
    };
    auto expect = [&](const Point& p, const Point& q, const char* when) {
        // Compared as lists, so a failure prints all five values together.
        EXPECT_EQ(std::vector<uint32_t>({p.inFlightStart, p.inFlightCount, p.pendingStart, p.pendingCount, p.executed}),
                  std::vector<uint32_t>({q.inFlightStart, q.inFlightCount, q.pendingStart, q.pendingCount, q.executed}))
            << when;
    };
    ASSERT_EQ(queue.add(nullptr, blocks[0], kFrame), PE_OK);
    ASSERT_EQ(queue.add(nullptr, blocks[1], kFrame), PE_OK);
    expect(at(), {0, 0, 0, 2, 0}, "two pending, nothing started");
    // Half the ring pending: the next add starts them first.
    ASSERT_EQ(queue.add(nullptr, blocks[2], kFrame), PE_OK);
    // Two pending blocks are half of four places, so the third add first flushes them into flight
    // and then waits alone at place 2.
    expect(at(), {0, 2, 2, 1, 2}, "the first two in flight");
    // The third block has not been started, let alone finished, so its member is still unbound.
    EXPECT_EQ(members[2]->m_particleData, nullptr);
    // One flush finishes the group in flight and starts the pending one. That is why a block needs
    // two: the first starts it and the second finishes it.
    queue.flush();
    expect(at(), {2, 1, 3, 0, 3}, "the first two finished");
    EXPECT_EQ(members[0]->m_particleCount, 1u);
    queue.finish();
    expect(at(), {3, 0, 3, 0, 3}, "everything finished");
    EXPECT_EQ(members[2]->m_particleCount, 1u);
    EXPECT_TRUE(pool.m_outstanding.empty());
    // Finished blocks are cleared out of their places, so the ring holds no pointer to a block it
    // is done with.
    for (PParticleBudgetBlock*& slot : slots)
        EXPECT_EQ(slot, nullptr);
}

TEST_F(Queue, ARefusedUpdateIsRetriedAfterAFlushAndABoundedOneGivesUp)
{
    auto emitter = makeEmitter(8, {&longLived});
    join({emitter.get(), emitter.get()}, 60);
    pool.refuse(1);
    // The first try queues one job and is refused the second. The queue then flushes and tries
    // again, and the add as a whole succeeds.
    ASSERT_EQ(queue.add(nullptr, block, kFrame), PE_OK);
    queue.finish();
    EXPECT_EQ(pool.m_refused, 1u);
    // The first portion's job of the refused try finished before the retry flipped the buffers.
    EXPECT_EQ(instances[0]->m_particleCount, 2u);
    EXPECT_EQ(instances[1]->m_particleCount, 1u);

    // Refuses ten jobs in a row from the start, which must be more than the first try and all
    // retries together, or a later one would get through.
    pool.refuse(0, 10);
    EXPECT_EQ(queue.add(nullptr, block, kFrame), PE_OUT_OF_MEMORY);
    // One refusal from before, one for the first try and one for each retry.
    EXPECT_EQ(pool.m_refused, 1u + 1 + PParticleBudgetBlockQueue::kMaxRetries);
    // A block whose update was given up takes no place in the ring, so a later flush will not try
    // to finish it.
    EXPECT_EQ(queue.getPendingCount(), 0u);
    EXPECT_EQ(instances[1]->m_particleCount, 1u);
}

} // namespace ParticleBudgetBlockTests
