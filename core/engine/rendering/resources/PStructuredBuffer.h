#pragma once
// A structured buffer: element count and size, usage flags, which of its platform copies the
// render thread binds, and whether the processor is writing it. The Direct3D 11 layer owns the GPU
// objects; the final class adds nothing.
#include <cstdint>

#include "engine/core/containers/PSharray.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PBase.h"
#include "engine/rendering/resources/PBufferDescD3D11.h"

struct ID3D11Buffer;
struct ID3D11ShaderResourceView;
struct ID3D11UnorderedAccessView;

namespace Plinth::PRendering {

class PRendererBase;

class PStructuredBufferBase : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PStructuredBufferBase);

    // m_flags bits.
    static constexpr uint32_t kCpuWritable = 0x1;
    static constexpr uint32_t kHiddenCounter = 0x2;
    static constexpr uint32_t kAppend = 0x4;
    // Made with an unordered view even from initial data, so that it can be cleared.
    static constexpr uint32_t kClearable = 0x8;
    // Read and written as bytes in 32-bit words.
    static constexpr uint32_t kRaw = 0x10;

    static void reflectRegister();

    uint32_t m_elementCount = 0;
    uint32_t m_elementSize = 0;
    uint32_t m_flags = 0;
    // The platform copy in use; the renderer copies it into the capture records that bind the buffer.
    uint32_t m_bufferIndex = 0;
    // 2 while mapped for writing, 0 once the write is committed.
    uint32_t m_mappingState = 0;
};

// One copy of a structured buffer on the device, with the processor's copy of a CPU-writable
// buffer and the count of queued commands that read it.
struct PStructuredBufferEntryD3D11 {
    ID3D11Buffer* m_buffer = nullptr;
    ID3D11ShaderResourceView* m_shaderView = nullptr;
    ID3D11UnorderedAccessView* m_unorderedView = nullptr;
    ID3D11Buffer* m_stagingBuffer = nullptr;
    void* m_cpuCopy = nullptr;
    int32_t m_inUseCount = 0;
};

// The Direct3D 11 layer: the buffer of its single entry with its views. A CPU-writable buffer is
// dynamic and written through its processor copy, which a queued upload command copies over.
class PStructuredBufferD3D11 : public PStructuredBufferBase {
public:
    PLINTH_REFLECTED_CLASS(PStructuredBufferD3D11);

    PStructuredBufferD3D11() { m_platformEntries.resize(1); }
    // Waits for the render thread and releases what is left.
    ~PStructuredBufferD3D11();
    PStructuredBufferD3D11(const PStructuredBufferD3D11&) = delete;
    PStructuredBufferD3D11& operator=(const PStructuredBufferD3D11&) = delete;

    // Makes the buffer of `count` elements of `size` bytes with `flags` (kept in the base), its
    // shader view, and an unordered view when it is neither CPU-writable nor made from data (or is
    // clearable). PE_UNKNOWN_ERROR without a device or when Direct3D refuses (what was made stays),
    // PE_OUT_OF_MEMORY without a processor copy.
    PResult createPlatformData(uint32_t count, uint32_t size, uint32_t flags, const void* initialData);
    // Creates the buffer from the base's fields unless entry 0 has one; created only once that
    // succeeded.
    PResult ensureCreated();
    // The missing views of each entry, nothing when the buffer is not bound so.
    PResult createShaderViews();
    PResult createUnorderedViews();
    // Entry n's processor copy (null unless CPU-writable); PE_OUT_OF_RANGE past the entries.
    PResult getCpuCopy(uint32_t n, void** out) const;
    // Queues the upload of entry n's processor copy; the renderer's answer.
    PResult queueUpload(PRendererBase& renderer, uint32_t n);
    // The processor's maps of entry n: the buffer itself when it was made with that processor
    // access, else the entry's staging buffer (made on first need), filled from the buffer for a read
    // and copied into it when a write is unmapped; a write without write access warns.
    // PE_OUT_OF_RANGE past the entries, PE_NOT_INITIALISED for an entry without buffer or an unmap
    // with nothing mapped, PE_UNKNOWN_ERROR for a refused map or staging buffer.
    PResult mapWrite(uint32_t n, void** out);
    PResult unmapWrite(uint32_t n);
    PResult mapRead(uint32_t n, void** out);
    PResult unmapRead(uint32_t n);
    // Entry r for reading and entry w for writing; a buffer of one entry, or r equal to w, is
    // mapped once for both into `writeOut`. PE_UNKNOWN_ERROR unless the buffer was made with
    // processor read access; other errors as above. The unmap gives back both maps (the write map
    // first) or the single one, answering the first failure.
    PResult mapReadWrite(uint32_t r, void** readOut, uint32_t w, void** writeOut);
    PResult unmapReadWrite(uint32_t r, uint32_t w);
    // The write cycle: creates the buffer when needed, waits until no queued command reads the
    // entry after the one in use and gives its processor copy, marking the buffer mapped.
    PResult mapNextBuffer(void** out);
    // Queues that entry's upload into the renderer and makes it the one in use, no longer mapped;
    // a refused upload (PE_OUT_OF_MEMORY with the command buffer full) changes nothing.
    PResult commitNextBuffer(PRendererBase& renderer);
    // Sleeps 1 ms at a time while queued commands still read entry n (an existing entry).
    void waitUntilEntryIdle(uint32_t n) const;
    // A structured buffer keeps its one entry on this back end.
    PResult setBufferCount(uint32_t) { return PE_OK; }
    void waitUntilIdle() const;
    bool isCreated() const { return m_created != 0; }
    uint32_t getEntryCount() const { return m_platformEntries.getCount(); }
    // Null past the entries.
    PStructuredBufferEntryD3D11* getEntry(uint32_t n) const
    {
        return n < m_platformEntries.getCount() ? &m_platformEntries[n] : nullptr;
    }
    // Waits for the render thread, then releases every entry's objects and frees its copy.
    PResult releasePlatformData();

    // Held around writing the buffer from the processor; nothing to guard on this back end.
    struct ScopedAccess {
        explicit ScopedAccess(PStructuredBufferD3D11&) {}
    };

    PSharray<PStructuredBufferEntryD3D11> m_platformEntries;
    // Read back from the buffers after creation.
    PBufferDescD3D11 m_d3dDesc = {};
    uint8_t m_created = 0;

private:
    PResult createBuffers(uint32_t count, uint32_t size, uint32_t flags, const void* initialData);
    PResult fillThroughStaging(const void* initialData);
};

class PStructuredBuffer : public PStructuredBufferD3D11 {
public:
    PLINTH_REFLECTED_CLASS(PStructuredBuffer);
};

} // namespace Plinth::PRendering
