// Culling and recording a frame of 10,000 mesh instances: on the job pool's eight workers against
// one thread, and the one-thread path against a plain loop that culls the same bounds, sorts the
// same entries and writes the same draw records with the same parameter blocks. The instances are
// spread around a camera so that some lie outside its view; each has one segment whose shader
// reads the scene-wide, material, instance and per-draw blocks, as a game effect does. The render
// thread runs without a back end, so only the culling and recording are timed.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "engine/testsupport/PBenchmark.h"
#include "engine/rendering/bench/POccluderVisibilityBench.h"
#include "engine/core/containers/PPreprocessRingBuffer.h"
#include "engine/core/memory/PMemory.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PClassLayoutInterface.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/reflection/PType.h"
#include "engine/core/threads/PThreadPool.h"
#include "engine/core/threads/PThreadPoolWorkStealing.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/effects/PEffect.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/effects/PSceneRenderPass.h"
#include "engine/rendering/effects/PShader.h"
#include "engine/rendering/effects/PShaderParameterSemantic.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "engine/rendering/materials/PCaptureLayout.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/materials/PMaterialSelector.h"
#include "engine/rendering/materials/PParameterBuffer.h"
#include "engine/rendering/materials/PSceneWideParameterBuffer.h"
#include "engine/rendering/PUtilityRendering.h"
#include "engine/rendering/renderer/PRenderer.h"
#include "engine/rendering/renderer/PRendererForJobs.h"
#include "engine/rendering/renderer/PRenderThread.h"
#include "engine/rendering/renderer/PVisibilityJobSet.h"

using namespace Plinth;
using namespace Plinth::PRendering;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Point3;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

