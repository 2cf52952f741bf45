#pragma once
// The main thread's renderer: records into one block cut into 16 parts, paced by its own part tokens,
// and brackets scenes and frames. A frame's present waits until the render thread has presented the
// frame before, so the main thread runs at most one frame ahead of the screen.
#include "engine/rendering/PRendererBase.h"

namespace Plinth::PRendering {

class PRenderer : public PRendererBase {
public:
    static constexpr uint32_t kPartCount = 16;
    // The application's block: data area first, then the command area.
    static constexpr uint32_t kDataBytes = 0x400000;
    static constexpr uint32_t kCommandBytes = 0x200000;

    // Bits of the clear flags of beginScene and clear.
    static constexpr uint32_t kClearColor = 1;
    static constexpr uint32_t kClearDepth = 2;
    static constexpr uint32_t kClearStencil = 8;

    explicit PRenderer(PD3D11Context* context) : PRendererBase(context) {}
    ~PRenderer() override;

    // Records into one 16-byte-aligned block: dataBytes (rounded down to 16) of data, then the commands.
    // Creates the part tokens first; their creation's result when that fails, nothing else set up.
    PResult initializeCommandBuffer(void* buffer, uint32_t dataBytes, uint32_t commandBytes);
    // Waits until the render thread has run everything handed to it, then ends recording and gives
    // the part tokens up.
    void finishRecording() override;
    bool isReady() const { return m_ready; }

    // PE_ALREADY_SET while a scene is open. The scene counts as open only once its command is queued.
    PResult beginScene(uint32_t clearFlags);
    // PE_ALREADY_SET unless a scene is open.
    PResult clear(uint32_t clearFlags);
    // PE_ALREADY_SET unless a scene is open. The scene counts as closed only once its command is queued.
    PResult endScene();
    // Queues the present and hands the frame to the render thread, having waited until the previous
    // frame was presented. PE_ALREADY_SET while a scene is open.
    PResult endFrame();
    PResult queueNoOp();
    // The back buffer as rows of 3-byte pixels, bottom row first, once the command has run.
    PResult readBackBuffer(void* destination);

    uint32_t getFrameCount() const { return m_frameCount; }

private:
    PSemaphore m_partTokens;
    uint32_t m_frameCount = 0;
    bool m_ready = false;
};

} // namespace Plinth::PRendering
