// Particle effects made by a factory: records per definition, the shared placement, the animation
// networks bound to the records' setters, bursts and stops, the channels built from keys, and the
// release of stopped effects whose particles are gone.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine//animation/PAnimationChannel.h"
#include "engine/animation/PAnimationDataSources.h"
#include "engine/animation/PAnimationNetworkInstanceQueue.h"
#include "engine/animation/PTimeController.h"
#include "engine/core/PUtility.h"
#include "engine/core/containers/PPreprocessRingBuffer.h"
#include "engine/core/threads/PThreadPoolImmediate.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/geometry/PMesh.h"
#include "engine/particles/PUtilityParticle.h"
#include "engine/particles/effects/PParticleFx.h"
#include "engine/particles/effects/PParticleFxFactory.h"
#include "engine/particles/model/PEmitter.h"
#include "engine/particles/model/PEmitterInstance.h"
#include "engine/particles/model/PStateObjects.h"
#include "engine/particles/processes/PEmissionProcesses.h"
#include "engine/particles/tests/ParticleModuleRun.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/testsupport/CapturingSink.h"

using namespace Plinth;
using namespace Plinth::PAnimation;
using namespace Plinth::PParticle;
using Plinth::Testing::CapturingSink;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

namespace ParticleFxTests {

// The enum value is the index into the static type table, so the table must stay in the enum's
// order.
const PParticleEmissionType* emission(PParticleProcess p) { return PParticleEmissionType::getStaticTypes()[size_t(p)]; }

// Walks the cluster's objects of class T and returns borrowed pointers. The list is a snapshot:
// releasing an effect leaves earlier results dangling, so tests call this again after each
// release.
template <class T>
std::vector<T*> objectsOf(const PCluster& cluster)
{
    std::vector<T*> objects;
    // Going through PBase lets the second cast apply whatever offset T has from its base.
    for (PCluster::ObjectIteratorBase it(cluster, getClassDescriptorFor<T>()); it.getObject(); it.next())
        objects.push_back(static_cast<T*>(static_cast<PBase*>(it.getObject())));
    return objects;
}

// Members are destroyed in reverse order of declaration: the factory goes first and deletes its
// effects while the material, the emitters and the cluster they refer to still exist. Keep
// m_cluster first and m_factory last.
class ParticleFx : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Networks take their jobs from the animation module's free list, made by its first start
        // (a later one answers that its key types are in already).
        PUtility::find("Animation")->initialize();
        ASSERT_EQ(PUtilityParticle::instance().initialize(), PE_OK);
        // The networks' packets come from the process-wide ring, the suite's for its duration.
        if (!PPreprocessRingBuffer::instance().getStart()) {
            // The ring is a process-wide singleton, so the suite supplies memory only when nobody
            // has done so yet. The flag remembers this, and the teardown then terminates only a
            // ring that was started here.
            ASSERT_EQ(PPreprocessRingBuffer::instance().initialise(s_ring, sizeof(s_ring)), PE_OK);
            s_ownsRing = true;
        }
        PAnimationNetworkInstance::setSlotBuffer(s_slots, 256);
    }
    static void TearDownTestSuite()
    {
        if (s_ownsRing) {
            EXPECT_EQ(PPreprocessRingBuffer::instance().terminate(), PE_OK);
        }
        s_ownsRing = false;
        ParticleTests::unlistParticleTypes();
    }

    void SetUp() override
    {
        // A sphere (which has a radius), a box (which has none) and a colour emitter.
        const PParticleEmissionType* sphere[] = {emission(PParticleProcess::EmitSpherePositionVelocityLifetime),
                                                 emission(PParticleProcess::EmitColor)};
        const PParticleEmissionType* box[] = {emission(PParticleProcess::EmitBoxPositionVelocityLifetime)};
        ASSERT_EQ(m_sphere.initialize(nullptr, 16, sphere, {}, {}), PE_OK);
        ASSERT_EQ(m_box.initialize(nullptr, 8, box, {}, {}), PE_OK);
        // Without a cluster createParticleFx returns null, so this has to be set before a test
        // makes its first effect.
        m_factory.m_cluster = &m_cluster;
    }

    // Appends a copy of the definition and returns the stored element, so that tests can add
    // channels and events to it before creating an effect. Finish with the reference before the
    // next call, because growing the array may move its elements.
    PParticleFxEmitter& define(PEmitter* emitter, PRendering::PMaterial* material, PGeometry::PMesh* mesh = nullptr)
    {
        PParticleFxEmitter definition;
        definition.m_emitter = emitter;
        definition.m_material = material;
        definition.m_mesh = mesh;
        EXPECT_EQ(m_factory.m_emitters.append(definition), PE_OK);
        return m_factory.m_emitters[m_factory.m_emitters.getCount() - 1];
    }

    // The index is the position of the process in the emitter's emission list: for the sphere
    // emitter 0 is position, velocity and lifetime, and 1 is colour. The result is dereferenced
    // unchecked, so State must be the state type belonging to that index.
    template <class State>
    State& emissionState(PEmitterInstance& instance, uint32_t index)
    {
        return *static_cast<State*>(instance.m_emissionState->getObject(index, getClassDescriptorFor<State>()));
    }

    // Static because the ring and the slot buffer are handed over once per suite and used by all
    // of its tests; storage in the fixture object would end with the first test.
    alignas(16) static inline uint8_t s_ring[1 << 16];
    static inline PAnimationSlot s_slots[256];
    static inline bool s_ownsRing = false;

    PCluster m_cluster;
    PEmitter m_sphere;
    PEmitter m_box;
    PRendering::PMaterial m_material{nullptr, nullptr};
    PParticleFxFactory m_factory;
};

