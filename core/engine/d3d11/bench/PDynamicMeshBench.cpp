// 200 instances of a mesh of one segment and 2,000 vertices, each with a modifier-network dynamic
// mesh of its own sources: the frame records the instances' draws on this thread, and the render
// thread, executing it, has its job pool run each mesh's network's packet into the dynamic ring,
// uploads the ring and draws. Against it, a plain loop that builds the same palette and does the
// same arithmetic from the same sources into arrays of its own. The instances stand beside the view, so that the
// device clips their triangles instead of filling pixels. Before timing, one frame's first mesh is
// read back at its draw and compared with the loop's result.
#include "engine/d3d11/bench/PDynamicMeshBench.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/testsupport/PBenchmark.h"
#include "engine/core/maths/PMatrix.h"
#include "engine/core/PUtility.h"
#include "engine/core/threads/PThreadPool.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/d3d11/testsupport/PBenchDevice.h"
#include "engine/d3d11/testsupport/PDrawBenchCalls.h"
#include "engine/d3d11/PD3D11CommandTable.h"
#include "engine/d3d11/PD3D11Context.h"
#include "engine/d3d11/testsupport/ClusterPlatformData.h"
#include "engine/d3d11/testsupport/CompiledEffects.h"
#include "engine/dynamicgeometry/bench/PlainLoops.h"
#include "engine/device/PD3D11ContextLock.h"
#include "engine/dynamicgeometry/PModifierNetwork.h"
#include "engine/dynamicgeometry/PModifierNetworkDynamicMesh.h"
#include "engine/dynamicgeometry/PModifierNetworkDynamicMeshInstance.h"
#include "engine/dynamicgeometry/PModifierNetworkInstance.h"
#include "engine/dynamicgeometry/PMorphModifiers.h"
#include "engine/dynamicgeometry/PSkinningModifiers.h"
#include "engine/geometry/PMesh.h"
#include "engine/geometry/PVertexSemanticBindings.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/effects/PSceneRenderPassType.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/materials/PSceneWideParameterSet.h"
#include "engine/rendering/renderer/PDynamicGeometryProcessor.h"
#include "engine/rendering/renderer/PRenderCommandTable.h"
#include "engine/rendering/renderer/PRenderer.h"
#include "engine/rendering/renderer/PRenderThread.h"
#include "engine/rendering/renderer/PViewRecord.h"
#include "engine/serialization/PUtilitySerialization.h"
#include "engine/testsupport/ClusterBytes.h"
#include "engine/testsupport/RenderClusterTestSupport.h"

using namespace Plinth;
using namespace Plinth::PRendering;
using namespace Plinth::PDynamicGeometry;
using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;

namespace {

using Bench::kBones;
using Bench::kMeshes;
using Bench::kRepetitions;
using Bench::kTargets;
using Bench::kVertices;
constexpr uint32_t kWidth = 64;
constexpr uint32_t kHeight = 64;
constexpr uint32_t kFloat3 = 2;
// Workers of the render thread's job pool, which runs the networks.
constexpr uint32_t kJobWorkers = 4;

// The skinned effect reads the network's world-space streams, by semantics of their own.
constexpr const char* kSkinnedVertexSource = R"(
cbuffer Parameters : register(b0)
{
    float4x4 ViewProj;
};
float4 main(float3 position : WORLDVERTEX, float3 normal : WORLDNORMAL) : SV_Position
{
    return mul(ViewProj, float4(position + 0.001 * normal, 1.0));
}
)";
constexpr const char* kPixelSource = R"(
float4 main(float4 position : SV_Position) : SV_Target
{
    return float4(1.0, 0.0, 0.0, 1.0);
}
)";

const PGeometry::PRenderDataType* renderDataType(const char* name)
{
    return PGeometry::PRenderDataType::findStaticType(name);
}

