// Recording a frame of 10,000 mesh instances: on the job pool's eight workers against one thread,
// and the one-thread path against a plain loop that writes the same draw records. The render thread
// runs without a back end, so only the recording is timed; each instance has one segment of one
// pass whose shader reads no parameter blocks.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/core/bench/PBenchmark.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/reflection/PType.h"
#include "engine/core/threads/PThreadPool.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/PEffect.h"
#include "engine/rendering/PEffectVariant.h"
#include "engine/rendering/PMaterial.h"
#include "engine/rendering/PMaterialSelector.h"
#include "engine/rendering/PMeshInstance.h"
#include "engine/rendering/PRenderThread.h"
#include "engine/rendering/PRenderer.h"
#include "engine/rendering/PRendererForJobs.h"
#include "engine/rendering/PSceneRenderPass.h"
#include "engine/rendering/PShader.h"
#include "engine/rendering/PUtilityRendering.h"
#include "engine/scene/PCamera.h"

using namespace Plinth;
using namespace Plinth::PRendering;

namespace {

constexpr uint32_t InstanceCount = 10000;
constexpr uint32_t Workers = 8;
constexpr uint32_t Repetitions = 10;

template <class T>
T* make(PCluster& cluster)
{
    return static_cast<T*>(static_cast<PBase*>(cluster.create(1, getClassDescriptorFor<T>())));
}

int measure()
{
    PCluster cluster;
    auto* effect = make<PEffect>(cluster);
    PInstanceList* list = cluster.allocateInstanceList(1, getClassDescriptorFor<PEffectVariant>(), 0);
    if (!effect || !list)
        return 1;
    auto* variant = new (list->m_firstObject) PEffectVariant(effect);
    effect->m_effectVariants.resize(1);
    effect->m_effectVariants[0] = variant;
    effect->m_contextVariantSwitches.resize(1);
    variant->m_sceneRenderPasses.resize(1);
    PSceneRenderPass& opaque = variant->m_sceneRenderPasses[0];
    opaque.m_passType = PSceneRenderPassType::find("Opaque");
    opaque.m_shaders.resize(1);
    PShader& shader = opaque.m_shaders[0];
    shader.m_parameterBufferFrequenciesRequired = 0;
    shader.m_passes.resize(1);
    PMaterial* material = createMaterial(*variant, cluster);
    if (!material)
        return 1;

    PGeometry::PMesh mesh;
    mesh.m_meshSegments.resize(1);
    mesh.m_meshSegments[0].m_primitiveType = 2;
    PWorldMatrix world(Vectormath::Scalar::Aos::Matrix4::identity());
    std::vector<std::unique_ptr<PMeshInstance>> instances;
    std::vector<PMeshInstance*> pointers;
    for (uint32_t i = 0; i < InstanceCount; ++i) {
        instances.push_back(std::make_unique<PMeshInstance>(mesh));
        instances.back()->m_localToWorldMatrix = &world;
        pointers.push_back(instances.back().get());
    }
    const PMaterialSelectorSingleMaterial selector(material);

    std::vector<uint8_t> block(PRenderer::kDataBytes + PRenderer::kCommandBytes + 16);
    PRenderer renderer(nullptr);
    if (renderer.initializeCommandBuffer(block.data(), PRenderer::kDataBytes, PRenderer::kCommandBytes) != PE_OK)
        return 1;
    PCamera camera;
    renderer.setCamera(camera);
    renderer.setCurrentPassType(opaque.m_passType);
    std::vector<PRendererForJobs> jobRenderers(Workers);
    PMeshInstance* const* first = pointers.data();
    PMeshInstance* const* end = first + pointers.size();
    PResult result = PE_OK;
    auto frame = [&](PRendererForJobs* renderers, uint32_t count) {
        return [&, renderers, count] {
            renderer.beginScene(0);
            if (const PResult drawn = renderer.renderMeshInstances(first, end, renderers, count, &selector); drawn != PE_OK)
                result = drawn;
            renderer.endScene();
            renderer.flushCommands();
        };
    };
    auto settle = [] { flushRenderThread(); };
    const double single = PBench::bestOf(Repetitions, frame(nullptr, 0), settle);
    const double jobs = PBench::bestOf(Repetitions, frame(jobRenderers.data(), Workers), settle);

    std::vector<PRenderCommand> records(InstanceCount);
    const double plain = PBench::bestOf(Repetitions, [&] {
        for (uint32_t i = 0; i < InstanceCount; ++i) {
            PMaterial* chosen = selector.selectMaterial(mesh.m_meshSegments[0]);
            PRenderCommand& record = records[i];
            record = {};
            record.m_id = PRenderCommandId::Draw;
            record.m_draw.m_binding.m_effectVariant = chosen->m_effectVariant;
            record.m_draw.m_binding.m_pass = &shader.m_passes[0];
            record.m_draw.m_binding.m_segment = &pointers[i]->getMesh().m_meshSegments[0];
        }
    });
    renderer.finishRecording();
    if (result != PE_OK) {
        fprintf(stderr, "Drawing failed with %d\n", int(result));
        return 1;
    }
    char line[128];
    snprintf(line, sizeof(line), "Recording %u mesh instances", InstanceCount);
    PBench::printTitle(line);
    PBench::printFigure("jobs on 8 workers", jobs, "one thread", single, PBench::PRatio::ShareOfSpeed);
    PBench::printFigure("one thread", single, "a plain loop writing the draw records", plain,
                        PBench::PRatio::MultipleOfTime);
    return 0;
}

} // namespace

int main()
{
    PType::registerCoreTypes();
    PInternal::registerBaseClass();
    if (PUtilityRendering::instance().initialize() != PE_OK) {
        fprintf(stderr, "The rendering classes could not be registered\n");
        return 1;
    }
    PNamespace::initialiseClasses();
    PThreadPool::setWorkerThreadCount(Workers);
    int status = 1;
    if (PThreadPool::getGlobalThreadPool().initialize() == PE_OK && PRenderThread::instance().initialize() == PE_OK) {
        status = measure();
        PRenderThread::instance().terminate();
        PThreadPool::getGlobalThreadPool().terminate();
    }
    PUtilityRendering::instance().terminate();
    PNamespace::terminateClasses();
    return status;
}
