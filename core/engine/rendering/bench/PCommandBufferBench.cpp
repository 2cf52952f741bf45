// A frame of small commands through the main renderer's command buffer and the render thread,
// against the same handler called directly in a loop: what recording, handing parts over and
// executing on another thread cost per command.
#include <cstdint>
#include <cstdio>
#include <memory>

#include "engine/core/bench/PBenchmark.h"
#include "engine/rendering/PD3D11ContextLock.h"
#include "engine/rendering/PRenderThread.h"
#include "engine/rendering/PRenderer.h"

using namespace Plinth;
using namespace Plinth::PRendering;

namespace {

constexpr uint32_t CommandCount = 10000;
constexpr uint32_t Repetitions = 15;

// Where results go so that the compiler keeps the work that made them.
volatile uint64_t g_sink = 0;

__attribute__((noinline)) void accumulate(PD3D11Context*, PRenderCommand& command)
{
    g_sink = g_sink + command.m_value.m_value;
}

void recordFrame(PRenderer& renderer)
{
    for (uint32_t i = 0; i < CommandCount; ++i) {
        PRenderCommand* command = nullptr;
        renderer.reserveCommand(PRenderCommandId::SetClearStencil, 0, &command, nullptr);
        command->m_value.m_value = i;
    }
}

} // namespace

int main()
{
    if (PD3D11ContextLock::initialiseMutex() != PE_OK) {
        fprintf(stderr, "The context lock could not be made\n");
        return 1;
    }
    PRenderCommandTable table;
    table.set(PRenderCommandId::SetClearStencil, &accumulate);
    PRenderThread& thread = PRenderThread::instance();
    thread.setCommandTable(&table);
    std::unique_ptr<std::max_align_t[]> block(
        new std::max_align_t[(PRenderer::kDataBytes + PRenderer::kCommandBytes) / sizeof(std::max_align_t)]);
    PRenderer renderer(nullptr);
    if (thread.initialize() != PE_OK ||
        renderer.initializeCommandBuffer(block.get(), PRenderer::kDataBytes, PRenderer::kCommandBytes) != PE_OK) {
        fprintf(stderr, "The render thread or the command buffer could not start\n");
        return 1;
    }

    const double direct = PBench::bestOf(Repetitions, [] {
        PRenderCommand command{};
        command.m_id = PRenderCommandId::SetClearStencil;
        for (uint32_t i = 0; i < CommandCount; ++i) {
            command.m_value.m_value = i;
            accumulate(nullptr, command);
        }
    });
    // Recording alone: the parts that fill up on the way are handed over, and the rest after the
    // timing.
    const double recorded = PBench::bestOf(
        Repetitions, [&] { recordFrame(renderer); },
        [&] {
            renderer.flushCommands();
            flushRenderThread();
        });
    const double executed = PBench::bestOf(Repetitions, [&] {
        recordFrame(renderer);
        renderer.flushCommands();
        flushRenderThread();
    });

    char line[128];
    snprintf(line, sizeof line, "Command buffer: a frame of %u small commands (%u per part)", CommandCount,
             renderer.getCommandPartSize());
    PBench::printTitle(line);
    PBench::printFigure("recorded", recorded, "direct calls", direct, PBench::PRatio::MultipleOfTime);
    PBench::printFigure("recorded and executed on the render thread", executed, "direct calls", direct,
                        PBench::PRatio::MultipleOfTime);

    renderer.finishRecording();
    thread.terminate();
    PD3D11ContextLock::terminateMutex();
    return 0;
}