TEST_F(ParticleFx, AFactoryWithoutDefinitionsMakesAnActiveEmptyEffectAndNoneWithoutACluster)
{
    PParticleFx* effect = m_factory.createParticleFx(Vector3(1.0f));
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->m_active);
    EXPECT_EQ(effect->m_cluster, &m_cluster);
    EXPECT_EQ(effect->m_emitterInstances.getCount(), 0u);
    ASSERT_EQ(m_factory.m_particleFxs.getCount(), 1u);
    EXPECT_EQ(m_factory.m_particleFxs[0], effect);

    // This factory never gets a cluster. The refused effect must not be listed either, or the list
    // would hold a null entry.
    PParticleFxFactory unplaced;
    EXPECT_EQ(unplaced.createParticleFx(Vector3(1.0f)), nullptr);
    EXPECT_EQ(unplaced.m_particleFxs.getCount(), 0u);
}

// Four definitions always give four records, so record i belongs to definition i even where
// nothing was made. Here 0 and 3 are complete, 1 lacks both material and mesh, and 2 lacks its
// emitter; neither gap makes the creation fail.
TEST_F(ParticleFx, InstancesShareOneMatrixAtThePositionAndSkippedDefinitionsLeaveEmptyRecords)
{
    define(&m_sphere, &m_material);
    define(&m_sphere, nullptr);
    define(nullptr, &m_material);
    define(&m_box, &m_material);
    // Has to exist before the effect is created, as the messages are logged during creation.
    CapturingSink sink;
    PParticleFx* effect = m_factory.createParticleFx(Vector3(1.0f, 2.0f, 3.0f));
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(sink.has(3, "Particle effect emitter 1 has no PMaterial or PMesh - not creating emitter instance or "
                            "anim network\n"));
    EXPECT_TRUE(sink.has(1, "Particle effect emitter 2 has no PEmitter - not creating emitter instance or anim network\n"));

    ASSERT_EQ(effect->m_emitterInstances.getCount(), 4u);
    PEmitterInstance* first = effect->m_emitterInstances[0].m_emitterInstance;
    PEmitterInstance* last = effect->m_emitterInstances[3].m_emitterInstance;
    ASSERT_NE(first, nullptr);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(effect->m_emitterInstances[1].m_emitterInstance, nullptr);
    EXPECT_EQ(effect->m_emitterInstances[2].m_emitterInstance, nullptr);
    EXPECT_EQ(first->getEmitter(), &m_sphere);
    EXPECT_EQ(last->getEmitter(), &m_box);
    // One matrix, placed at the position, for both; each draws with the one material.
    const std::vector<PWorldMatrix*> matrices = objectsOf<PWorldMatrix>(m_cluster);
    ASSERT_EQ(matrices.size(), 1u);
    EXPECT_EQ(first->getLocalToWorldMatrix(), matrices[0]);
    EXPECT_EQ(last->getLocalToWorldMatrix(), matrices[0]);
    const Vector3 placed = matrices[0]->getMatrix4().getTranslation();
    EXPECT_EQ((std::vector<float>{placed.getX(), placed.getY(), placed.getZ()}), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(first->m_materialSet.m_materials.getCount(), 1u);
    EXPECT_EQ(first->m_materialSet.getMaterial(0), &m_material);
    // Both joined the factory's block; no record is animated.
    EXPECT_EQ(m_factory.m_budgetBlock.findPortion(*first), 0);
    // Portions are numbered by joining order, not by record: the instance of record 3 has portion
    // 1, because the two empty records take none.
    EXPECT_EQ(m_factory.m_budgetBlock.findPortion(*last), 1);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(effect->m_emitterInstances[i].m_animationNetworkInstance, nullptr);

    // Everything goes back to the cluster, the shared matrix once.
    effect->releaseEmitterInstances();
    // Releasing also stops the effect, empties its record list and takes its instances out of the
    // budget block.
    EXPECT_FALSE(effect->m_active);
    EXPECT_EQ(effect->m_emitterInstances.getCount(), 0u);
    EXPECT_TRUE(objectsOf<PWorldMatrix>(m_cluster).empty());
    EXPECT_TRUE(objectsOf<PEmitterInstance>(m_cluster).empty());
    EXPECT_TRUE(objectsOf<PRendering::PMeshInstanceBounds>(m_cluster).empty());
    EXPECT_EQ(m_factory.m_budgetBlock.m_emitterInstancePortions.getCount(), 0u);
}

// Calls createEmitterInstances directly, because the factory's method returns a pointer and would
// not show the error code. All three records exist before the second definition fails; the first
// keeps its instance, and the third stays empty although its definition is valid, as creation ends
// at the failure.
TEST_F(ParticleFx, APerParticleMeshNeedsExactlyOneSegmentAndAFailureKeepsTheRecordsBeforeIt)
{
    PGeometry::PMesh single;
    ASSERT_EQ(single.m_meshSegments.resize(1), PE_OK);
    PGeometry::PMesh twoSegments;
    ASSERT_EQ(twoSegments.m_meshSegments.resize(2), PE_OK);
    // No material is needed here: a mesh with exactly one segment is enough for an instance.
    define(&m_sphere, nullptr, &single);
    define(&m_box, nullptr, &twoSegments);
    define(&m_box, &m_material);

    PParticleFx effect;
    EXPECT_EQ(effect.createEmitterInstances(&m_cluster, {m_factory.m_emitters.getElements(), 3}, Vector3(0.0f)),
              PE_INVALID_ARGUMENT);
    ASSERT_EQ(effect.m_emitterInstances.getCount(), 3u);
    PEmitterInstance* instanced = effect.m_emitterInstances[0].m_emitterInstance;
    ASSERT_NE(instanced, nullptr);
    EXPECT_EQ(&instanced->m_meshInstance.getMesh(), &single);
    EXPECT_EQ(effect.m_emitterInstances[1].m_emitterInstance, nullptr);
    EXPECT_EQ(effect.m_emitterInstances[2].m_emitterInstance, nullptr);
    EXPECT_TRUE(effect.m_active);
}

TEST_F(ParticleFx, EachDefinitionGetsTheNetworkItsClipAndEventsNeed)
{
    // Moves the global clock off zero so that a clock based at the moment of creation differs from
    // one left at its default. The time is read back rather than taken as 0.5, since it is shared
    // by the whole process and earlier tests may have advanced it.
    ASSERT_EQ(PTimeController::advanceGlobalTime(0.5f), PE_OK);
    const float now = PTimeController::getGlobalTime();
    struct Case {
        bool channels;
        bool events;
    };
    // The position in this table is also the index of the definition and of its record, which the
    // second loop relies on.
    const Case cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const Case& c : cases) {
        define(&m_sphere, &m_material);
        PParticleFxEmitter& definition = m_factory.m_emitters[m_factory.m_emitters.getCount() - 1];
        // The two loop times differ so that swapped clocks would show in the range check below.
        definition.m_animLoopTime = 2.0f;
        definition.m_eventLoopTime = 3.0f;
        if (c.channels) {
            const PParticleFxKey keys[] = {{0.0f, 4.0f}};
            ASSERT_EQ(definition.addAnimationChannel(m_cluster, keys, 0, 12), PE_OK);
        }
        if (c.events) {
            ASSERT_EQ(definition.m_eventList.addEvent(PAnimationEvent(0.5f, 0x10001)), PE_OK);
        }
    }
    PParticleFx* effect = m_factory.createParticleFx(Vector3(0.0f));
    ASSERT_NE(effect, nullptr);
    for (uint32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        const PParticleFxEmitterInstance& record = effect->m_emitterInstances[i];
        ASSERT_NE(record.m_emitterInstance, nullptr);
        EXPECT_EQ(record.m_animController != nullptr, c.channels);
        EXPECT_EQ(record.m_animTimeController != nullptr, c.channels);
        EXPECT_EQ(record.m_eventController != nullptr, c.events);
        EXPECT_EQ(record.m_eventTimeController != nullptr, c.events);
        // The weighted blender is made only where clip and events have to be joined; with a single
        // source the target blender is fed by that controller directly. With neither there is no
        // network at all.
        EXPECT_EQ(record.m_weightedBlender != nullptr, c.channels && c.events);
        EXPECT_EQ(record.m_targetBlender != nullptr, c.channels || c.events);
        ASSERT_EQ(record.m_animationNetworkInstance != nullptr, c.channels || c.events);
        if (!record.m_animationNetworkInstance)
            continue;
        EXPECT_EQ(record.m_animationNetworkInstance->m_particleFx, effect);
        EXPECT_EQ(record.m_animationNetworkInstance->m_targetBlender, record.m_targetBlender);
        const PAnimationDataSource* fed = record.m_targetBlender->m_animDataSource;
        if (record.m_weightedBlender) {
            EXPECT_EQ(fed, record.m_weightedBlender);
            ASSERT_EQ(record.m_weightedBlender->m_sources.getCount(), 2u);
            EXPECT_EQ(record.m_weightedBlender->m_sources[0], record.m_animController);
            EXPECT_EQ(record.m_weightedBlender->m_sources[1], record.m_eventController);
            // Weights 1 and 0 leave the blended values to the clip, while the event controller
            // still belongs to the same network.
            EXPECT_EQ(record.m_weightedBlender->m_sourceWeights[0], 1.0f);
            EXPECT_EQ(record.m_weightedBlender->m_sourceWeights[1], 0.0f);
        } else {
            EXPECT_EQ(fed, c.channels ? static_cast<const PAnimationDataSource*>(record.m_animController)
                                      : record.m_eventController);
        }
        // A missing controller has a null clock and is skipped. Without a parent the clock follows
        // global time; parent base now and local base 0 make local time start at 0 when the effect
        // is created, and the range is the definition's loop time.
        for (const auto& [clock, range] : {std::pair{record.m_animTimeController, 2.0f},
                                           std::pair{record.m_eventTimeController, 3.0f}}) {
            if (!clock)
                continue;
            EXPECT_EQ(clock->m_parent, nullptr);
            EXPECT_EQ(clock->m_parentBase, now);
            EXPECT_EQ(clock->m_localBase, 0.0f);
            EXPECT_EQ(clock->m_localRange, range);
        }
    }
    // Releasing deletes the networks with the instances.
    effect->releaseEmitterInstances();
    EXPECT_TRUE(objectsOf<PParticleFxAnimationNetworkInstance>(m_cluster).empty());
    EXPECT_TRUE(objectsOf<PAnimationWeightedBlenderController>(m_cluster).empty());
    EXPECT_TRUE(objectsOf<PTimeIntervalController>(m_cluster).empty());
}