// What is common to both scenes: the effect's material, the source mesh of one segment, the
// instances beside the view, and one dynamic mesh (of one output stream per network output) with
// its instance per mesh instance.
struct DynamicScene {
    // The material is looked up in this cluster after loading. Declared before the mesh, it is
    // destroyed after the mesh that refers to the material.
    PCluster m_asset;
    PGeometry::PMesh m_mesh;
    // One compiled network serves all the dynamic meshes; they differ in their source blocks.
    PModifierNetwork m_network;
    // One flat array, mesh by mesh, with a block for each network input; source() does the
    // indexing.
    std::unique_ptr<PGeometry::PDynamicDataBlock[]> m_sources;
    PWorldMatrix m_world{Matrix4::identity().setTranslation(Vector3(1000.0f, 0.0f, 0.0f))};
    std::unique_ptr<PModifierNetworkDynamicMesh[]> m_dynamicMeshes;
    std::vector<std::unique_ptr<PDynamicMeshInstance>> m_dynamicInstances;
    // The mesh instances are given plain addresses of the dynamic instances and of m_world.
    // Standing after both, they are destroyed first.
    std::vector<std::unique_ptr<PMeshInstance>> m_instances;
    // The plain loop's results, mesh after mesh, with a mesh's outputs one behind the other.
    std::vector<float> m_out;

    const float* source(uint32_t mesh, uint32_t input) const
    {
        // With the skin network's four inputs, input 3 of mesh 2 is block 2 * 4 + 3 = 11. This
        // matches build's layout only while build is given one element size per network input.
        return reinterpret_cast<const float*>(m_sources[mesh * m_network.getInputCount() + input].m_data.getElements());
    }

    // The material of an effect of the vertex program and the red pixel program.
    bool loadMaterial(const char* vertexSource)
    {
        PCluster saved;
        std::string error;
        PResult result = PE_OK;
        if (!Testing::createEffectMaterial(saved, {{"Opaque", vertexSource, kPixelSource}}, error, result)) {
            fprintf(stderr, "The effect could not be made: %s\n", error.c_str());
            return false;
        }
        // The effect is written to bytes and loaded back, so the scene uses the loaded material
        // and `saved` can end with this function. The load is why measureDynamicMeshes starts the
        // loaders before any scene is built.
        Testing::PlatformDataWriter writer("", "", "", 0);
        const std::string bytes = Testing::saveToBytes(saved, writer);
        PMaterial* material = nullptr;
        // The tests run in this order: the lookup searches the cluster only once it has loaded,
        // and a cluster without a material fails here.
        if (bytes.empty() || Testing::loadCluster(bytes, m_asset) != PE_OK ||
            !(material = Testing::firstOf<PMaterial>(m_asset)))
            return false;
        // One segment and one material slot; the slot has to exist before setMaterial fills index
        // 0.
        m_mesh.m_defaultMaterials.m_materials.resize(1);
        return m_mesh.m_meshSegments.resize(1) == PE_OK && m_mesh.m_defaultMaterials.setMaterial(0, material) == PE_OK;
    }

