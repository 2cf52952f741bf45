// The graphics layer's per-frame and per-character costs. Segment contexts: 10,000 mesh instances
// of two segments in a world, precalculated on the pool's 8 workers against the same blocks run
// on the calling thread (printed only), and that one thread against a plain loop calling the same
// context-variant lookup. Cloning: 1,000 clones of a mesh instance with bounds from a pool set,
// against the engine cloner called with the same clone maps. Ribbons: a full ball trail (60 faded
// anchors of a pitch's arc) tessellated by Beam, against a quad strip written straight over the same
// anchors into the same five streams.
#include <cstdint>
#include <cstdio>
#include <new>
#include <vector>

#include "base/ClusterObjectFactory.h"
#include "engine/cloning/PInstanceCloner.h"
#include "engine/core/PUtility.h"
#include "engine/core/containers/PPreprocessRingBuffer.h"
#include "engine/core/memory/PMemory.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PClassRegistration.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/threads/PThreadPool.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/core/world/PWorld.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/geometry/PMaterialSet.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/PUtilityRendering.h"
#include "engine/rendering/effects/PContextSwitch.h"
#include "engine/rendering/effects/PEffect.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/renderer/PRenderer.h"
#include "engine/testsupport/PBenchmark.h"
#include "game/graphics/Cloning.h"
#include "game/graphics/GraphicsJobs.h"
#include "game/graphics/vfx/VfxRibbonTrail.h"
#include "game/graphics/vfx/VfxRibbonTrailTesselationSemantic.h"

using namespace Plinth;
using namespace Plinth::PRendering;

namespace {

constexpr uint32_t kWorkers = 8;
constexpr uint32_t kInstances = 10000;
constexpr uint32_t kClones = 1000;
constexpr uint32_t kRepetitions = 10;
// 4 MiB. The ring is started again on the same storage after each one-thread run, so this has to
// stay the size main allocates.
constexpr uint32_t kRingBytes = 1u << 22;

// A key of one word: the instance's shadow bit.
class ShadowSwitch : public PContextSwitch {
public:
    ShadowSwitch() : PContextSwitch("BENCH_SHADOW_KEY", 1) {}
    // Writes one word and moves the cursor past it. That has to agree with the size of 1 given to
    // the base constructor.
    PResult writeKey(const PEffect&, const PContextKeyInputs& inputs, uint32_t*& cursor) const override
    {
        *cursor++ = (inputs.m_meshInstance->m_flags & PMeshInstance::kCastsShadow) ? 1 : 0;
        return PE_OK;
    }
};

// Each member is declared after what it points to: m_variant takes the address of m_effect,
// m_material that of m_variant. Members are destroyed in reverse, so a pointer's target outlives
// its holder.
struct Scene {
    PEffect m_effect;
    ShadowSwitch m_switch;
    PEffectVariant m_variant{&m_effect};
    PMaterial m_material{&m_variant, nullptr};
    PGeometry::PMaterialSet m_materials;
    PGeometry::PMesh m_mesh;
    PCluster m_cluster;
    PWorld m_world;
    PMeshInstance* m_instances = nullptr;

