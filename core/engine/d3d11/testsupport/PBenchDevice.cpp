/*
 * Brings up in order what a Direct3D 11 benchmark runs on, calls the benchmark and takes
 * everything down again. runOnBenchDevice registers the classes and makes the window, then
 * runOnWindow makes the device on it; runWithRenderer needs that device, so it belongs inside the
 * callback. Each status starts at 1 and is replaced only by the callback's own result, so a step
 * that fails yields 1.
 */
#include "engine/d3d11/testsupport/PBenchDevice.h"

#include <cstddef>
#include <cstdio>
#include <memory>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/reflection/PType.h"
#include "engine/d3d11/PD3D11CommandTable.h"
#include "engine/d3d11/PD3D11Context.h"
#include "engine/d3d11/testsupport/D3D11TestCalls.h"
#include "engine/device/PD3D11ContextLock.h"
#include "engine/rendering/PUtilityRendering.h"
#include "engine/rendering/renderer/PRenderer.h"
#include "engine/rendering/renderer/PRenderThread.h"

namespace Plinth::PRendering {

namespace {

int runOnWindow(void* window, uint32_t width, uint32_t height, uint32_t vertexRingBytes, uint32_t constantRingBytes,
                const std::function<int()>& measure)
{
    PD3D11Context& context = getD3D11Context();
    PDeviceParameters parameters;
    parameters.m_window = window;
    parameters.m_width = width;
    parameters.m_height = height;
    PResult made;
    {
        // The lock covers initialisation alone. The render thread takes the same lock for each
        // command range, so holding it across measure would leave a benchmark that waits for that
        // thread stuck.
        PD3D11ContextLock lock;
        made = context.initialize(&parameters, vertexRingBytes, constantRingBytes);
    }
    int status = 1;
    if (made != PE_OK)
        fprintf(stderr, "The Direct3D 11 device could not be made\n");
    else
        status = measure();
    // Taken again because releasing touches the device; this also runs after a failed initialize.
    PD3D11ContextLock lock;
    context.releaseDevice();
    return status;
}

} // namespace

int runOnBenchDevice(uint32_t width, uint32_t height, uint32_t vertexRingBytes, uint32_t constantRingBytes,
                     const std::function<int()>& measure)
{
    PType::registerCoreTypes();
    PInternal::registerBaseClass();
    if (PUtilityRendering::instance().initialize() != PE_OK || PUtilityRendering::registerPlatformClasses() != PE_OK) {
        fprintf(stderr, "The rendering classes could not be registered\n");
        return 1;
    }
    PNamespace::initialiseClasses();
    int status = 1;
    if (void* window = Testing::createHiddenWindow(width, height)) {
        status = runOnWindow(window, width, height, vertexRingBytes, constantRingBytes, measure);
        // The device is already released here, so the window outlives it.
        Testing::destroyWindow(window);
    } else {
        fprintf(stderr, "The window could not be made\n");
    }
    PUtilityRendering::instance().terminate();
    PNamespace::terminateClasses();
    return status;
}

int runWithRenderer(const std::function<int(PRenderer&)>& measure)
{
    PRenderThread& thread = PRenderThread::instance();
    thread.setCommandTable(&getD3D11CommandTable());
    // Declared before the renderer and so destroyed after it; max_align_t elements give the block
    // the alignment that ordinary types need.
    std::unique_ptr<std::max_align_t[]> block(
        new std::max_align_t[(PRenderer::kDataBytes + PRenderer::kCommandBytes) / sizeof(std::max_align_t)]);
    PRenderer renderer(&getD3D11Context());
    int status = 1;
    if (thread.initialize() == PE_OK &&
        renderer.initializeCommandBuffer(block.get(), PRenderer::kDataBytes, PRenderer::kCommandBytes) == PE_OK)
        status = measure(renderer);
    else
        fprintf(stderr, "The render thread or the command buffer could not start\n");
    renderer.finishRecording();
    thread.terminate();
    return status;
}

} // namespace Plinth::PRendering
