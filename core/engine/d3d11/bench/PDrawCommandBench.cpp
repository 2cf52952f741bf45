// A frame of small draws recorded into the main renderer's command buffer and executed by the
// render thread, against the back end's draw handler called directly in a loop on one thread with
// the same command: the engine's CPU cost per draw on top of the Direct3D 11 calls the draw makes.
// Both end with a flush of the immediate context, and before each the device finishes what earlier
// frames left, since draws queued behind a full driver queue would time the device instead.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "engine/testsupport/PBenchmark.h"
#include "engine/d3d11/testsupport/PBenchDevice.h"
#include "engine/d3d11/testsupport/PDrawBenchCalls.h"
#include "engine/d3d11/bench/PDynamicMeshBench.h"
#include "engine/d3d11/bench/PShadowPassBench.h"
#include "engine/d3d11/PD3D11CommandTable.h"
#include "engine/d3d11/PD3D11Context.h"
#include "engine/d3d11/PD3D11PassOperations_local.h"
#include "engine/d3d11/testsupport/RedTestPass.h"
#include "engine/device/PD3D11ContextLock.h"
#include "engine/geometry/PMeshSegment.h"
#include "engine/rendering/effects/PShaderPass.h"
#include "engine/rendering/effects/PShaderProgram.h"
#include "engine/rendering/renderer/PPassBindingRecord.h"
#include "engine/rendering/renderer/PRenderer.h"
#include "engine/rendering/renderer/PRenderThread.h"

using namespace Plinth;
using namespace Plinth::PRendering;

namespace {

constexpr uint32_t DrawCount = 10000;
constexpr uint32_t Repetitions = 30;
constexpr uint32_t HandOffCount = 1000;
constexpr uint32_t Width = 64;
constexpr uint32_t Height = 64;
constexpr uint32_t TriangleList = 2;

// A small triangle over the middle of the target.
constexpr float Triangle[] = {-0.5f, -0.5f, 0.0f, 0.5f, 0.5f, -0.5f};

// The red pass, and a segment of one triangle in one vertex block.
struct DrawScene {
    PShaderVertexProgram m_vertexProgram{nullptr};
    PShaderFragmentProgram m_fragmentProgram{nullptr};
    PShaderPass m_pass;
    PGeometry::PMeshSegment m_segment;

    bool build()
    {
        if (Testing::buildRedPass(m_vertexProgram, m_fragmentProgram, m_pass) != PE_OK)
            return false;
        m_segment.m_primitiveType = TriangleList;
        m_segment.m_vertexData.resize(1);
        PGeometry::PDataBlockD3D11& vertices = *m_segment.getVertexDataBlock(0);
        vertices.m_stride = 2 * sizeof(float);
        vertices.m_elementCount = 3;
        vertices.m_dataSize = sizeof(Triangle);
        return vertices.createPlatformData(Triangle) == PE_OK;
    }
};

void recordFrame(PRenderer& renderer, DrawScene& scene)
{
    for (uint32_t i = 0; i < DrawCount; ++i) {
        PRenderCommand* command = nullptr;
        renderer.reserveCommand(PRenderCommandId::Draw, 0, &command, nullptr);
        command->m_draw.m_binding.m_pass = &scene.m_pass;
        command->m_draw.m_binding.m_segment = &scene.m_segment;
    }
}

// Clears the back buffer to blue, binds it, draws the triangle once through the render thread and
// reads the middle pixel back: red when the draws reach the device, so that the timings are of real
// work.
bool drawsReachTheDevice(PRenderer& renderer, DrawScene& scene)
{
    std::vector<uint8_t> pixels(Width * Height * 3);
    PRenderCommand* draw = nullptr;
    if (renderer.setRenderTarget(nullptr, 0) != PE_OK || renderer.setViewport(0, 0, Width, Height) != PE_OK ||
        renderer.setClearColorPacked(0xff0000ffu) != PE_OK || renderer.beginScene(PRenderer::kClearDepth) != PE_OK ||
        renderer.clear(PRenderer::kClearColor) != PE_OK ||
        renderer.reserveCommand(PRenderCommandId::Draw, 0, &draw, nullptr) != PE_OK)
        return false;
    draw->m_draw.m_binding.m_pass = &scene.m_pass;
    draw->m_draw.m_binding.m_segment = &scene.m_segment;
    if (renderer.readBackBuffer(pixels.data()) != PE_OK || renderer.flushCommands() != PE_OK)
        return false;
    flushRenderThread();
    const uint8_t* middle = &pixels[(Height / 2 * Width + Width / 2) * 3];
    return middle[0] == 255 && middle[1] == 0 && middle[2] == 0;
}

// Times both frames once the draw is known to work.
void timeFrames(PRenderer& renderer, DrawScene& scene)
{
    const PRenderCommandHandler handler =
        getD3D11CommandTable().m_handlers[static_cast<uint32_t>(PRenderCommandId::Draw)];
    const auto idle = [] {
        PD3D11ContextLock lock;
        waitForDeviceIdle();
    };
    const double direct = PBench::bestOf(
        Repetitions,
        [&] {
            PD3D11ContextLock lock;
            // Bound once, as the render thread does for draws of one pass.
            PPassBindingRecord binding(&getD3D11Context());
            scene.m_pass.bindState(binding);
            bindPassPrograms(binding, scene.m_pass);
            PRenderCommand command{};
            command.m_id = PRenderCommandId::Draw;
            command.m_draw.m_binding.m_pass = &scene.m_pass;
            command.m_draw.m_binding.m_segment = &scene.m_segment;
            for (uint32_t i = 0; i < DrawCount; ++i)
                handler(&getD3D11Context(), command);
            flushImmediateContext();
        },
        idle);
    const double engine = PBench::bestOf(
        Repetitions,
        [&] {
            recordFrame(renderer, scene);
            renderer.flushCommands();
            flushRenderThread();
            PD3D11ContextLock lock;
            flushImmediateContext();
        },
        idle);

    // What one part costs to hand over and run, apart from its commands: parts of one no-op each.
    const double handOffs = PBench::bestOf(Repetitions, [&] {
        for (uint32_t i = 0; i < HandOffCount; ++i) {
            renderer.queueNoOp();
            renderer.flushCommands();
        }
        flushRenderThread();
    });

    char line[128];
    snprintf(line, sizeof line, "Draw commands: a frame of %u small draws (%u commands per part)", DrawCount,
             renderer.getCommandPartSize());
    PBench::printTitle(line);
    const uint32_t partsPerFrame = (DrawCount + renderer.getCommandPartSize() - 1) / renderer.getCommandPartSize();
    char note[96];
    snprintf(note, sizeof note, "(%.2f us per part hand-off, %u per frame)", handOffs / HandOffCount * 1e6,
             partsPerFrame);
    PBench::printFigureWithNote("recorded and executed on the render thread", engine, "the draw handler called directly",
                                direct, PBench::PRatio::MultipleOfTime, note);
}

// Builds the scene, checks that its draw reaches the device and times it; 1 when any of that fails.
int measureFrames()
{
    return runWithRenderer([](PRenderer& renderer) {
        DrawScene scene;
        if (!scene.build() || !drawsReachTheDevice(renderer, scene)) {
            fprintf(stderr, "The pass, the vertex block or the draw did not work\n");
            return 1;
        }
        timeFrames(renderer, scene);
        return 0;
    });
}

} // namespace

int main()
{
    // The dynamic meshes' frames place some 10 MiB of vertices in the ring.
    return runOnBenchDevice(Width, Height, 1u << 24, 1u << 18,
                            [] { return measureFrames() | measureShadowPass() | measureDynamicMeshes(); });
}