    // The network of one instance of `modifier`; every mesh gets `inputs` blocks of sources of the
    // given element sizes, filled by `fill` (the mesh's blocks' bytes, in input order), and the
    // instances their dynamic meshes, whose streams take `outputs`.
    template <class Fill>
    bool build(PModifier& modifier, std::initializer_list<uint32_t> elementSizes,
               std::initializer_list<const char*> outputs, const PGeometry::PVertexStream* sourceStream, Fill fill)
    {
        // The network is complete and compiled before any dynamic mesh is given it below.
        if (m_network.setModifierCount(1) != PE_OK || m_network.setModifier(0, &modifier) != PE_OK ||
            m_network.compile(nullptr) != PE_OK)
            return false;
        const uint32_t inputs = uint32_t(elementSizes.size());
        m_mesh.m_meshSegments[0].m_primitiveType = PGeometry::PE_PRIMITIVE_TRIANGLELIST;
        m_sources.reset(new PGeometry::PDynamicDataBlock[kMeshes * inputs]);
        m_dynamicMeshes.reset(new PModifierNetworkDynamicMesh[kMeshes]);
        // `streams` and `bytes` are refilled for every mesh. The blocks that the streams point at
        // belong to m_sources and so outlive this function.
        std::vector<PRenderStream> streams(inputs);
        PModifierNetwork* networks[] = {&m_network};
        std::vector<uint8_t*> bytes(inputs);
        for (uint32_t m = 0; m < kMeshes; ++m) {
            uint32_t q = 0;
            for (uint32_t size : elementSizes) {
                PGeometry::PDynamicDataBlock& block = m_sources[m * inputs + q];
                // Elements of 12 bytes for 2,000 vertices make a block of 24,000 bytes. The size
                // is set before the address is taken below, because the address must be that of
                // the sized storage.
                if (block.setDataSize(size * kVertices) != PE_OK)
                    return false;
                bytes[q] = block.m_data.getElements();
                streams[q].m_dataBlock = &block;
                // The increment stands in the last use of q, so the block, its address and its
                // stream all land at the same index. The cast only fits the field's non-const
                // pointer; the skin scene passes null here.
                streams[q++].m_vertexStream = const_cast<PGeometry::PVertexStream*>(sourceStream);
            }
            // Called once per mesh with that mesh's own blocks. Both scenes capture one random
            // generator by reference, so it runs on from mesh to mesh instead of starting again.
            fill(bytes.data());
            PModifierNetworkDynamicMesh& dynamic = m_dynamicMeshes[m];
            if (dynamic.m_segments.resize(1) != PE_OK || dynamic.m_dynamicStreams.resize(uint32_t(outputs.size())) != PE_OK)
                return false;
            // The single segment takes all the output streams, and each stream holds one element
            // per vertex.
            dynamic.m_segments[0].m_streamCount = uint32_t(outputs.size());
            dynamic.m_segments[0].m_elementCount = kVertices;
            uint32_t j = 0;
            for (const char* output : outputs) {
                dynamic.m_dynamicStreams[j].m_renderDataType = renderDataType(output);
                // Every output starts at 0 because it has a stream to itself and is not
                // interleaved with the others. The comparison in drawsTheLoopsVertices relies on
                // it: the first block must hold the first output alone.
                dynamic.m_dynamicStreams[j].m_offset = 0;
                dynamic.m_dynamicStreams[j++].m_type = kFloat3;
            }
            if (dynamic.setModifierNetworks(networks, streams) != PE_OK)
                return false;
            m_dynamicInstances.emplace_back(dynamic.createInstance());
            m_instances.push_back(std::make_unique<PMeshInstance>(m_mesh));
            // Tested after both vectors have grown, so they stay parallel, and before the pointer
            // is put to use.
            if (!m_dynamicInstances.back())
                return false;
            m_instances.back()->m_dynamicMeshInstance = m_dynamicInstances.back().get();
            m_instances.back()->m_localToWorldMatrix = &m_world;
        }
        // Three floats per vertex and output: with 200 meshes of 2,000 vertices, the skin scene's
        // two outputs take 2,400,000 floats and the morph scene's single output 1,200,000. The
        // size_t cast makes the product one of size_t from the start.
        m_out.resize(size_t(kMeshes) * kVertices * 3 * outputs.size());
        return true;
    }
};

// Four bones a vertex, each a quarter, from a palette of 32 joints turned about y.
struct SkinScene : DynamicScene {
    // These tie the vertex shader's own semantics to the data types of the network's outputs. As
    // members they exist before build loads the effect and last until the scene's draws are over.
    PUserSemanticBinding m_worldVertex{"WORLDVERTEX", renderDataType("WorldVertex")};
    PUserSemanticBinding m_worldNormal{"WORLDNORMAL", renderDataType("WorldNormal")};

