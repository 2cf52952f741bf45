#pragma once
// A renderer's recording side: fixed-size commands go to a command area and their variable-size data
// to a data area, both cut into equal parts. The renderer writes into one part of each at a time and
// hands the commands of a finished part to the render thread as one range; it enters a part again
// only once the render thread has given that part's token back, so it never writes over commands the
// render thread still reads.
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"
#include "engine/core/memory/PMemory.h"
#include "engine/core/threads/PSemaphore.h"
#include "engine/rendering/PRenderCommand.h"

namespace Plinth::PRendering {

class PRendererBase : public PMemoryBase {
public:
    // Bit of the scene flags.
    static constexpr uint32_t kSceneOpen = 1;

    explicit PRendererBase(PD3D11Context* context) : m_context(context) {}
    virtual ~PRendererBase() = default;
    PRendererBase(const PRendererBase&) = delete;
    PRendererBase& operator=(const PRendererBase&) = delete;

    // Records over a data block and a command block (aligned for commands), each cut into `parts` equal
    // parts, and begins the first part. Data parts are whole multiples of 16 bytes and command parts
    // whole records; what is left after the last whole part is never used. Without a part semaphore
    // (setPartSemaphore) nothing waits for the render thread.
    void initializeCommandBuffer(void* data, uint32_t dataBytes, void* commands, uint32_t commandBytes,
                                 uint32_t parts);
    // Ends recording: forgets both areas and the part semaphore; every later reservation answers
    // PE_OUT_OF_MEMORY. Commands recorded since the last flush are dropped.
    virtual void finishRecording();
    // Hands the current part's commands (possibly none) to the render thread with the part semaphore
    // as their completion, then begins the next part.
    virtual PResult flushCommands();

    // True when the current part of each area can take `bytes` of data (rounded up to 16) and that
    // many commands.
    bool hasRoomFor(size_t bytes, uint32_t commands) const;
    // Reserves one command with the id written and, when bytes is not 0, a 16-byte-aligned data block
    // of bytes rounded up to 16 (data stays null otherwise). Flushes first when the current parts have
    // no room; PE_OUT_OF_MEMORY, with nothing reserved, when even a fresh part cannot take them.
    PResult reserveCommand(PRenderCommandId id, size_t bytes, PRenderCommand** command, void** data);
    // Begins the next part: takes its token (blocking while every part is queued), empties the
    // recorded range and moves both areas to the next part, from the start after the last whole part.
    void restartRecording();

    // Queues a call of function with the argument on the render thread; PE_NULL_POINTER for a null
    // function.
    PResult queueCallback(PRenderCallback function, void* argument);
    // As queueCallback with a 16-byte-aligned data block of `bytes` as the argument (null when bytes
    // is 0), returned for the caller to fill.
    PResult queueCallbackWithData(PRenderCallback function, uint32_t bytes, void** data);

    bool isSceneOpen() const { return (m_sceneFlags & kSceneOpen) != 0; }
    uint32_t getDataPartSize() const { return m_dataPartSize; }
    // In records.
    uint32_t getCommandPartSize() const { return m_commandPartSize; }
    const PRenderCommand* getPendingFirst() const { return m_pendingFirst; }
    const PRenderCommand* getPendingEnd() const { return m_pendingEnd; }

protected:
    // The token count that keeps the writer out of parts the render thread still reads; null for none.
    void setPartSemaphore(PSemaphore* semaphore) { m_partSemaphore = semaphore; }

    uint32_t m_sceneFlags = 0;
    PD3D11Context* m_context;

private:
    // The data area and the command area.
    uint8_t* m_dataBase = nullptr;
    uint32_t m_dataPartSize = 0;
    uint8_t* m_dataWrite = nullptr;
    uint8_t* m_dataLimit = nullptr;
    PRenderCommand* m_commandBase = nullptr;
    uint32_t m_commandPartSize = 0;
    PRenderCommand* m_commandWrite = nullptr;
    PRenderCommand* m_commandLimit = nullptr;
    uint32_t m_partCount = 0;
    // The part being written, 0..m_partCount - 1.
    uint32_t m_part = 0;
    PSemaphore* m_partSemaphore = nullptr;
    // The commands recorded in the current part; null when none.
    PRenderCommand* m_pendingFirst = nullptr;
    PRenderCommand* m_pendingEnd = nullptr;
};

} // namespace Plinth::PRendering
