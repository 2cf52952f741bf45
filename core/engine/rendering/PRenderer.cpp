/*
 * Records the main thread's scene, frame and buffer commands for the render thread. Each recording
 * method reserves a command through the base class, fills in its payload if it has one and returns
 * the reservation's failure unchanged. Scenes must be opened and closed in pairs, and endFrame is
 * accepted only between them. initializeCommandBuffer must succeed before anything is recorded,
 * and finishRecording drains the render thread before the part tokens go away.
 */
#include "engine/rendering/PRenderer.h"

#include "engine/rendering/PRenderThread.h"
#include "engine/rendering/PStructuredBuffer.h"

namespace Plinth::PRendering {

PRenderer::~PRenderer()
{
    // Queued parts still name the part tokens.
    if (m_ready)
        finishRecording();
}

PResult PRenderer::initializeCommandBuffer(void* buffer, uint32_t dataBytes, uint32_t commandBytes)
{
    if (m_ready)
        finishRecording();
    // All 16 tokens start out available, because the render thread holds no part yet.
    if (PResult result = m_partTokens.create(kPartCount, kPartCount); result != PE_OK)
        return result;
    // The semaphore must be set before the base class starts, since beginning the first part
    // already takes a token.
    setPartSemaphore(&m_partTokens);
    // Rounding down to a multiple of 16 keeps the command area, which starts right after the data,
    // on a 16-byte boundary: 1000 bytes become 992.
    const uint32_t data = dataBytes & ~15u;
    PRendererBase::initializeCommandBuffer(buffer, data, static_cast<uint8_t*>(buffer) + data, commandBytes,
                                           kPartCount);
    m_ready = true;
    return PE_OK;
}

void PRenderer::finishRecording()
{
    // The wait comes first because finished parts give their tokens back through m_partTokens,
    // which is destroyed below. It covers only what was handed over; commands not yet flushed are
    // dropped by the base class.
    flushRenderThread();
    PRendererBase::finishRecording();
    m_partTokens.destroy();
    m_ready = false;
}

PResult PRenderer::beginScene(uint32_t clearFlags)
{
    if (isSceneOpen())
        return PE_ALREADY_SET;
    PRenderCommand* command = nullptr;
    if (PResult result = reserveCommand(PRenderCommandId::BeginScene, 0, &command, nullptr); result != PE_OK)
        return result;
    // The record can be filled after its reservation, because the render thread sees it only once
    // a flush hands it over.
    command->m_clearFlags.m_flags = clearFlags;
    m_sceneFlags |= kSceneOpen;
    return PE_OK;
}

PResult PRenderer::clear(uint32_t clearFlags)
{
    if (!isSceneOpen())
        return PE_ALREADY_SET;
    PRenderCommand* command = nullptr;
    if (PResult result = reserveCommand(PRenderCommandId::Clear, 0, &command, nullptr); result != PE_OK)
        return result;
    command->m_clearFlags.m_flags = clearFlags;
    return PE_OK;
}

PResult PRenderer::endScene()
{
    if (!isSceneOpen())
        return PE_ALREADY_SET;
    PRenderCommand* command = nullptr;
    if (PResult result = reserveCommand(PRenderCommandId::EndScene, 0, &command, nullptr); result != PE_OK)
        return result;
    m_sceneFlags &= ~kSceneOpen;
    return PE_OK;
}

PResult PRenderer::endFrame()
{
    if (isSceneOpen())
        return PE_ALREADY_SET;
    PRenderCommand* command = nullptr;
    if (PResult result = reserveCommand(PRenderCommandId::Present, 0, &command, nullptr); result != PE_OK)
        return result;
    // The command is not handed over before the wait, so queuing it first changes nothing the render
    // thread sees, and a failed reservation costs no frame token.
    PRenderThread::instance().waitForFrame();
    // Counted once the present is queued and the wait is over, so a refused call leaves the count
    // alone, while a failing flush below does not take it back.
    ++m_frameCount;
    // The next frame's wait needs this present run: hand it over now rather than when the part fills.
    return flushCommands();
}

PResult PRenderer::queueNoOp()
{
    PRenderCommand* command = nullptr;
    return reserveCommand(PRenderCommandId::NoOp, 0, &command, nullptr);
}

PResult PRenderer::clearStructuredBuffer(PStructuredBuffer& buffer, uint32_t value)
{
    if (!(buffer.m_flags & kStructuredBufferClearable))
        return PE_ALREADY_SET;
    PRenderCommand* command = nullptr;
    if (PResult result = reserveCommand(PRenderCommandId::ClearStructuredBuffer, 0, &command, nullptr); result != PE_OK)
        return result;
    // The buffer index is copied now, so the command keeps the value from recording time. The
    // buffer itself is held by pointer and must outlive the command's execution.
    command->m_structuredBuffer = {&buffer, value, buffer.m_bufferIndex};
    return PE_OK;
}

PResult PRenderer::copyStructureCount(PStructuredBuffer& destination, PStructuredBuffer& source)
{
    PRenderCommand* command = nullptr;
    if (PResult result = reserveCommand(PRenderCommandId::CopyStructureCount, 0, &command, nullptr); result != PE_OK)
        return result;
    // The payload takes the source first, the reverse of this method's parameter order.
    command->m_copyStructureCount = {&source, &destination};
    return PE_OK;
}

// The mask is the table index, with bit 0 for color, 1 for depth, 2 for accum and 3 for stencil:
// 11 is 8 + 2 + 1, "Clear Stencil,Depth,Color". A mask of 16 or more gives null.
const char* getClearMaskName(uint32_t mask)
{
    static constexpr const char* kNames[16] = {
        "Clear None",
        "Clear Color",
        "Clear Depth",
        "Clear Depth,Color",
        "Clear Accum",
        "Clear Accum,Color",
        "Clear Accum,Depth",
        "Clear Accum,Depth,Color",
        "Clear Stencil",
        "Clear Stencil,Color",
        "Clear Stencil,Depth",
        "Clear Stencil,Depth,Color",
        "Clear Stencil,Accum",
        "Clear Stencil,Accum,Color",
        "Clear Stencil,Accum,Depth",
        "Clear Stencil,Accum,Depth,Color",
    };
    return mask < 16 ? kNames[mask] : nullptr;
}

PResult PRenderer::readBackBuffer(void* destination)
{
    PRenderCommand* command = nullptr;
    if (PResult result = reserveCommand(PRenderCommandId::ReadBackBuffer, 0, &command, nullptr); result != PE_OK)
        return result;
    // Only the pointer is recorded, so the destination memory must stay valid until the render
    // thread has run the command.
    command->m_readBack.m_destination = destination;
    return PE_OK;
}

} // namespace Plinth::PRendering