    bool build()
    {
        // The chain relies on PE_OK converting to false: the first call that fails ends it and the
        // build.
        if (m_effect.m_contextSwitches.resize(1) || m_effect.m_contextVariantSwitches.resize(2) ||
            m_materials.m_materials.resize(2) || m_mesh.m_meshSegments.resize(2) || m_world.initialiseSlots())
            return false;
        m_effect.m_contextSwitches[0] = &m_switch;
        // One context variant for each value of the shadow key: variant 0 holds the word 0,
        // variant 1 the word 1, which are the two words ShadowSwitch can write.
        for (uint32_t k = 0; k < 2; ++k) {
            if (m_effect.m_contextVariantSwitches[k].m_packedSwitches.resize(1))
                return false;
            m_effect.m_contextVariantSwitches[k].m_packedSwitches[0] = k;
        }
        m_materials.m_materials[0] = &m_material;
        m_materials.m_materials[1] = &m_material;
        // Sends the second segment to the second material slot. Both slots hold the same material,
        // so one effect serves all lookups.
        m_mesh.m_meshSegments[1].m_materialIndex = 1;
        m_world.addCluster(m_cluster);
        PInstanceList* list = m_cluster.allocateInstanceList(kInstances, getClassDescriptorFor<PMeshInstance>(), 0);
        if (!list)
            return false;
        m_instances = static_cast<PMeshInstance*>(list->m_firstObject);
        for (uint32_t i = 0; i < kInstances; ++i) {
            // Built in place in the list's storage, because the constructor needs the mesh. The
            // flags below alternate, so 5,000 instances have the key 1 and 5,000 the key 0, and
            // both context variants are in use.
            new (&m_instances[i]) PMeshInstance(m_mesh);
            m_instances[i].m_materialSet = &m_materials;
            m_instances[i].m_flags = i % 2 ? PMeshInstance::kCastsShadow : 0;
        }
        return true;
    }
    ~Scene()
    {
        // The cluster leaves the world before its instances are deleted, so the world does not
        // refer to deleted ones. The material slots are emptied last, while m_material, a member
        // and not a heap object, is still alive.
        m_world.removeCluster(m_cluster);
        m_cluster.deleteAllInstances();
        m_materials.m_materials[0] = m_materials.m_materials[1] = nullptr;
    }
    // What the job does, written out.
    void lookUpDirectly(const PRendererBase& state)
    {
        for (uint32_t i = 0; i < kInstances; ++i) {
            PMeshInstance& instance = m_instances[i];
            for (uint32_t s = 0; s < 2; ++s) {
                PMeshInstanceSegmentContext& context = instance.m_segmentContext[s];
                const PContextKeyInputs inputs{&instance, &state, &context, nullptr};
                context.m_cachedContextVariantIndex = m_effect.findContextVariant(inputs);
                // There is one effect variant, so it is stored without a search; the lookup being
                // timed is that of the context variant.
                context.m_cachedEffectVariant = &m_variant;
            }
        }
    }
};

// Takes the ring's storage because the one-thread runs shut the ring down and start it again on
// the same memory. The result is 1 when the scene cannot be built and 0 otherwise; the timings do
// not affect it.
int measureSegmentContexts(void* ring)
{
    Scene scene;
    if (!scene.build())
        return 1;
    PRenderer state(nullptr);
    PPreprocessRingBuffer& rings = PPreprocessRingBuffer::instance();
    const auto onWorkers = [&] { Vornak::Graphics::PrecalculateMeshSegmentContexts(scene.m_world, state); };
    // Without a ring every block runs on the calling thread, with the same jobs.
    const auto onOneThread = [&] {
        // Stopping and starting the ring happens inside the timed function and counts towards the
        // one-thread time. The ring has to be running again at the end, since the next round of
        // worker runs depends on it.
        rings.terminate();
        Vornak::Graphics::PrecalculateMeshSegmentContexts(scene.m_world, state);
        rings.initialise(ring, kRingBytes);
    };
    PBench::printTitle("Segment contexts: 10,000 mesh instances of two segments");
    PBench::printFiveRuns("8 workers", "one thread", PBench::PRatio::ShareOfSpeed, [&] {
        // Braces evaluate from left to right, so the workers are timed before the one thread, in
        // the order of the two labels.
        return PBench::PTimedPair{PBench::bestOf(kRepetitions, onWorkers), PBench::bestOf(kRepetitions, onOneThread)};
    });
    PBench::printFiveRuns("one thread", "a plain loop of the same lookups", PBench::PRatio::MultipleOfTime, [&] {
        return PBench::PTimedPair{PBench::bestOf(kRepetitions, onOneThread),
                                  PBench::bestOf(kRepetitions, [&] { scene.lookUpDirectly(state); })};
    });
    return 0;
}

int measureCloning()
{
    // The source lives in a cluster of its own, so that emptying the target between runs removes
    // clones and leaves the source alone.
    PCluster level;
    PGeometry::PMesh mesh;
    PInstanceList* list = level.allocateInstanceList(1, getClassDescriptorFor<PMeshInstance>(), 0);
    // A mesh instance needs its mesh when constructed, so it is placed into a list of one; the
    // matrix and the bounds come from create.
    auto* source = new (list->m_firstObject) PMeshInstance(mesh);
    source->m_localToWorldMatrix = static_cast<PWorldMatrix*>(
        static_cast<PBase*>(level.create(1, getClassDescriptorFor<PWorldMatrix>())));
    auto* bounds = static_cast<PMeshInstanceBounds*>(
        static_cast<PBase*>(level.create(1, getClassDescriptorFor<PMeshInstanceBounds>())));
    // Instance and bounds refer to each other, and both links are set by hand to make a complete
    // pair.
    bounds->m_meshInstance = source;
    source->m_bounds = bounds;

    PCluster target;
    Vornak::ClusterObjectFactory pools;
    pools.setCluster(&target);
    const auto empty = [&] {
        // The pools let go of their lists before the target deletes the instances; in the other
        // order they would hold lists whose objects are gone.
        pools.detachInstanceLists();
        target.deleteAllInstances();
    };
    const auto throughPools = [&] {
        for (uint32_t i = 0; i < kClones; ++i)
            Vornak::Graphics::CloneMeshInstance(*source, false, pools, nullptr, nullptr);
    };
    // One cloner serves all 1,000 clones, but the map is filled for each clone, because a list
    // with space for one clone may be full at the next. That keeps the pool lookups part of both
    // measurements.
    const auto direct = [&] {
        PCloning::PInstanceCloner cloner(target);
        for (uint32_t i = 0; i < kClones; ++i) {
            PCloning::PCloneMap map;
            map.m_meshInstancePool = pools.getInstanceListWithSpace(getClassDescriptorFor<PMeshInstance>());
            map.m_boundsPool = pools.getInstanceListWithSpace(getClassDescriptorFor<PMeshInstanceBounds>());
            cloner.cloneInstance(*source, target, nullptr, map, nullptr, nullptr);
        }
    };
    PBench::printTitle("Cloning: 1,000 mesh instances with bounds from a pool set");
    PBench::printFiveRuns("CloneMeshInstance", "the engine cloner with the same clone maps", PBench::PRatio::MultipleOfTime,
                          [&] {
                              return PBench::PTimedPair{PBench::bestOf(kRepetitions, throughPools, empty),
                                                        PBench::bestOf(kRepetitions, direct, empty)};
                          });
    // The last run's clones are removed while the pools and both clusters still exist.
    empty();
    level.deleteAllInstances();
    return 0;
}

// A pitch's last second at 60 samples a second: 40 m/s towards the plate, falling under gravity,
// with the fade's attributes (age, half width 0.25, white, alpha falling with age).
void buildBallTrail(Vornak::Graphics::VfxRibbonTrailFrameData& frame)
{
    using Vectormath::Scalar::Aos::Vector3;
    frame.mTrailA.clear();
    frame.mTrailB.clear();
    for (uint32_t i = 0; i < 60; ++i) {
        // Age and flight time t run against each other, the newest sample first. Anchor 0 has age
        // 0 and t = 1, so z = -40 and alpha = 1; anchor 59 has age 59/60, so z is about -0.67 and
        // alpha 1/60.
        const float age = float(i) / 60.0f;
        const float t = 1.0f - age;
        const float attributes[6] = {age, 0.25f, 1.0f, 1.0f, 1.0f, 1.0f - age};
        frame.mTrailA.appendPoint(Vector3(0.2f * t, 1.8f + 0.6f * t - 4.9f * t * t, -40.0f * t), attributes, 6);
    }
    // Called after the last point is in, when each anchor's neighbours are known.
    frame.mTrailA.computeHandles();
    frame.mCameraPosition = Vector3(6.0f, 2.0f, -10.0f);
    frame.mViewDirection = normalize(Vector3(-0.5f, -0.1f, -0.3f));
}

// Two vertices per anchor, facing the view, with the same five attributes Beam writes.
uint32_t writeQuadStrip(const Vornak::Graphics::VfxRibbonTrailFrameData& frame,
                        const Vornak::Graphics::VfxRibbonStreamTable& streams)
{
    using Vectormath::Scalar::Aos::Vector3;
    const Vornak::Graphics::VfxRibbonTrail& trail = frame.mTrailA;
    const uint32_t anchors = trail.getAnchorCount();
    float* position = streams.mStreams[0];
    float* normal = streams.mStreams[1];
    float* st = streams.mStreams[2];
    float* tangent = streams.mStreams[3];
    float* colour = streams.mStreams[4];
    const auto put = [](float*& out, const Vector3& v) {
        *out++ = v.getX();
        *out++ = v.getY();
        *out++ = v.getZ();
    };
    // Each round writes two vertices to every stream, so 60 anchors give 120 vertices and, with a
    // quad between neighbours, 59 quads.
    for (uint32_t k = 0; k < anchors; ++k) {
        // Anchors sit at every third point, with two handles between neighbours, so anchor k is
        // point 3k.
        const Vector3& p = trail.mPoints[3 * k];
        // Points to the next anchor. The last one has none and uses the stretch before it: with 60
        // anchors, k = 59 takes point 177 minus point 174. This needs at least two anchors, or k -
        // 1 would wrap around.
        const Vector3 direction = normalize(trail.mPoints[3 * (k + 1 < anchors ? k + 1 : k)] -
                                            trail.mPoints[3 * (k + 1 < anchors ? k : k - 1)]);
        const float* attributes = trail.getAttributes(k).mValues;
        // Square to both the trail and the view, so the strip faces the viewer. Attribute 1 is the
        // half width: 0.25 puts the two vertices 0.5 apart.
        const Vector3 side = normalize(cross(direction, frame.mViewDirection)) * attributes[1];
        for (const Vector3& vertex : {p - side, p + side}) {
            put(position, vertex);
            put(normal, frame.mViewDirection);
            put(tangent, direction);
        }
        // Both vertices take the age as their second texture coordinate and differ in the first, 0
        // on one side and 1 on the other.
        const float v = attributes[0];
        *st++ = 0.0f;
        *st++ = v;
        *st++ = 1.0f;
        *st++ = v;
        // Runs through attributes 2 to 5 twice, once for each of the two vertices.
        for (uint32_t i = 0; i < 8; ++i)
            *colour++ = attributes[2 + i % 4];
    }
    return anchors - 1;
}

int measureRibbonBeam()
{
    constexpr uint32_t kTrails = 1000;
    auto* frame = new Vornak::Graphics::VfxRibbonTrailFrameData;
    buildBallTrail(*frame);
    std::vector<float> storage[Vornak::Graphics::VfxRibbonStreamTable::kStreamCount];
    Vornak::Graphics::VfxRibbonStreamTable streams;
    for (uint32_t s = 0; s < Vornak::Graphics::VfxRibbonStreamTable::kStreamCount; ++s) {
        // Room for 2,050 vertices in each stream, of which the strip fills 120. All 1,000 trails
        // write over the same storage, so both ways of drawing work on the same memory.
        storage[s].assign(2050 * Vornak::Graphics::VfxRibbonStreamTable::kFloatsPerVertex[s], 0.0f);
        streams.mStreams[s] = storage[s].data();
    }
    const Vornak::Graphics::VfxRibbonTrailTesselationSemanticBeam beam;
    // Written by the lambdas on every trail and left with the last count. Printing them shows how
    // much geometry each time paid for.
    uint32_t beamQuads = 0;
    uint32_t stripQuads = 0;
    const auto tessellate = [&] {
        for (uint32_t i = 0; i < kTrails; ++i)
            beamQuads = beam.tesselate(*frame, streams);
    };
    const auto strip = [&] {
        for (uint32_t i = 0; i < kTrails; ++i)
            stripQuads = writeQuadStrip(*frame, streams);
    };
    PBench::printTitle("Ribbons: 1,000 full ball trails of 60 anchors");
    PBench::printFiveRuns("Beam", "a quad strip over the same anchors", PBench::PRatio::MultipleOfTime, [&] {
        return PBench::PTimedPair{PBench::bestOf(kRepetitions, tessellate), PBench::bestOf(kRepetitions, strip)};
    });
    printf("  (%u quads from Beam, %u from the strip)\n", beamQuads, stripQuads);
    delete frame;
    // Fails when either side produced no quads, so that a run that wrote nothing does not pass as
    // a fast one.
    return beamQuads > 0 && stripQuads > 0 ? 0 : 1;
}

} // namespace

