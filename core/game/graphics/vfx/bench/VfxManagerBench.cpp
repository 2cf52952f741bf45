// One manager update with 48 active effects (32 particle bursts, 8 beam trails on a centre line and
// 8 slashes on a band), against the same work done directly: the instances' budget blocks queued
// on a budget queue of the same size, and the trails' emission semantics emitting into their mesh
// instances. The figure is the cost of the timelines, the visibility decisions and the lists.
#include "game/graphics/vfx/bench/VfxManagerBench.h"

#include <cstdint>
#include <vector>

#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PCluster.h"
#include "engine/particles/model/PEmitter.h"
#include "engine/particles/simulation/PParticleBudgetBlockQueue.h"
#include "engine/particles/types/PParticleContexts.h"
#include "engine/particles/types/PParticleElementType.h"
#include "engine/particles/types/PParticleProcessType.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/testsupport/PBenchmark.h"
#include "game/graphics/vfx/VfxClusterObjects.h"
#include "game/graphics/vfx/VfxEmitter.h"
#include "game/graphics/vfx/VfxEmitterInstanceRibbonTrail.h"
#include "game/graphics/vfx/VfxInstance.h"
#include "game/graphics/vfx/VfxManager.h"
#include "game/graphics/vfx/VfxRibbonTrailDynamicMesh.h"
#include "game/graphics/vfx/VfxRibbonTrailDynamicMeshInstance.h"
#include "game/graphics/vfx/VfxRibbonTrailEmissionSemantic.h"
#include "game/graphics/vfx/VfxTemplate.h"

using namespace Plinth;

namespace Vornak::Graphics {

namespace {

constexpr uint32_t kBursts = 32;
constexpr uint32_t kTrails = 8;
// One timed repetition is 20 frames, a third of a second of simulated time at kStep.
constexpr uint32_t kFrames = 20;
constexpr uint32_t kRepetitions = 10;
constexpr float kStep = 1.0f / 60.0f;

// Particles that live half a second and age by the step.
struct BurstEmission final : PParticle::PParticleEmissionType {
    BurstEmission() : PParticleEmissionType("BenchBurstEmission")
    {
        m_elementTypes[0] = &PParticle::getParticleElementType(PParticle::PParticleElement::PositionVelocityLifetime);
    }
    uint32_t emit(PParticle::PParticleSimulationContext& context, uint32_t count, uint32_t*, PBase*,
                  uint32_t elementOffset) const override
    {
        // New particles go behind the living ones: with a population of 10 and a count of 3 they
        // take indices 10, 11 and 12. The product is formed in size_t, so it does not wrap at 32
        // bits.
        for (uint32_t i = 0; i < count; ++i) {
            auto* state = reinterpret_cast<float*>(context.m_particleData +
                                                   size_t(context.m_stride) * (context.m_population + i) + elementOffset);
            // BurstAgeing lowers float 8 alone, so float 10 keeps the starting 0.5. At 1/60 s a
            // step, 0.5 s is used up in about 30 steps.
            state[8] = state[10] = 0.5f;
        }
        return count;
    }
};

// Works on the same element type as BurstEmission, listed first in m_elementTypes, and so reads
// its offset from elementOffsets[0].
struct BurstAgeing final : PParticle::PParticleUpdateType {
    BurstAgeing() : PParticleUpdateType("BenchBurstAgeing")
    {
        m_elementTypes[0] = &PParticle::getParticleElementType(PParticle::PParticleElement::PositionVelocityLifetime);
    }
    void update(PParticle::PParticleSimulationContext& context, PBase*, const uint8_t* elementOffsets) const override
    {
        for (uint32_t i = 0; i < context.m_population; ++i)
            reinterpret_cast<float*>(context.m_particleData + size_t(context.m_stride) * i + elementOffsets[0])[8] -=
                context.m_timeStep;
    }
};

// Member order matters, as members are destroyed in reverse: the manager goes before the clusters
// and the material, and the emission and ageing types go last. The three vectors hold plain
// pointers to objects reached through the manager's instances and own none of them.
struct Scene {
    BurstEmission m_emission;
    BurstAgeing m_ageing;
    PCluster m_assets;
    PCluster m_pools;
    PRendering::PMaterial m_material{nullptr, nullptr};
    VfxManager m_manager;
    std::vector<VfxInstance*> m_instances;
    std::vector<PParticle::PParticleBudgetBlock*> m_blocks;
    std::vector<VfxRibbonTrailDynamicMeshInstance*> m_trails;

    // Runs before any member is destroyed, and passes the same owner pointer that build gave to
    // initialize.
    ~Scene() { m_manager.terminate(this); }

    VfxTemplate* publish(const char* name, VfxEmitter& emitter)
    {
        auto* effect = createPooledObject<VfxTemplate>(m_assets, 4);
        // An end time of 1000 s is 60000 steps of kStep, against 60 for the warm-up, so the
        // emitter's own end stays far off.
        emitter.mEndTime = 1000.0f;
        effect->appendEmitter(&emitter);
        // One batch of 32 instances is enough for all the bursts, and more than enough for the 8
        // beams or 8 slashes.
        effect->mBatchSize = kBursts;
        PAssetReference::create(name, static_cast<PBase*>(effect), getClassDescriptorFor<VfxTemplate>(), m_assets);
        return effect;
    }

