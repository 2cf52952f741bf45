/*
 * Cuts a data area and a command area into parts and deals out space from the current pair, moving
 * both areas on together. Reservations advance the write positions and extend the pending range;
 * flushCommands queues that range and restartRecording then picks the next part, wrapping after
 * the last. A reservation that finds no room triggers this step itself, so any of them may block
 * on the part semaphore. The callback queueing at the end is built on reserveCommand.
 */
#include "engine/rendering/renderer/PRendererBase.h"

#include "engine/rendering/renderer/PRenderThread.h"

namespace Plinth::PRendering {

void PRendererBase::initializeCommandBuffer(void* data, uint32_t dataBytes, void* commands, uint32_t commandBytes,
                                            uint32_t parts)
{
    m_partCount = parts;
    m_dataBase = static_cast<uint8_t*>(data);
    m_commandBase = static_cast<PRenderCommand*>(commands);
    // Whole multiples of 16 keep every data block aligned as the first.
    m_dataPartSize = parts ? (dataBytes & ~15u) / parts & ~15u : 0;
    // Dividing in whole records drops the remainder: room for 100 records in 3 parts gives 33 each
    // and leaves one unused. With 0 parts both sizes are 0, so no reservation finds room.
    m_commandPartSize = parts ? static_cast<uint32_t>(commandBytes / sizeof(PRenderCommand)) / parts : 0;
    // A null limit tells restartRecording to start at part 0, also when an earlier set of areas
    // was in use. That call already waits for a token if a part semaphore is set.
    m_commandLimit = nullptr;
    restartRecording();
}

void PRendererBase::finishRecording()
{
    // What was recorded since the last hand-over never runs: nothing may wait for it.
    discardCommands(m_pendingFirst, m_pendingEnd);
    // Must follow the discard, which still needs the pending pointers cleared here.
    forgetAreas();
}

void PRendererBase::forgetAreas()
{
    m_partSemaphore = nullptr;
    m_partCount = 0;
    m_part = 0;
    m_dataBase = m_dataWrite = m_dataLimit = nullptr;
    // The null command base is what reserveCommand and reserveRegion test to refuse further work.
    m_commandBase = m_commandWrite = m_commandLimit = nullptr;
    m_dataPartSize = 0;
    m_commandPartSize = 0;
    m_pendingFirst = m_pendingEnd = nullptr;
    setSceneWideSource(nullptr);
}

void PRendererBase::restartRecording()
{
    // The wait comes before any pointer moves, so the write positions enter the next part only
    // once a token is held.
    if (m_partSemaphore)
        m_partSemaphore->wait();
    m_pendingFirst = nullptr;
    m_pendingEnd = nullptr;
    // Before the first part the limit is null and recording starts at part 0.
    m_part = m_commandLimit && m_partCount ? (m_part + 1) % m_partCount : 0;
    // With 3 parts of 320 bytes, part 2 starts at byte 640 and the part after it is 0 again.
    // Widening to size_t keeps the product from wrapping at 32 bits.
    m_dataWrite = m_dataBase + size_t(m_part) * m_dataPartSize;
    m_dataLimit = m_dataWrite + m_dataPartSize;
    m_commandWrite = m_commandBase + size_t(m_part) * m_commandPartSize;
    m_commandLimit = m_commandWrite + m_commandPartSize;
}

PResult PRendererBase::flushCommands()
{
    // The range is passed on before restartRecording clears it. The next part begins whatever
    // enqueue answers; the caller just gets the result.
    const PResult result = PRenderThread::instance().enqueue(m_pendingFirst, m_pendingEnd, m_partSemaphore);
    restartRecording();
    return result;
}

bool PRendererBase::hasRoomFor(size_t bytes, uint32_t commands) const
{
    // Compares the rounded size because that is what reserveData consumes: 20 bytes need 32 free.
    return size_t(m_dataLimit - m_dataWrite) >= roundUp16(bytes) && size_t(m_commandLimit - m_commandWrite) >= commands;
}

void* PRendererBase::reserveData(size_t bytes)
{
    if (size_t(m_dataLimit - m_dataWrite) < roundUp16(bytes))
        return nullptr;
    void* block = m_dataWrite;
    m_dataWrite += roundUp16(bytes);
    return block;
}

PResult PRendererBase::reserveCommand(PRenderCommandId id, size_t bytes, PRenderCommand** command, void** data)
{
    *command = nullptr;
    if (data)
        *data = nullptr;
    if (!m_commandBase)
        return PE_OUT_OF_MEMORY;
    if (!hasRoomFor(bytes, 1)) {
        flushCommands();
        // A fresh part may still be too small: nothing is ever written past a part's end.
        if (!hasRoomFor(bytes, 1))
            return PE_OUT_OF_MEMORY;
    }
    // Cannot fail here, as hasRoomFor has just checked the same size. A caller asking for bytes
    // must therefore pass a data pointer.
    if (bytes)
        *data = reserveData(bytes);
    PRenderCommand* record = m_commandWrite++;
    *record = {};
    record->m_id = id;
    if (!m_pendingFirst)
        m_pendingFirst = record;
    m_pendingEnd = m_commandWrite;
    *command = record;
    return PE_OK;
}

PResult PRendererBase::reserveRegion(size_t bytes, uint32_t commands, void** data, PRenderCommand** commandRecords,
                                     bool& newPart)
{
    *data = nullptr;
    *commandRecords = nullptr;
    newPart = false;
    if (!m_commandBase)
        return PE_OUT_OF_MEMORY;
    if (!hasRoomFor(bytes, commands)) {
        // Pending commands go first and give the part's token back themselves; without any, the
        // region's range must give it back.
        newPart = !m_pendingFirst;
        if (m_pendingFirst)
            flushCommands();
        else
            restartRecording();
        if (!hasRoomFor(bytes, commands))
            return PE_OUT_OF_MEMORY;
    }
    *data = reserveData(bytes);
    *commandRecords = m_commandWrite;
    // Only the write position moves; the pending pointers stay as they were because the taker
    // hands these records over itself.
    m_commandWrite += commands;
    return PE_OK;
}

void PRendererBase::copyDrawState(PRendererBase& from)
{
    // Called for its side effect: it fills the other renderer's cached block, which is copied
    // last.
    from.getSceneWideBlock();
    m_context = from.m_context;
    m_sceneFlags = from.m_sceneFlags;
    m_passType = from.m_passType;
    for (uint32_t i = 0; i < 4; ++i) {
        m_viewport[i] = from.m_viewport[i];
        m_scissor[i] = from.m_scissor[i];
    }
    m_camera = from.m_camera;
    m_cameraMatrix = from.m_cameraMatrix;
    m_viewMatrix = from.m_viewMatrix;
    // Copies the pointer to the light list, so both renderers read the same array and it must
    // outlive their draws.
    m_lights = from.m_lights;
    m_lightCount = from.m_lightCount;
    m_lodBlending = from.m_lodBlending;
    // Assigned directly, since setSceneWideSource would drop the cached block.
    m_sceneWideSource = from.m_sceneWideSource;
    m_sceneWideBlock = from.m_sceneWideBlock;
}

PResult PRendererBase::queueCallback(PRenderCallback function, void* argument)
{
    // Checked before reserving, so a refused call leaves no half-filled command in the range.
    if (!function)
        return PE_NULL_POINTER;
    PRenderCommand* command = nullptr;
    if (PResult result = reserveCommand(PRenderCommandId::Callback, 0, &command, nullptr); result != PE_OK)
        return result;
    command->m_callback = {function, argument};
    return PE_OK;
}

PResult PRendererBase::queueCallbackWithData(PRenderCallback function, uint32_t bytes, void** data)
{
    *data = nullptr;
    if (!function)
        return PE_NULL_POINTER;
    PRenderCommand* command = nullptr;
    void* block = nullptr;
    // Room to align the block whatever alignment the data area has.
    if (PResult result = reserveCommand(PRenderCommandId::Callback, bytes ? size_t(bytes) + 15 : 0, &command, &block);
        result != PE_OK)
        return result;
    *data = reinterpret_cast<void*>(roundUp16(reinterpret_cast<uintptr_t>(block)));
    // For 20 bytes, 35 are requested; a block 4 bytes past a boundary moves up 12, and 12 + 20
    // still fits. With 0 bytes the block is null and rounds to null. The caller must fill the data
    // before the range is handed over, which a later reservation can trigger.
    command->m_callback = {function, *data};
    return PE_OK;
}

} // namespace Plinth::PRendering