    bool build()
    {
        // loadMaterial has to come first: it creates the one mesh segment whose skin bones are
        // resized at the end of this condition.
        if (!loadMaterial(kSkinnedVertexSource) || m_mesh.m_defaultPose.resize(kBones) != PE_OK ||
            m_mesh.m_matrixParents.resize(kBones) != PE_OK || m_mesh.m_skeletonMatrices.resize(kBones) != PE_OK ||
            m_mesh.m_meshSegments[0].m_skinBones.resize(kBones) != PE_OK)
            return false;
        for (uint32_t b = 0; b < kBones; ++b) {
            m_mesh.m_defaultPose[b] = PMatrix4(Bench::jointPose(b));
            // No joint has a parent, so runLoop can use each default pose as it stands, without
            // multiplying along a chain. Bone b also takes pose b and skeleton matrix b, the same
            // pairing as the loop's palette[b].
            m_mesh.m_matrixParents[b] = -1;
            m_mesh.m_skeletonMatrices[b] = PMatrix4(Bench::skeletonMatrix(b));
            m_mesh.m_meshSegments[0].m_skinBones[b].m_hierarchyMatrixIndex = uint16_t(b);
            m_mesh.m_meshSegments[0].m_skinBones[b].m_skeletonMatrixIndex = uint16_t(b);
        }
        PBench::PInputRandom random(7);
        // Qualified because this struct's build hides the base's. The four inputs take 12 + 12 +
        // 16 + 4 = 44 bytes a vertex; the first three are filled as floats and the last as bytes,
        // and runLoop reads them back the same way.
        return DynamicScene::build(getSkinModifier(), {12, 12, 16, 4}, {"WorldVertex", "WorldNormal"}, nullptr,
                                   [&](uint8_t* const* bytes) {
                                       Bench::fillSkinSources(random, kVertices, reinterpret_cast<float*>(bytes[0]),
                                                              reinterpret_cast<float*>(bytes[1]),
                                                              reinterpret_cast<float*>(bytes[2]), bytes[3]);
                                   });
    }

    void runLoop()
    {
        Matrix4 palette[kBones];
        const Matrix4 world = m_world.getMatrix4();
        for (uint32_t m = 0; m < kMeshes; ++m) {
            // Built again for each mesh although its inputs are the same for all, so the loop's
            // time includes one palette per mesh. The world matrix is part of it, which puts the
            // results in world space like the streams the shader reads.
            for (uint32_t b = 0; b < kBones; ++b)
                palette[b] = world * m_mesh.m_defaultPose[b].toMatrix4() * m_mesh.m_skeletonMatrices[b].toMatrix4();
            // Six floats a vertex: at 2,000 vertices mesh 1 starts at float 12,000, its first
            // output fills 6,000 floats and its second begins at 18,000.
            float* out = &m_out[size_t(m) * kVertices * 6];
            Bench::skinPlainly(palette, kVertices, source(m, 0), source(m, 1), source(m, 2),
                               reinterpret_cast<const uint8_t*>(source(m, 3)), out, out + 3 * kVertices);
        }
    }
};

// Three targets blended by the weights of one network instance that every dynamic instance shares.
struct MorphScene : DynamicScene {
    // A member and not a local of build, because the source streams given to the meshes carry its
    // address.
    PGeometry::PVertexStream m_sourceStream;
    PModifierNetworkInstance m_state;
    PMorphModifierWeightsUserDataObject m_weights;

    bool build()
    {
        m_sourceStream.m_renderDataType = renderDataType("Vertex");
        PBench::PInputRandom random(11);
        if (!loadMaterial(Testing::kPlacedPositionVertexSource) ||
            !DynamicScene::build(*getMorphModifiers()[4], {12, 12, 12}, {"Vertex"}, &m_sourceStream,
                                 [&](uint8_t* const* bytes) {
                                     // This writes kTargets blocks, so the list of element sizes
                                     // above needs as many entries.
                                     for (uint32_t q = 0; q < kTargets; ++q)
                                         Bench::fillMorphTarget(random, 3 * kVertices,
                                                                reinterpret_cast<float*>(bytes[q]));
                                 }))
            return false;
        // Numbers the inputs by target, in the order in which the blocks were filled. It follows
        // the base's build, which sets the modifier and compiles the network.
        for (uint32_t q = 0; q < kTargets; ++q)
            m_network.m_inputs[q].m_info = q;
        if (m_weights.m_weights.resize(kTargets) != PE_OK || m_state.setModifierNetwork(&m_network) != PE_OK ||
            m_state.setModifierUserData(0, &m_weights) != PE_OK)
            return false;
        m_weights.m_weights[1] = 0.3f;
        m_weights.m_weights[2] = 0.2f;
        // The cast holds because every one of these instances came from a
        // PModifierNetworkDynamicMesh. Slot 0 belongs to the only network build passes, so all
        // instances now take their weights from m_state.
        for (const auto& instance : m_dynamicInstances)
            static_cast<PModifierNetworkDynamicMeshInstance&>(*instance).m_modifierNetworkInstances[0] = &m_state;
        return true;
    }