    // The mesh keeps a pointer to the semantic, so the semantic has to live as long as the mesh;
    // build makes both in m_assets. Null when the mesh cannot be set up, which build tests before
    // spawning anything.
    VfxTemplate* makeTrail(const char* name, VfxRibbonTrailEmissionSemantic& semantic)
    {
        auto* mesh = createPooledObject<VfxRibbonTrailDynamicMesh>(m_assets, 2);
        if (!mesh || mesh->initialize(m_assets) != PE_OK)
            return nullptr;
        mesh->mEmissionSemantic = &semantic;
        auto* emitter = createPooledObject<VfxEmitterRibbonTrail>(m_assets, 2);
        emitter->mMesh = mesh;
        return publish(name, *emitter);
    }

    bool build()
    {
        const PParticle::PParticleEmissionType* emissions[] = {&m_emission};
        const PParticle::PParticleUpdateType* updates[] = {&m_ageing};
        auto* particles =
            static_cast<PParticle::PEmitter*>(m_assets.create(getClassDescriptorFor<PParticle::PEmitter>()).m_object);
        if (!particles || particles->initialize(&m_assets, 128, emissions, updates, {}) != PE_OK)
            return false;
        auto* burst = createPooledObject<VfxEmitterParticles>(m_assets, 2);
        burst->mEmitter = particles;
        burst->mMaterial = &m_material;
        VfxTemplate* bursts = publish("bench.plc#Burst", *burst);
        VfxTemplate* beams =
            makeTrail("bench.plc#Beam", *createPooledObject<VfxRibbonTrailEmissionSemanticDefault>(m_assets, 1));
        VfxTemplate* slashes =
            makeTrail("bench.plc#Slash", *createPooledObject<VfxRibbonTrailEmissionSemanticDual>(m_assets, 1));
        if (!beams || !slashes || m_manager.initialize(this, m_pools, nullptr) != PE_OK)
            return false;
        // Indices 0 to 31 are bursts, 32 to 39 beams and 40 to 47 slashes, each placed at x = i so
        // that no two share a position.
        for (uint32_t i = 0; i < kBursts + 2 * kTrails; ++i) {
            VfxTemplate* effect = i < kBursts ? bursts : i < kBursts + kTrails ? beams : slashes;
            const Vectormath::Scalar::Aos::Vector3 at(float(i), 0.0f, 1.0f);
            VfxInstance* instance = m_manager.spawnAt(effect, at, Vectormath::Scalar::Aos::Vector3(0.0f, 1.0f, 0.0f));
            if (!instance)
                return false;
            m_instances.push_back(instance);
            // Collects what direct will queue: an instance whose block has no portions would add
            // nothing there and is left out.
            if (instance->getBudgetBlock().m_emitterInstancePortions.getCount() != 0)
                m_blocks.push_back(&instance->getBudgetBlock());
            for (uint32_t e = 0; e < instance->getEmitterInstanceCount(); ++e) {
                // The cast gives null for emitter instances of another kind, so particle bursts
                // pass through this loop without adding a trail.
                auto* trail = dynamic_cast<VfxEmitterInstanceRibbonTrail*>(instance->getEmitterInstance(e));
                if (trail && trail->ownsTrail())
                    m_trails.push_back(trail->mMeshInstance);
            }
        }
        // Past the first frames: every burst holds its steady population, every trail its ring.
        for (uint32_t i = 0; i < 60; ++i)
            m_manager.update(kStep);
        // The warm-up is one second: twice the particles' 0.5 s life, and about 60 samples at the
        // semantics' default rate, the size of the ring. An effect that had ended by now would
        // make the figure stand for fewer than 48, so the build then fails.
        return m_manager.getActiveCount() == m_instances.size();
    }

    // Advances the same instances that direct works on, so trail clocks and particles carry on
    // from one measurement to the next instead of starting over.
    void throughManager()
    {
        for (uint32_t frame = 0; frame < kFrames; ++frame)
            m_manager.update(kStep);
    }

    void direct()
    {
        // Declared outside the loop and reused: each frame puts a new queue over the same slots,
        // so finish has to come before the next queue is made.
        PParticle::PParticleBudgetBlock* slots[VfxManager::kBudgetQueueSlots];
        for (uint32_t frame = 0; frame < kFrames; ++frame) {
            PParticle::PParticleBudgetBlockQueue queue(slots, VfxManager::kBudgetQueueSlots);
            // Emits into each instance's own semantic by hand, with the same step the manager is
            // given.
            for (VfxRibbonTrailDynamicMeshInstance* trail : m_trails)
                trail->mEmissionSemantic->emit(*trail, kStep);
            for (PParticle::PParticleBudgetBlock* block : m_blocks)
                (void)queue.add(nullptr, *block, kStep);
            queue.finish();
        }
    }
};

} // namespace

int measureVfxManager()
{
    // Built once, outside the timed calls, so making the assets, spawning and warming up do not
    // count. A failed build returns 1 and prints no figures.
    Scene scene;
    if (!scene.build())
        return 1;
    PBench::printTitle("Effects: one manager update with 48 active effects (32 bursts, 8 beams, 8 slashes)");
    PBench::printFiveRuns("the manager's update", "the same blocks queued and trails emitted directly",
                          PBench::PRatio::MultipleOfTime, [&] {
                              // A braced list is evaluated left to right, so the manager's
                              // repetitions run first and the direct ones continue from the state
                              // they leave.
                              return PBench::PTimedPair{PBench::bestOf(kRepetitions, [&] { scene.throughManager(); }),
                                                        PBench::bestOf(kRepetitions, [&] { scene.direct(); })};
                          });
    return 0;
}

} // namespace Vornak::Graphics
