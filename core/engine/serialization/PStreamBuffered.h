#pragma once
// Buffered streams: a 2048-byte buffer in front of another stream, which they use but do not own.
// The buffer is allocated on first use, and a buffered stream counts as open once it has one.
// Transfers of whole buffers to or from aligned memory bypass the buffer.
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"
#include "engine/serialization/PStream.h"

namespace Plinth::PSerialization {

class PStreamBuffered {
public:
    static constexpr uint32_t kCapacity = 2048;

    PStreamBuffered();
    ~PStreamBuffered();
    PStreamBuffered(const PStreamBuffered&) = delete;
    PStreamBuffered& operator=(const PStreamBuffered&) = delete;

protected:
    // PE_OUT_OF_MEMORY when the buffer cannot be had.
    PResult allocateBuffer();
    // When everything buffered was consumed, reads one buffer's worth from the source.
    void refill(PStreamReader& source);
    // Copies up to `byteCount` buffered bytes out; answers how many.
    uint32_t copyOut(unsigned char* destination, uint32_t byteCount);
    // Hands the held bytes to the destination; PE_RESOURCE_UNAVAILABLE when it refuses them.
    PResult drain(PStreamWriter& destination);
    bool isAligned(const void* address) const { return (reinterpret_cast<uintptr_t>(address) & (m_alignment - 1)) == 0; }

    unsigned char* m_buffer;
    uint32_t m_capacity;
    // Direct transfers need addresses aligned to this power of two.
    uint32_t m_alignment;
    // Bytes in the buffer: read from the source, or held for the destination.
    uint32_t m_valid;
    uint32_t m_readIndex;
};

class PStreamReaderBuffered : public PStreamBuffered, public PStreamReader {
public:
    // The size is what remains of the source, or -1 when its size is unknown.
    explicit PStreamReaderBuffered(PStreamReader& source);

    // Does nothing: false.
    bool close() override;
    bool isOpen() const override;
    bool open(const char* name) override;
    // Rewinds the source and empties the buffer.
    bool rewind() override;
    // A short count means the source ran out.
    uint32_t readRaw(void* destination, uint32_t byteCount) override;
    uint32_t skipRaw(uint32_t byteCount) override;

private:
    PStreamReader& m_source;
};

class PStreamWriterBuffered : public PStreamBuffered, public PStreamWriter {
public:
    explicit PStreamWriterBuffered(PStreamWriter& destination);
    // Closes, handing on what is still held.
    ~PStreamWriterBuffered() override;

    // Hands the held bytes to the destination; false when it refuses them (they stay held).
    bool close() override;
    bool isOpen() const override;
    bool open(const char* name) override;
    // Hands on the held bytes, then rewinds the destination.
    bool rewind() override;
    // Holds bytes until a whole buffer can be handed on.
    bool writeRaw(const void* source, uint32_t byteCount) override;

private:
    PStreamWriter& m_destination;
};

} // namespace Plinth::PSerialization