namespace {

constexpr uint32_t InstanceCount = 10000;
// The same number sets the size of the global pool in main() and the count of job renderers in
// measure(), so each worker has a renderer to itself.
constexpr uint32_t Workers = 8;
constexpr uint32_t Repetitions = 30;
constexpr uint32_t RingBytes = 4u << 20;
// The type codes of a four-float colour and a 4x4 matrix.
constexpr uint8_t Vector4Parameter = 65;
constexpr uint8_t Vector4Data = 3;
constexpr uint8_t MatrixData = 49;

// Creates one T inside the cluster. The cast goes through PBase, so T must derive from it, and T's
// class must already be registered, which main() sees to before measure() runs. The caller checks
// for null.
template <class T>
T* make(PCluster& cluster)
{
    return static_cast<T*>(static_cast<PBase*>(cluster.create(1, getClassDescriptorFor<T>())));
}

// Lays the definitions out behind a block's header; answers the block size, a multiple of 16.
uint16_t layOut(PArray<PShaderParameterDefinition>& definitions, const char* name, uint8_t parameterType,
                uint8_t dataType)
{
    // Zero is the failure answer throughout; measure() tests both block sizes for it before going
    // on.
    if (definitions.resize(1) != PE_OK || definitions[0].m_name.set(name) != PE_OK)
        return 0;
    definitions[0].m_parameterType = parameterType;
    definitions[0].m_dataType = dataType;
    uint32_t end = 0;
    if (layoutShaderParameters(sizeof(PParameterBuffer), definitions.getElements(), 1, end,
                               PClassLayoutInterface::getDefault()) != PE_OK)
        return 0;
    // Rounds up to the next multiple of 16: an end of 84 gives 99 with 15 added, and clearing the
    // low four bits leaves 96. The plain loop relies on this, since it steps over the instance
    // block without rounding again.
    return uint16_t((end + 15) & ~15u);
}

// At the origin looking along -z with a right angle of view, near 1 and far 1000.
PViewRecord makeCamera()
{
    // The four vectors are columns, so w becomes -z. A point at z = -1 gets depth 1.002 - 2.002 =
    // -1 over w = 1, and one at z = -1000 gets about 1000 over 1000, so depth runs from -1 to 1. A
    // point at z = -50 is inside the view only while x and y lie within -50..50.
    const Matrix4 projection(Vector4(1, 0, 0, 0), Vector4(0, 1, 0, 0), Vector4(0, 0, -1.002f, -1),
                             Vector4(0, 0, -2.002f, 0));
    // The camera sits at the origin without rotation, so its view matrix is the identity and the
    // projection alone serves as the view-projection.
    PViewRecord camera;
    camera.m_projectionMatrix = projection;
    camera.m_viewProjectionMatrix = projection;
    return camera;
}

// Builds one effect, material and mesh, places the instances, then times three ways of drawing the
// same scene in two pairs. The caller must have registered the classes and started the ring, both
// pools and the render thread. Answers 0, or 1 when the setup or a frame's drawing failed; main()
// returns that as the exit status.
int measure(PThreadPool& onePool)
{
    // Declared first and so destroyed last, after the selector and the renderer that refer to
    // objects made in it.
    PCluster cluster;
    auto* effect = make<PEffect>(cluster);
    PInstanceList* list = cluster.allocateInstanceList(1, getClassDescriptorFor<PEffectVariant>(), 0);
    if (!effect || !list)
        return 1;
    // The list only provides the storage; the variant is constructed in place because its
    // constructor takes the effect. The effect's own array then points back at it.
    auto* variant = new (list->m_firstObject) PEffectVariant(effect);
    effect->m_effectVariants.resize(1);
    effect->m_effectVariants[0] = variant;
    effect->m_contextVariantSwitches.resize(1);
    // The material's colour and the instance's world matrix.
    variant->m_tweakableParameterBufferSize =
        layOut(variant->m_tweakableShaderParameterDefinitions, "Colour", Vector4Parameter, Vector4Data);
    variant->m_untweakableParameterBufferSize =
        layOut(variant->m_untweakableShaderParameterDefinitions, "Model", PShaderParameterSemantic::model, MatrixData);
    if (!variant->m_tweakableParameterBufferSize || !variant->m_untweakableParameterBufferSize)
        return 1;
    variant->m_sceneRenderPasses.resize(1);
    PSceneRenderPass& opaque = variant->m_sceneRenderPasses[0];
    opaque.m_passType = PSceneRenderPassType::find("Opaque");
    opaque.m_shaders.resize(1);
    PShader& shader = opaque.m_shaders[0];
    // The plain loop fills the same four parameter slots by hand. A flag added or dropped here
    // needs the same change there, or the two sides no longer do equal work.
    shader.m_parameterBufferFrequenciesRequired = PShader::kSceneWideParameters | PShader::kMaterialParameters |
                                                  PShader::kInstanceParameters | PShader::kPerDrawParameters;
    // A per-draw block without lights: its header only.
    shader.m_parameterBufferSize = uint32_t((sizeof(PParameterBuffer) + 15) & ~size_t(15));
    shader.m_passes.resize(1);
    // Made only once the variant's definitions, block sizes and pass are filled in, because the
    // material is built from the variant.
    PMaterial* material = createMaterial(*variant, cluster);
    if (!material)
        return 1;

    // Boxes of 1 to 4 units at their own places in a slab ahead of the camera that is wider than
    // its view.
    PGeometry::PMesh mesh;
    // One segment means one draw per visible instance, which is why the plain loop's records need
    // no more than InstanceCount places.
    mesh.m_meshSegments.resize(1);
    mesh.m_meshSegments[0].m_primitiveType = 2;
    // A fixed seed repeats the same scene on every run of one build, so timings and the visible
    // count can be compared. Another compiler or standard library may place the boxes differently.
    std::mt19937 random(1);
    std::uniform_real_distribution<float> across(-100.0f, 100.0f);
    std::uniform_real_distribution<float> ahead(-200.0f, -2.0f);
    std::uniform_real_distribution<float> extent(1.0f, 4.0f);
    // Both arrays get their full size at once: instances and bounds keep pointers to these
    // elements, and growing the vectors later would move them.
    std::vector<PWorldMatrix> placements(InstanceCount);
    std::vector<PMeshInstanceBounds> bounds(InstanceCount);
    // Held by pointer so that an instance keeps its address while this vector grows; each bounds
    // record stores that address.
    std::vector<std::unique_ptr<PMeshInstance>> instances;
    for (uint32_t i = 0; i < InstanceCount; ++i) {
        placements[i].m_matrix.setTranslation(Vector3(across(random), across(random), ahead(random)));
        instances.push_back(std::make_unique<PMeshInstance>(mesh));
        instances.back()->m_localToWorldMatrix = &placements[i];
        instances.back()->setBounds(&bounds[i]);
        const Vector3 size(extent(random), extent(random), extent(random));
        // Centres the box on its local origin: a size of 4 runs from -2 to 2, and the world matrix
        // then moves it into place.
        bounds[i].setFromOriginAndExtent(size * -0.5f, size);
        bounds[i].m_worldMatrix = &placements[i];
        bounds[i].m_meshInstance = instances.back().get();
    }
    const PMaterialSelectorSingleMaterial selector(material);

    // The renderer records into this memory, so it is declared before the renderer and outlives
    // it.
    std::vector<uint8_t> block(PRenderer::kDataBytes + PRenderer::kCommandBytes + 16);
    PRenderer renderer(nullptr);
    if (renderer.initializeCommandBuffer(block.data(), PRenderer::kDataBytes, PRenderer::kCommandBytes) != PE_OK)
        return 1;
    const PViewRecord camera = makeCamera();
    renderer.setCamera(camera);
    // The effect's only scene pass has this type, so the renderer's current pass is one the
    // material can draw.
    renderer.setCurrentPassType(opaque.m_passType);
    std::vector<PRendererForJobs> jobRenderers(Workers);
    // Keeps the last failure from a timed frame. The timing carries on regardless, and the value
    // is looked at once everything has been printed.
    PResult result = PE_OK;
    uint32_t visible = 0;
    // Makes the timed body for either pool. The one-thread run passes no job renderers, the other
    // passes one for each worker.
    auto frame = [&](PThreadPool& pool, PRendererForJobs* renderers, uint32_t count) {
        // The closure runs after frame() has returned, so it copies the parameters renderers and
        // count. The pool is a reference to an object that lives longer than the closure.
        return [&, renderers, count] {
            renderer.beginScene(0);
            PVisibilityJobSet set(camera, 0, pool);
            // Room for the case where nothing is culled.
            set.reserveResults(InstanceCount);
            set.addBounds(bounds.data(), InstanceCount, sizeof(PMeshInstanceBounds));
            if (const PResult drawn = set.renderVisible(renderer, PRenderBatchContext{renderers, count}, &selector);
                drawn != PE_OK)
                result = drawn;
            renderer.endScene();
            renderer.flushCommands();
        };
    };
    // Given to bestOf() to run outside the timing. It waits until the render thread has worked
    // through the parts just handed over, so that this work does not spill into the next timed
    // frame.
    auto settle = [] { flushRenderThread(); };
    auto single = [&] { return PBench::bestOf(Repetitions, frame(onePool, nullptr, 0), settle); };
    auto jobs = [&] {
        return PBench::bestOf(Repetitions, frame(PThreadPool::getGlobalThreadPool(), jobRenderers.data(), Workers),
                              settle);
    };

    // The plain loop: the same box test and depth, a stable sort, then per visible instance its
    // command, its copy of the material block, its instance block with the world matrix and its
    // per-draw header, bumped through one data area.
    const Matrix4& viewProjection = camera.m_viewProjectionMatrix;
    // With this plane the depth is the world z of the box's centre, so in the ascending sort a
    // centre at z = -50 comes before one at z = -10.
    const Vector4 depthPlane(0, 0, 1, 0);
    // The entries, records and data area are allocated here, outside the timed loop, and sized for
    // every instance being visible.
    std::vector<PVisibleEntry> entries(InstanceCount);
    std::vector<PRenderCommand> records(InstanceCount);
    const uint32_t materialBytes = material->m_parameterBuffer->m_parameterBufferSize;
    const uint32_t instanceBytes = variant->m_untweakableParameterBufferSize;
    const uint32_t perDrawBytes = shader.m_parameterBufferSize;
    const uint32_t modelOffset = variant->m_untweakableShaderParameterDefinitions[0].m_bufferLoc.m_offset;
    // The instance and per-draw sizes are already multiples of 16, so only the material's is
    // rounded: 40 bytes would take (40 + 15) / 16 * 16 = 48. The extra 16 bytes leave room to move
    // the start forward.
    std::vector<uint8_t> data(size_t(InstanceCount) * ((materialBytes + 15) / 16 * 16 + instanceBytes + perDrawBytes) +
                              16);
    // Moves the start to a 16-byte boundary: an address with remainder 8 moves by 8, and the outer
    // remainder turns a step of 16 into 0 when it is already aligned.
    uint8_t* const dataStart = data.data() + (16 - reinterpret_cast<uintptr_t>(data.data()) % 16) % 16;
    auto plainFrame = [&] {
        PVisibleEntry* end = entries.data();
        for (const PMeshInstanceBounds& box : bounds) {
            if (!box.isVisible(viewProjection))
                continue;
            const Point3 centre(box.m_min[0] + 0.5f * box.m_size[0], box.m_min[1] + 0.5f * box.m_size[1],
                                box.m_min[2] + 0.5f * box.m_size[2]);
            *end = {box.m_meshInstance, planeDistance(depthPlane, Vector3(box.m_worldMatrix->getMatrix4() * centre)),
                    uint32_t(end - entries.data())};
            ++end;
        }
        // Stable, so boxes of equal depth stay in the order of the bounds array.
        std::stable_sort(entries.data(), end,
                         [](const PVisibleEntry& a, const PVisibleEntry& b) { return a.m_depth < b.m_depth; });
        uint8_t* cursor = dataStart;
        for (PVisibleEntry* entry = entries.data(); entry != end; ++entry) {
            PMeshInstance& instance = *entry->m_meshInstance;
            PGeometry::PMeshSegment& segment = instance.getMesh().m_meshSegments[0];
            const PMaterial* chosen = selector.selectMaterial(segment);
            auto* materialBlock = reinterpret_cast<PParameterBufferBase*>(cursor);
            // The copy includes the block's header and with it the size field; the instance and
            // per-draw blocks are not copied from anywhere, so their sizes are written by hand.
            memcpy(cursor, chosen->m_parameterBuffer, materialBytes);
            cursor += (materialBytes + 15) / 16 * 16;
            auto* instanceBlock = reinterpret_cast<PParameterBufferBase*>(cursor);
            instanceBlock->m_parameterBufferSize = instanceBytes;
            const Matrix4 world = instance.getLocalToWorldMatrix()->getMatrix4();
            memcpy(cursor + modelOffset, &world, sizeof(world));
            cursor += instanceBytes;
            auto* perDrawBlock = reinterpret_cast<PParameterBufferBase*>(cursor);
            perDrawBlock->m_parameterBufferSize = perDrawBytes;
            cursor += perDrawBytes;
            // Indexed by sorted position, so the records lie in draw order.
            PRenderCommand& record = records[size_t(entry - entries.data())];
            record = {};
            record.m_id = PRenderCommandId::Draw;
            record.m_draw.m_binding.m_effectVariant = chosen->m_effectVariant;
            record.m_draw.m_binding.m_pass = &shader.m_passes[0];
            // One scene-wide block serves every draw, so only its address is stored. These records
            // are written for the timing alone and are not handed to the render thread.
            record.m_draw.m_binding.m_parameters[PPassBinding::SceneWide] = renderer.getSceneWideBlock();
            record.m_draw.m_binding.m_parameters[PPassBinding::Material] = materialBlock;
            record.m_draw.m_binding.m_parameters[PPassBinding::Instance] = instanceBlock;
            record.m_draw.m_binding.m_parameters[PPassBinding::PerDraw] = perDrawBlock;
            record.m_draw.m_binding.m_segment = &segment;
        }
        visible = uint32_t(end - entries.data());
    };
    // Needs no settling step, as it gives the render thread nothing to do.
    auto plain = [&] { return PBench::bestOf(Repetitions, plainFrame); };
    // The title names the visible count, which the plain loop finds.
    plainFrame();
    char line[128];
    snprintf(line, sizeof(line), "Culling and recording %u mesh instances, %u visible", InstanceCount, visible);
    PBench::printTitle(line);
    // Braces evaluate from left to right, so each pair times the jobs and then the single thread
    // back to back, and a slow spell of the machine tends to touch both.
    PBench::printFiveRuns("jobs on 8 workers", "one thread", PBench::PRatio::ShareOfSpeed,
                          [&] { return PBench::PTimedPair{jobs(), single()}; });
    PBench::printFiveRuns("one thread", "a plain loop culling and writing the draw records",
                          PBench::PRatio::MultipleOfTime, [&] { return PBench::PTimedPair{single(), plain()}; });
    // Ends recording while the render thread is still running; main() stops that thread only after
    // measure() returns.
    renderer.finishRecording();
    if (result != PE_OK) {
        fprintf(stderr, "Drawing failed with %d\n", int(result));
        return 1;
    }
    return 0;
}

} // namespace

