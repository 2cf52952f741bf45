#pragma once
// An indirect-argument buffer: the kind of arguments it holds and how many recorded commands that
// read it the render thread has not executed yet. The final class's destruction waits for that
// count to reach 0.
#include <atomic>
#include <cstdint>

#include "engine/core/reflection/PBase.h"

namespace Plinth::PRendering {

class PIndirectArgsBufferBase : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PIndirectArgsBufferBase);

    PIndirectArgsBufferBase() = default;
    PIndirectArgsBufferBase(const PIndirectArgsBufferBase&) = delete;
    PIndirectArgsBufferBase& operator=(const PIndirectArgsBufferBase&) = delete;

    // Raised by the renderer per recorded command that reads the buffer, lowered by the render
    // thread as it executes each.
    void addPendingUses(int32_t count) { m_pendingUseCount.fetch_add(count); }
    void releasePendingUse() { m_pendingUseCount.fetch_sub(1); }
    int32_t getPendingUseCount() const { return m_pendingUseCount.load(); }

    static void reflectRegister();

    // 1 instanced draw, 2 indexed instanced draw, 3 dispatch.
    uint32_t m_argumentKind = 0;

private:
    std::atomic<int32_t> m_pendingUseCount = 0;
};

// The Direct3D 11 layer; its GPU objects come with the back end.
class PIndirectArgsBufferD3D11 : public PIndirectArgsBufferBase {
public:
    PLINTH_REFLECTED_CLASS(PIndirectArgsBufferD3D11);
    static void reflectRegister();
};

class PIndirectArgsBuffer : public PIndirectArgsBufferD3D11 {
public:
    PLINTH_REFLECTED_CLASS(PIndirectArgsBuffer);

    PIndirectArgsBuffer() = default;
    // Waits, polling every millisecond, until the render thread has executed every command that
    // reads the buffer.
    ~PIndirectArgsBuffer();

    static void reflectRegister();
};

} // namespace Plinth::PRendering
