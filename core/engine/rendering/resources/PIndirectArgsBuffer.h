#pragma once
// An indirect-argument buffer: the kind of arguments it holds and how many recorded commands that
// read it the render thread has not executed yet. The final class's destruction waits for that
// count to reach 0.
#include <atomic>
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PBase.h"

struct ID3D11Buffer;
struct ID3D11UnorderedAccessView;

namespace Plinth::PRendering {

class PIndirectArgsBufferBase : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PIndirectArgsBufferBase);

    PIndirectArgsBufferBase() = default;
    PIndirectArgsBufferBase(const PIndirectArgsBufferBase&) = delete;
    PIndirectArgsBufferBase& operator=(const PIndirectArgsBufferBase&) = delete;

    // Raised by the renderer per recorded command that reads the buffer, lowered by the render
    // thread as it executes each.
    void addPendingUses(int32_t count) { std::atomic_ref<int32_t>(m_pendingUseCount).fetch_add(count); }
    void releasePendingUse() { std::atomic_ref<int32_t>(m_pendingUseCount).fetch_sub(1); }
    int32_t getPendingUseCount() const
    {
        return std::atomic_ref<int32_t>(const_cast<int32_t&>(m_pendingUseCount)).load();
    }
    // The count itself, for the counter lists of commands whose parameters name the buffer.
    int32_t* getPendingUseCounter() { return &m_pendingUseCount; }

    // 1 instanced draw, 2 indexed instanced draw, 3 dispatch.
    uint32_t m_argumentKind = 0;

private:
    // Only ever touched atomically.
    int32_t m_pendingUseCount = 0;
};

// The Direct3D 11 layer: compute work writes the arguments through a raw unordered view of the
// write buffer, and indirect draws read a copy of it, made when first asked for after a write.
class PIndirectArgsBufferD3D11 : public PIndirectArgsBufferBase {
public:
    PLINTH_REFLECTED_CLASS(PIndirectArgsBufferD3D11);

    PIndirectArgsBufferD3D11() = default;
    ~PIndirectArgsBufferD3D11();

    // 32-bit values of an argument kind: 4, 5 or 3; 0 for any other kind.
    static uint32_t getValueCount(uint32_t kind);

    // Makes both buffers and the view for `kind`, with the write buffer holding the values at
    // `initialData` when given. PE_UNKNOWN_ERROR without a device or when Direct3D refuses.
    PResult createPlatformData(uint32_t kind, const void* initialData);
    // The buffer indirect commands read, brought up to date with the write buffer first.
    ID3D11Buffer* getArgsBuffer();

    ID3D11Buffer* m_argsBuffer = nullptr;
    ID3D11Buffer* m_writeBuffer = nullptr;
    ID3D11UnorderedAccessView* m_unorderedView = nullptr;
    // Set while the write buffer holds values not yet copied into the arguments buffer.
    uint8_t m_dirty = 0;

private:
    void releaseObjects();
};

class PIndirectArgsBuffer : public PIndirectArgsBufferD3D11 {
public:
    PLINTH_REFLECTED_CLASS(PIndirectArgsBuffer);

    PIndirectArgsBuffer() = default;
    // Waits, polling every millisecond, until the render thread has executed every command that
    // reads the buffer.
    ~PIndirectArgsBuffer();
};

} // namespace Plinth::PRendering
