#pragma once
// The byte sources and sinks of serialization. A stream has a name and the result of its last open
// by name; readers add a position and a size, writers a position. The virtual operations only move
// bytes: the block operations are what advance a stream's position.
#include <cstdint>

#include "engine/core/memory/PMemory.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/containers/PString.h"

namespace Plinth::PSerialization {

class PStream : public PMemoryBase {
public:
    // The status starts at PE_ACCESS_DENIED, as nothing has been opened yet.
    explicit PStream(const char* name = nullptr);
    virtual ~PStream() = default;
    PStream(const PStream&) = delete;
    PStream& operator=(const PStream&) = delete;

    virtual bool close() = 0;
    virtual bool isOpen() const = 0;
    // True on success.
    virtual bool open(const char* name) = 0;
    virtual bool rewind() = 0;

    PResult getStatus() const { return m_status; }
    // Null when the stream has no name.
    const char* getName() const { return m_name.getText(); }

protected:
    PResult m_status;
    PString m_name;
};

class PStreamReader : public PStream {
public:
    explicit PStreamReader(const char* name = nullptr);

    // The bytes delivered or skipped; fewer than asked at the end of the data or on a failure.
    virtual uint32_t readRaw(void* destination, uint32_t byteCount) = 0;
    virtual uint32_t skipRaw(uint32_t byteCount) = 0;

    // As readRaw and skipRaw, adding the count to the position.
    uint32_t readBlock(void* destination, uint32_t byteCount);
    uint32_t skipBlock(uint32_t byteCount);
    // Where the next byteCount bytes lie in memory, with the count added to the position; null,
    // with the position unchanged, when the stream holds them nowhere (then read a block).
    const unsigned char* viewBlock(uint32_t byteCount);

    uint32_t getPosition() const { return m_position; }
    // -1 when the size is not known.
    int32_t getSize() const { return m_size; }

protected:
    // Streams that hold their bytes in one block of memory show a place in it.
    virtual const unsigned char* viewRaw(uint32_t /*byteCount*/) { return nullptr; }

    uint32_t m_position;
    int32_t m_size;
};

class PStreamWriter : public PStream {
public:
    explicit PStreamWriter(const char* name = nullptr);

    // True only when every byte was taken.
    virtual bool writeRaw(const void* source, uint32_t byteCount) = 0;

    // PE_OK with the count added to the position, or PE_UNKNOWN_ERROR with the position unchanged.
    PResult writeBlock(const void* source, uint32_t byteCount);
    // Where the next byteCount bytes can be written in place, with the count added to the position;
    // null, with the position unchanged, when the stream has no such place (then write a block).
    unsigned char* claimBlock(uint32_t byteCount);
    // Where byteCount bytes, `skip` bytes past the position, can be written in place ahead of the
    // writes before them; the position stays. Null when the stream has no such place.
    unsigned char* placeAhead(uint32_t skip, uint32_t byteCount) { return claimRaw(skip, byteCount); }

    uint32_t getPosition() const { return m_position; }

protected:
    // Streams that hold their bytes in one block of memory hand out a place in it, `skip` bytes past
    // the position.
    virtual unsigned char* claimRaw(uint32_t /*skip*/, uint32_t /*byteCount*/) { return nullptr; }

    uint32_t m_position;
};

} // namespace Plinth::PSerialization