    void runLoop()
    {
        // Read from the same object as the network's weights, so a change to them in build reaches
        // both sides.
        const float w[kTargets] = {m_weights.getMorphWeight(0), m_weights.getMorphWeight(1),
                                   m_weights.getMorphWeight(2)};
        for (uint32_t m = 0; m < kMeshes; ++m)
            Bench::morphPlainly(source(m, 0), source(m, 1), source(m, 2), w, 3 * kVertices,
                                &m_out[size_t(m) * kVertices * 3]);
    }
};

// Keeps the first dynamic block of the watched mesh's draw as the render thread draws it.
struct DrawWatch {
    // The state is static because a command handler is a plain function pointer and can carry
    // none. s_draw must hold the real handler before draw is installed, as every command is passed
    // on to it.
    static inline PRenderCommandHandler s_draw = nullptr;
    static inline const PGeometry::PDynamicMesh* s_watched = nullptr;
    static inline std::vector<float> s_seen;

    static void draw(PRenderContext* context, PRenderCommand& command)
    {
        // The null test matters while nothing is watched: a draw without a dynamic mesh would
        // otherwise equal a null s_watched.
        if (command.m_draw.m_dynamicMesh && command.m_draw.m_dynamicMesh == s_watched) {
            PArray<PGeometry::PDataBlock> blocks;
            viewDynamicBlocks(command.m_draw, blocks);
            // Without a block or a CPU address nothing is kept. s_seen then stays empty, and the
            // caller's size test reports the failure.
            if (blocks.getCount() && blocks[0].m_cpuData) {
                const auto* values = static_cast<const float*>(blocks[0].m_cpuData);
                // The values are copied at the draw, as the block is only a view of memory that
                // belongs to the dynamic geometry. 24,000 bytes give 6,000 floats.
                s_seen.assign(values, values + blocks[0].m_dataSize / sizeof(float));
            }
        }
        s_draw(context, command);
    }
};

// One frame of every instance, executed and submitted; false when a draw could not be recorded.
bool drawFrame(PRenderer& renderer, DynamicScene& scene, uint32_t frame)
{
    // The first of these calls to fail skips the others, but the frame still goes on to its end.
    bool drawn = renderer.setRenderTarget(nullptr, 0) == PE_OK && renderer.setViewport(0, 0, kWidth, kHeight) == PE_OK &&
                 renderer.beginScene(PRenderer::kClearDepth) == PE_OK && renderer.clear(PRenderer::kClearColor) == PE_OK;
    for (const auto& instance : scene.m_instances)
        drawn = renderer.renderMeshInstance(*instance, nullptr, nullptr, frame) == PE_OK && drawn;
    drawn = renderer.endScene() == PE_OK && drawn;
    // Recorded commands are handed over and executed first; only then does the immediate context
    // hold all their Direct3D calls for the flush below. The block around the lock releases it
    // before endFrame.
    renderer.flushCommands();
    flushRenderThread();
    {
        PD3D11ContextLock lock;
        flushImmediateContext();
    }
    return renderer.endFrame() == PE_OK && drawn;
}