int main()
{
    PType::registerCoreTypes();
    PInternal::registerBaseClass();
    for (const char* module : {"Rendering", "Geometry", "Scene", "LOD"}) {
        PUtility* utility = PUtility::find(module);
        // A module that is missing or fails ends the program here, before the ring and the threads
        // exist, so there is nothing to take down.
        if (!utility || utility->initialize() != PE_OK) {
            fprintf(stderr, "The %s classes could not be registered\n", module);
            return 1;
        }
    }
    PStaticClassTable::registerAll();
    PNamespace::initialiseClasses();
    PNamespace::computeHierarchyIndices();
    PType::registerType(&getClassDescriptorFor<PBase>());
    // Set before the pool is initialised further down.
    PThreadPool::setWorkerThreadCount(kWorkers);
    void* ring = allocateAligned(kRingBytes, 16);
    // Stays 1 when the storage, the ring or the pool cannot be had, so a run that measured nothing
    // reports failure. The chain below stops at the first of these that fails.
    int status = 1;
    if (ring && PPreprocessRingBuffer::instance().initialise(ring, kRingBytes) == PE_OK &&
        PThreadPool::getGlobalThreadPool().initialize() == PE_OK) {
        status = measureSegmentContexts(ring);
        // Each measurement starts only when the one before it succeeded, and the first failure
        // becomes the exit status.
        if (status == 0)
            status = measureCloning();
        if (status == 0)
            status = measureRibbonBeam();
        PThreadPool::getGlobalThreadPool().terminate();
    }
    // The pool has ended by now, so no worker uses the ring. The ring gives up its storage before
    // that storage is freed, and the classes go last.
    PPreprocessRingBuffer::instance().terminate();
    deallocate(ring);
    PUtilityRendering::instance().terminate();
    PNamespace::terminateClasses();
    return status;
}
