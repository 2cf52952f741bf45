/*
 * Supplies the application's start, resize and end with the process-wide Direct3D 11 context, the
 * post effects' shared resources and the input devices. The calls are plain functions gathered in
 * a table of pointers, which callers reach through one shared instance and may overwrite.
 */
#include "engine/framework/PApplicationPlatform.h"

#include "engine/d3d11/PD3D11CommandTable.h"
#include "engine/d3d11/PD3D11Context.h"
#include "engine/framework/PInput.h"
#include "engine/postprocessing/PPostProcessingResources.h"
#include "engine/rendering/renderer/PRenderThread.h"

namespace Plinth::PFramework {

namespace {

PResult initializeDevice(const PRendering::PDeviceParameters* parameters, uint32_t vertexRingBytes,
                         uint32_t indexRingBytes)
{
    // The render thread executes what the renderer records with this device's handlers.
    PRendering::PRenderThread::instance().setCommandTable(&PRendering::getD3D11CommandTable());
    // Stops here on failure, so the post effects' resources are made only once the context is
    // initialised.
    if (const PResult result = PRendering::getD3D11Context().initialize(parameters, vertexRingBytes, indexRingBytes);
        result != PE_OK)
        return result;
    // The post effects' full-screen triangle and samplers, before any frame can draw a pass.
    return PPostProcessing::createPostProcessingResources();
}

void releaseDevice()
{
    // Undoes initializeDevice in reverse order: the resources go before the context they depend
    // on.
    PPostProcessing::releasePostProcessingResources();
    PRendering::getD3D11Context().releaseInitialised();
}

PResult getDeviceSize(uint32_t& width, uint32_t& height)
{
    uint32_t rowBytes = 0;
    return PRendering::getD3D11Context().getBackBufferSize(width, height, rowBytes);
}

PResult resizeDevice(uint32_t width, uint32_t height) { return PRendering::getD3D11Context().resize(width, height); }

PResult initializeInput(void* window) { return PInput::Initialize(window); }

PResult terminateInput() { return PInput::Terminate(); }

} // namespace

PApplicationPlatform getDefaultApplicationPlatform()
{
    return {&initializeDevice, &releaseDevice, &getDeviceSize, &resizeDevice, &initializeInput, &terminateInput};
}

PApplicationPlatform& getApplicationPlatform()
{
    // Built on the first call as a copy, so replacing entries leaves
    // getDefaultApplicationPlatform's answer unchanged, and the defaults can be restored from it.
    static PApplicationPlatform platform = getDefaultApplicationPlatform();
    return platform;
}

} // namespace Plinth::PFramework