// The first mesh as the render thread drew it, against the loop's first mesh.
bool drawsTheLoopsVertices(PRenderer& renderer, DynamicScene& scene, uint32_t& frame)
{
    // A copy of the table in which only the draw handler is replaced. The render thread is given
    // the copy's address, so the real table must be back before this function returns, whether or
    // not the frame succeeded.
    PRenderCommandTable table = getD3D11CommandTable();
    DrawWatch::s_draw = table.m_handlers[uint32_t(PRenderCommandId::Draw)];
    DrawWatch::s_watched = &scene.m_dynamicMeshes[0];
    DrawWatch::s_seen.clear();
    table.set(PRenderCommandId::Draw, &DrawWatch::draw);
    PRenderThread::instance().setCommandTable(&table);
    // `frame` is a reference, so the timed frames later count on from this one.
    const bool drawn = drawFrame(renderer, scene, ++frame);
    // No draw may still be running through the copy when the tables are exchanged, and s_seen is
    // complete once this returns.
    flushRenderThread();
    PRenderThread::instance().setCommandTable(&getD3D11CommandTable());
    // Also keeps the loop below inside s_seen. The size is that of one output of one mesh, so the
    // skin scene is compared by its first output.
    if (!drawn || DrawWatch::s_seen.size() != 3 * kVertices)
        return false;
    for (uint32_t i = 0; i < 3 * kVertices; ++i) {
        // The tolerance grows with the value: 0.001 around 0, but about 1.001 around 1,000, where
        // the world matrix moves the skinned positions. m_out begins with mesh 0, so the same
        // index serves both arrays.
        if (std::fabs(DrawWatch::s_seen[i] - scene.m_out[i]) > 1e-3f * (1.0f + std::fabs(scene.m_out[i])))
            return false;
    }
    return true;
}

// Scene has to derive from DynamicScene and add build and runLoop. A false result means that the
// build, the comparison or one of the timed frames failed.
template <class Scene>
bool measure(PRenderer& renderer, const char* title, const char* figure)
{
    Scene scene;
    if (!scene.build()) {
        fprintf(stderr, "%s: the scene could not be built\n", figure);
        return false;
    }
    uint32_t frame = 0;
    // Must precede the comparison, which reads the loop's results from m_out.
    scene.runLoop();
    if (!drawsTheLoopsVertices(renderer, scene, frame)) {
        fprintf(stderr, "%s: the drawn vertices are not the loop's\n", figure);
        return false;
    }
    const auto idle = [] {
        PD3D11ContextLock lock;
        waitForDeviceIdle();
    };
    bool drawn = true;
    PBench::printTitle(title);
    PBench::printFiveRuns(figure, "plain loop", PBench::PRatio::MultipleOfTime, [&] {
        // A failed frame does not stop the timing; it stays in `drawn`, which is returned at the
        // end. `idle` is given to the engine's side alone, since the loop leaves no work on the
        // device.
        const double engine = PBench::bestOf(
            kRepetitions, [&] { drawn = drawFrame(renderer, scene, ++frame) && drawn; }, idle);
        const double loop = PBench::bestOf(kRepetitions, [&] { scene.runLoop(); });
        return PBench::PTimedPair{engine, loop};
    });
    return drawn;
}

} // namespace

int measureDynamicMeshes()
{
    // Stays 1 if the loaders do not start, as the renderer is then never run.
    int status = 1;
    // The render thread sizes its job pool from the global pool's configuration.
    PThreadPool::setWorkerThreadCount(kJobWorkers);
    if (PSerialization::PUtilitySerialization::instance().initialize() != PE_OK ||
        PUtility::find("Geometry")->initialize() != PE_OK) {
        fprintf(stderr, "The loaders could not start\n");
    } else {
        status = runWithRenderer([](PRenderer& renderer) {
            const PViewRecord camera;
            renderer.setCamera(camera);
            renderer.setSceneWideSource(&getSceneWideParameterSet());
            // The same name under which loadMaterial files the effect's programs; the two have to
            // agree for the pass to find them.
            renderer.setCurrentPassType(PSceneRenderPassType::find("Opaque"));
            const bool skinned = measure<SkinScene>(renderer,
                                                    "Dynamic meshes: 200 of 2,000 vertices skinned over four bones "
                                                    "on the render thread's 4 job workers",
                                                    "Skin network in a frame");
            // Measured into a variable of its own before the results are combined, so the morph
            // scene runs even when the skin scene has failed.
            const bool morphed = measure<MorphScene>(renderer,
                                                     "Dynamic meshes: 200 of 2,000 vertices morphed from three "
                                                     "targets on the render thread's 4 job workers",
                                                     "Morph33 network in a frame");
            return skinned && morphed ? 0 : 1;
        });
    }
    // The loaders end in the reverse of their starting order. By now the scenes, which are locals
    // of measure, and the clusters they loaded are gone.
    PUtility::find("Geometry")->terminate();
    PSerialization::PUtilitySerialization::instance().terminate();
    return status;
}