// The upper half of an event id, without bit 31, is its kind and the low bits are a count. Kind 1
// adds the count to the accumulator of the network's own record, kind 2 stops the whole effect,
// and kinds 0 and 3 change nothing.
TEST_F(ParticleFx, BurstsFeedTheirOwnRecordsAndAStopDeactivatesTheEffect)
{
    for (int i = 0; i < 2; ++i) {
        PParticleFxEmitter& definition = define(&m_sphere, &m_material);
        definition.m_eventLoopTime = 1.0f;
        // The event is there so that each record gets a network. It never plays, because the
        // handler is called directly below.
        ASSERT_EQ(definition.m_eventList.addEvent(PAnimationEvent(0.5f, 0x10001)), PE_OK);
    }
    PParticleFx* effect = m_factory.createParticleFx(Vector3(0.0f));
    ASSERT_NE(effect, nullptr);
    PParticleFxAnimationNetworkInstance& network = *effect->m_emitterInstances[0].m_animationNetworkInstance;
    struct Case {
        uint32_t id;
        float firstAccumulator;
        bool active;
    };
    // The cases build on each other, so their order matters: 0 + 5 = 5, unchanged for kinds 3 and
    // 0, then 5 + 2 = 7 and 7 + 1 = 8. The stop comes last and leaves the 8 in place. The second
    // record stays at 0 throughout.
    const Case cases[] = {
        {0x10005, 5.0f, true}, {0x30000, 5.0f, true}, {0x00007, 5.0f, true}, {0x10002, 7.0f, true},
        // Bit 31 is no part of the kind.
        {0x80010001, 8.0f, true}, {0x20000, 8.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const PAnimationEvent event(0.0f, c.id);
        network.onAnimationEvent(&event, 0.0f, 0.0f);
        EXPECT_EQ(effect->m_emitterInstances[0].m_emitterInstance->m_emissionAccumulator, c.firstAccumulator);
        EXPECT_EQ(effect->m_emitterInstances[1].m_emitterInstance->m_emissionAccumulator, 0.0f);
        EXPECT_EQ(effect->m_active, c.active);
    }
    // A network of no effect hears nothing.
    PParticleFxAnimationNetworkInstance orphan;
    const PAnimationEvent burst(0.0f, 0x10005);
    orphan.onAnimationEvent(&burst, 0.0f, 0.0f);
}

TEST_F(ParticleFx, TheFactoryQueuesTheNetworksOfActiveEffectsWhoseEventsFireOnceCrossed)
{
    PParticleFxEmitter& definition = define(&m_sphere, &m_material);
    definition.m_eventLoopTime = 1.0f;
    ASSERT_EQ(definition.m_eventList.addEvent(PAnimationEvent(0.25f, 0x10003)), PE_OK);
    PParticleFx* playing = m_factory.createParticleFx(Vector3(0.0f));
    PParticleFx* stopped = m_factory.createParticleFx(Vector3(0.0f));
    ASSERT_NE(playing, nullptr);
    ASSERT_NE(stopped, nullptr);
    // Stopped only after both effects exist, because creating an effect releases stopped ones
    // without live particles and would leave this pointer dangling.
    stopped->m_active = false;
    PThreadPoolImmediate pool;
    ASSERT_EQ(pool.initialize(), PE_OK);
    PAnimationNetworkInstance* storage[4];
    std::vector<float> accumulators;
    // The steps are exact in binary, so the local times carry no rounding. The burst of 3 is added
    // in the second pass only; it stays at 3 in the third because the event is not crossed again
    // and no simulation here consumes the accumulator.
    for (float step : {0.125f, 0.25f, 0.25f}) {
        ASSERT_EQ(PTimeController::advanceGlobalTime(step), PE_OK);
        PAnimationNetworkInstanceQueue queue(storage, 4, pool);
        ASSERT_EQ(m_factory.queueAnimationNetworks(queue), PE_OK);
        // The accumulator may be read only after finish, which completes the queued networks.
        queue.finish();
        accumulators.push_back(playing->m_emitterInstances[0].m_emitterInstance->m_emissionAccumulator);
    }
    // Local times 0.125, 0.375 (crossing 0.25), 0.625; the stopped effect's network is not run.
    EXPECT_EQ(accumulators, (std::vector<float>{0.0f, 3.0f, 3.0f}));
    EXPECT_EQ(stopped->m_emitterInstances[0].m_emitterInstance->m_emissionAccumulator, 0.0f);
}

TEST_F(ParticleFx, SettersReachTheEmissionStatesOfTheProcessesThatKnowTheParameter)
{
    define(&m_sphere, &m_material);
    define(&m_box, &m_material);
    PParticleFx* effect = m_factory.createParticleFx(Vector3(0.0f));
    ASSERT_NE(effect, nullptr);
    PParticleFxEmitterInstance& sphereRecord = effect->m_emitterInstances[0];
    PParticleFxEmitterInstance& boxRecord = effect->m_emitterInstances[1];
    PEmitterInstance& sphere = *sphereRecord.m_emitterInstance;
    PEmitterInstance& box = *boxRecord.m_emitterInstance;

    struct RateCase {
        float x;
        uint32_t rate;
    };
    // Only x is used and its fraction is dropped: 12.9 gives 12 and 0.5 gives 0. A negative rate
    // is ignored, so the second case expects the 12 left by the first; keep these two in order.
    for (const RateCase& c : {RateCase{12.9f, 12}, RateCase{-1.0f, 12}, RateCase{0.5f, 0}, RateCase{30.0f, 30}}) {
        const Vector4 value(c.x, 0.0f, 0.0f, 0.0f);
        sphereRecord.setEmissionRate(&value);
        EXPECT_EQ(sphere.m_emissionRate, c.rate) << c.x;
    }

    const Vector4 radius(7.0f, 0.0f, 0.0f, 0.0f);
    const Vector4 colour(0.1f, 0.2f, 0.3f, 0.4f);
    // Plain auto makes a copy here, taken before any setter runs. A reference would compare the
    // state with itself below.
    const auto boxBefore = emissionState<PEmitBoxPositionVelocityLifetimeState>(box, 0);
    sphereRecord.setEmissionRadius(&radius);
    sphereRecord.setEmissionColor(&colour);
    boxRecord.setEmissionRadius(&radius);
    EXPECT_EQ(emissionState<PEmitSpherePositionVelocityLifetimeState>(sphere, 0).m_emitterRadius, 7.0f);
    const Vector4 stored = emissionState<PEmitColorState>(sphere, 1).m_color;
    EXPECT_EQ((std::vector<float>{stored.getX(), stored.getY(), stored.getZ(), stored.getW()}),
              (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
    // The box has no radius: its state keeps every byte.
    const auto& boxAfter = emissionState<PEmitBoxPositionVelocityLifetimeState>(box, 0);
    EXPECT_EQ(std::memcmp(&boxBefore, &boxAfter, sizeof boxAfter), 0);
    // The emitter's own state is untouched: the instance has its copy.
    EXPECT_NE(m_sphere.m_emissionState->getObjectAsBase(0), sphere.m_emissionState->getObjectAsBase(0));

    // A record without an instance does nothing.
    PParticleFxEmitterInstance empty;
    empty.setEmissionRate(&radius);
    empty.setEmissionRadius(&radius);
}

// Adds one channel for each of four property types and checks the stored keys, then plays the clip
// through an effect. The third argument becomes the channel's target index; the fourth selects
// setter and key type: 12 the rate as one float, 9 the colour as four, 0 the parent position as
// three.
TEST_F(ParticleFx, ChannelsAreKeyedInTimeOrderAndDriveTheSetterTheyName)
{
    PParticleFxEmitter& definition = define(&m_sphere, &m_material);
    definition.m_animLoopTime = 4.0f;
    CapturingSink sink;
    // Given out of order on purpose: sorting by time must carry the values along, giving times 0,
    // 1, 2 with 20, 30, 40.
    const PParticleFxKey rates[] = {{2.0f, 40.0f}, {0.0f, 20.0f}, {1.0f, 30.0f}};
    const PParticleFxKey colours[] = {{0.0f, Vector4(1.0f, 2.0f, 3.0f, 4.0f)}};
    const PParticleFxKey positions[] = {{0.0f, Vector3(5.0f, 6.0f, 7.0f)}};
    ASSERT_EQ(definition.addAnimationChannel(m_cluster, rates, 3, 12), PE_OK);
    ASSERT_EQ(definition.addAnimationChannel(m_cluster, colours, 0, 9), PE_OK);
    ASSERT_EQ(definition.addAnimationChannel(m_cluster, positions, 0, 0), PE_OK);
    // An unknown type is logged but still succeeds: the channel gets four floats per key and no
    // setter name. The three-component key is filled up with 0, hence 5, 6, 7, 0 below.
    ASSERT_EQ(definition.addAnimationChannel(m_cluster, positions, 0, 99), PE_OK);
    EXPECT_TRUE(sink.has(1, "Particle animation property type 99 defaulting to float4, however no method name set so "
                            "no anim is likely.\n"));
    // The channel is kept with its name although no such setter is registered, and it must not
    // keep the other channels of the clip from playing.
    EXPECT_TRUE(sink.has(1, "Setting animation channel to target unregistered method 'setEmissionParentPosition' in "
                            "class 'PParticleFxEmitterInstance'\n"));

    struct Expected {
        const char* method;
        PAnimationKeyType keyType;
        uint32_t index;
        std::vector<float> times;
        std::vector<float> values;
    };
    const Expected expected[] = {
        {"setEmissionRate", PAnimationKeyType::ShaderParameterF1, 3, {0, 1, 2}, {20, 30, 40}},
        {"setEmissionColor", PAnimationKeyType::ShaderParameterF4, 0, {0}, {1, 2, 3, 4}},
        {"setEmissionParentPosition", PAnimationKeyType::ShaderParameterF3, 0, {0}, {5, 6, 7}},
        {nullptr, PAnimationKeyType::ShaderParameterF4, 0, {0}, {5, 6, 7, 0}},
    };
    ASSERT_EQ(definition.m_animClip.getAnimationChannelCount(), 4u);
    for (uint32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const PAnimationChannel& channel = *definition.m_animClip.getAnimationChannel(i);
        EXPECT_EQ(channel.m_keyType, &PAnimationKeyDataType::get(expected[i].keyType));
        EXPECT_EQ(channel.getTargetIndex(), expected[i].index);
        if (expected[i].method) {
            EXPECT_EQ(channel.m_type, PE_ANIMATION_TARGET_METHOD);
            EXPECT_STREQ(channel.getTargetName(), expected[i].method);
        }
        const float* times = channel.m_times->getTimes();
        EXPECT_EQ(std::vector<float>(times, times + channel.m_keyCount), expected[i].times);
        // Keys lie one after another, so reading on from key 0 covers the whole channel: three
        // one-float keys for the rate, a single wider key for the others.
        const float* values = channel.getValueKey(0);
        EXPECT_EQ(std::vector<float>(values, values + expected[i].values.size()), expected[i].values);
    }

    // Played through the effect's network, the rate channel reaches the instance at its local time.
    ASSERT_EQ(definition.m_animSet.appendAnimation(&definition.m_animClip), PE_OK);
    ASSERT_EQ(definition.m_animSet.compile(m_cluster), PE_OK);
    PParticleFx* effect = m_factory.createParticleFx(Vector3(0.0f));
    ASSERT_NE(effect, nullptr);
    PParticleFxEmitterInstance& record = effect->m_emitterInstances[0];
    PThreadPoolImmediate pool;
    ASSERT_EQ(pool.initialize(), PE_OK);
    // The clock started when the effect was created, so local time is now 1.5, halfway between the
    // keys at 1 and 2: 30 + 0.5 * (40 - 30) = 35. The loop time of 4 keeps it from wrapping.
    ASSERT_EQ(PTimeController::advanceGlobalTime(1.5f), PE_OK);
    ASSERT_EQ(record.m_animationNetworkInstance->submitJob(pool), PE_OK);
    ASSERT_EQ(record.m_animationNetworkInstance->waitForJob(), PE_OK);
    EXPECT_EQ(record.m_emitterInstance->m_emissionRate, 35u);
    const Vector4 stored = emissionState<PEmitColorState>(*record.m_emitterInstance, 1).m_color;
    EXPECT_EQ((std::vector<float>{stored.getX(), stored.getY(), stored.getZ(), stored.getW()}),
              (std::vector<float>{1, 2, 3, 4}));
}

TEST_F(ParticleFx, StoppedEffectsWithoutLiveParticlesAreReleasedAndUnlisted)
{
    define(&m_sphere, &m_material);
    // A script that keeps making and stopping effects leaves the block at one portion.
    for (int round = 0; round < 5; ++round) {
        // Each creation first releases the stopped effect of the round before, so the pointers of
        // earlier rounds are dead. The effect of the last round is still listed after the loop, as
        // nothing has been created since.
        PParticleFx* effect = m_factory.createParticleFx(Vector3(0.0f));
        ASSERT_NE(effect, nullptr);
        effect->m_active = false;
    }
    EXPECT_EQ(m_factory.m_particleFxs.getCount(), 1u);
    EXPECT_EQ(m_factory.m_budgetBlock.m_emitterInstancePortions.getCount(), 1u);
    EXPECT_EQ(objectsOf<PParticleFx>(m_cluster).size(), 1u);

    // Kept: an active effect, and a stopped one whose particles still live.
    PParticleFx* active = m_factory.createParticleFx(Vector3(0.0f));
    ASSERT_EQ(m_factory.m_particleFxs.getCount(), 1u);
    EXPECT_EQ(m_factory.m_particleFxs[0], active);
    active->m_active = false;
    const int32_t portion = m_factory.m_budgetBlock.findPortion(*active->m_emitterInstances[0].m_emitterInstance);
    ASSERT_GE(portion, 0);
    // No simulation runs in this test, so the population is set by hand to stand for live
    // particles.
    m_factory.m_budgetBlock.m_emitterInstancePortions[uint32_t(portion)].m_portionPopulation = 3;
    PParticleFx* next = m_factory.createParticleFx(Vector3(0.0f));
    ASSERT_EQ(m_factory.m_particleFxs.getCount(), 2u);
    EXPECT_EQ(m_factory.m_particleFxs[0], active);
    EXPECT_EQ(m_factory.m_particleFxs[1], next);

    // The index is still valid: since it was looked up an instance has joined the block, but none
    // has left.
    m_factory.m_budgetBlock.m_emitterInstancePortions[uint32_t(portion)].m_portionPopulation = 0;
    m_factory.releaseFinishedEffects();
    ASSERT_EQ(m_factory.m_particleFxs.getCount(), 1u);
    // The remaining effect has no particles either; being active is what keeps it.
    EXPECT_EQ(m_factory.m_particleFxs[0], next);
}

// Creates the factory as an object inside the cluster, as loading would, where its cluster pointer
// starts out null. The fixup finds the owner through the instance list holding the object; without
// it createParticleFx would return null.
TEST_F(ParticleFx, ALoadedFactoryMakesItsEffectsInItsOwnCluster)
{
    auto* loaded = static_cast<PParticleFxFactory*>(
        static_cast<PBase*>(m_cluster.create(1, getClassDescriptorFor<PParticleFxFactory>())));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_cluster, nullptr);
    PInstanceList* list = m_cluster.findListHoldingSlot(loaded);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(getClassDescriptorFor<PParticleFxFactory>().fixupInstance(*list), PE_OK);
    EXPECT_EQ(loaded->m_cluster, &m_cluster);
    PParticleFx* effect = loaded->createParticleFx(Vector3(0.0f));
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->m_cluster, &m_cluster);
}

TEST_F(ParticleFx, DestroyingAFactoryDeletesItsEffectsWithEverythingTheyMade)
{
    {
        // A local factory rather than the fixture's, so that its destructor runs while the cluster
        // can still be searched for leftovers.
        PParticleFxFactory factory;
        factory.m_cluster = &m_cluster;
        PParticleFxEmitter definition;
        definition.m_emitter = &m_sphere;
        definition.m_material = &m_material;
        definition.m_eventLoopTime = 1.0f;
        // The event gives each effect a network; without one the last check would pass with
        // nothing to delete. The clock is not advanced, so the stop it carries is not played.
        ASSERT_EQ(definition.m_eventList.addEvent(PAnimationEvent(0.5f, 0x20000)), PE_OK);
        ASSERT_EQ(factory.m_emitters.append(definition), PE_OK);
        ASSERT_NE(factory.createParticleFx(Vector3(0.0f)), nullptr);
        ASSERT_NE(factory.createParticleFx(Vector3(1.0f)), nullptr);
        // Both effects are active, so making the second one did not release the first.
        EXPECT_EQ(objectsOf<PParticleFx>(m_cluster).size(), 2u);
        EXPECT_EQ(objectsOf<PEmitterInstance>(m_cluster).size(), 2u);
    }
    EXPECT_TRUE(objectsOf<PParticleFx>(m_cluster).empty());
    EXPECT_TRUE(objectsOf<PEmitterInstance>(m_cluster).empty());
    EXPECT_TRUE(objectsOf<PWorldMatrix>(m_cluster).empty());
    EXPECT_TRUE(objectsOf<PParticleFxAnimationNetworkInstance>(m_cluster).empty());
}

} // namespace ParticleFxTests
