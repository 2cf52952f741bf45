#pragma once
// A constant buffer: the byte size of one copy of its data and which of its platform copies the
// render thread binds. The Direct3D 11 layer owns the GPU objects; the final class adds nothing.
#include <cstdint>

#include "engine/core/containers/PSharray.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PBase.h"
#include "engine/rendering/resources/PBufferDescD3D11.h"

struct ID3D11Buffer;

namespace Plinth::PRendering {

class PConstantBufferBase : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PConstantBufferBase);

    static void reflectRegister();

    uint32_t m_size = 0;
    // The platform copy in use; the renderer copies it into the capture records that bind the buffer.
    uint32_t m_bufferIndex = 0;
    uint8_t m_mapped = 0;
};

// One copy of a constant buffer on the device: its buffer, whether its shadow copy was written
// and not yet uploaded, and the count of queued commands that read it.
struct PConstantBufferEntryD3D11 {
    ID3D11Buffer* m_buffer = nullptr;
    uint8_t m_pending = 0;
    int32_t m_inUseCount = 0;
};

// The Direct3D 11 layer: one dynamic buffer per entry and a processor shadow of every entry's copy.
// The main thread writes the copy after the one in use while the render thread still reads it,
// and the render thread uploads a written copy before binding it.
class PConstantBufferD3D11 : public PConstantBufferBase {
public:
    PLINTH_REFLECTED_CLASS(PConstantBufferD3D11);

    PConstantBufferD3D11() { m_platformEntries.resize(1); }
    // Waits for the render thread and releases what is left.
    ~PConstantBufferD3D11();
    PConstantBufferD3D11(const PConstantBufferD3D11&) = delete;
    PConstantBufferD3D11& operator=(const PConstantBufferD3D11&) = delete;

    // Makes every entry's buffer of `size` bytes rounded up to 16 (kept as m_size), each holding
    // `initialData` when given, and the shadow. PE_UNKNOWN_ERROR without a device or when Direct3D
    // refuses (what was made stays), PE_OUT_OF_MEMORY without a shadow.
    PResult createPlatformData(uint32_t size, const void* initialData);
    // Creates the buffers of m_size bytes unless entry 0 has one; created only once that succeeded.
    PResult ensureCreated();
    // Releases what exists, then as ensureCreated.
    PResult recreate();
    // Entry n's copy in the shadow: PE_OUT_OF_RANGE past the entries, PE_NOT_INITIALISED for an
    // entry without buffer.
    PResult mapEntry(uint32_t n, void** out);
    // Creates the buffer when needed, waits until no queued command reads the entry after the one
    // in use, and maps it.
    PResult mapNextBuffer(void** out);
    // The entry's copy was written: the render thread uploads it before its next use. Errors as
    // mapEntry.
    PResult markBufferUsed(uint32_t n);
    // Marks the entry after the one in use written and makes it the one in use, no longer mapped;
    // markBufferUsed's errors change nothing.
    PResult commitNextBuffer();
    // Sleeps 1 ms at a time while queued commands still read entry n (an existing entry).
    void waitUntilEntryIdle(uint32_t n) const;
    // Copies a written entry's shadow into its buffer; nothing for an entry not written since.
    // PE_OUT_OF_RANGE past the entries, PE_UNKNOWN_ERROR when the buffer cannot be mapped (the copy
    // stays pending).
    PResult uploadEntry(uint32_t n);
    // Null past the entries.
    ID3D11Buffer* getBuffer(uint32_t n) const;
    // Only before creation (PE_ALREADY_SET after): `count` empty entries (0 counts as 1) and no
    // shadow; PE_OUT_OF_MEMORY keeps the old entries.
    PResult setBufferCount(uint32_t count);
    // For each entry in turn, sleeps 1 ms at a time while queued commands still read it.
    void waitUntilIdle() const;
    bool isCreated() const { return m_created != 0; }
    uint32_t getEntryCount() const { return m_platformEntries.getCount(); }
    // Waits for the render thread, then releases every buffer and frees the shadow.
    PResult releasePlatformData();

    // Held around writing the buffer from the processor; nothing to guard on this back end.
    struct ScopedAccess {
        explicit ScopedAccess(PConstantBufferD3D11&) {}
    };

    // getEntryCount() copies of m_size bytes, 16-byte aligned.
    uint8_t* m_shadow = nullptr;
    PSharray<PConstantBufferEntryD3D11> m_platformEntries;
    // Read back from the buffers after creation.
    PBufferDescD3D11 m_d3dDesc = {};
    uint8_t m_created = 0;

private:
    void releaseEntries();
};

class PConstantBuffer : public PConstantBufferD3D11 {
public:
    PLINTH_REFLECTED_CLASS(PConstantBuffer);
};

} // namespace Plinth::PRendering