int main()
{
    PType::registerCoreTypes();
    Plinth::PInternal::registerBaseClass();
    if (PUtilityRendering::instance().initialize() != PE_OK) {
        fprintf(stderr, "The rendering classes could not be registered\n");
        return 1;
    }
    // Comes after the rendering module has registered its classes, so that they are included.
    PNamespace::initialiseClasses();
    // Set before the global pool is initialized below, which is when its workers start.
    PThreadPool::setWorkerThreadCount(Workers);
    void* ringMemory = allocateAligned(RingBytes, 16);
    PThreadPoolWorkStealing onePool(1, 1024);
    // Stays 1 unless both measurements succeed, so a failed start also ends in a failing exit
    // status.
    int status = 1;
    // The chain stops at the first step that fails, so nothing after it is started and neither
    // measurement runs.
    if (ringMemory && PPreprocessRingBuffer::instance().initialise(ringMemory, RingBytes) == PE_OK &&
        onePool.initialize() == PE_OK && PThreadPool::getGlobalThreadPool().initialize() == PE_OK &&
        PRenderThread::instance().initialize() == PE_OK) {
        status = measure(onePool);
        // The occluder measurement uses the global pool and the ring as well, so it has to run
        // before the shutdown below.
        if (status == 0)
            status = measureOccluderVisibility();
        PRenderThread::instance().terminate();
        PThreadPool::getGlobalThreadPool().terminate();
    }
    onePool.terminate();
    // The ring works in ringMemory, so it is shut down before that memory is released.
    PPreprocessRingBuffer::instance().terminate();
    deallocate(ringMemory);
    PUtilityRendering::instance().terminate();
    PNamespace::terminateClasses();
    return status;
}
