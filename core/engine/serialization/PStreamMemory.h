#pragma once
// Memory streams over a caller's block, which the stream never allocates, grows or frees. Closing
// forgets the block but keeps the position, so a writer still tells how many bytes it wrote.
#include <cstdint>

#include "engine/serialization/PStream.h"

namespace Plinth::PSerialization {

template <class T>
class PStreamMemory {
public:
    PStreamMemory(T* block, uint32_t blockSize) : m_block(block), m_blockSize(blockSize) {}

protected:
    // Where byteCount bytes from position lie in the block; null unless the block holds them all.
    T* placeAt(uint32_t position, uint32_t byteCount) const
    {
        return m_block && position <= m_blockSize && byteCount <= m_blockSize - position ? m_block + position : nullptr;
    }

    T* m_block;
    uint32_t m_blockSize;
};

class PStreamReaderMemory : public PStreamMemory<const unsigned char>, public PStreamReader {
public:
    PStreamReaderMemory(const void* data, uint32_t byteCount);

    bool close() override;
    bool isOpen() const override;
    // Memory streams are not opened by name: false.
    bool open(const char* name) override;
    bool rewind() override;
    uint32_t readRaw(void* destination, uint32_t byteCount) override;
    // All or nothing.
    uint32_t skipRaw(uint32_t byteCount) override;

protected:
    // All or nothing.
    const unsigned char* viewRaw(uint32_t byteCount) override;
};

class PStreamWriterMemory : public PStreamMemory<unsigned char>, public PStreamWriter {
public:
    PStreamWriterMemory(void* block, uint32_t capacity);

    bool close() override;
    bool isOpen() const override;
    bool open(const char* name) override;
    bool rewind() override;
    // Copies what fits; true only when everything did.
    bool writeRaw(const void* source, uint32_t byteCount) override;

protected:
    // All or nothing.
    unsigned char* claimRaw(uint32_t skip, uint32_t byteCount) override;
};

} // namespace Plinth::PSerialization
