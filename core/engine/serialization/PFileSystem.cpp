#include "engine/serialization/PFileSystem.h"

#include <algorithm>

#include "engine/core/memory/PMemory.h"
#include "engine/serialization/PStreamFile.h"

namespace Plinth::PSerialization {

namespace {

constexpr uint32_t kChunkSize = 2048;

// A larger block holding the first `used` bytes of the old one, which is freed; null (the old block
// freed too) when memory runs out.
uint8_t* growBlock(uint8_t* block, uint32_t used, uint32_t capacity)
{
    uint8_t* grown = static_cast<uint8_t*>(allocateBytesCopy(block, capacity, used));
    freeBytes(block);
    return grown;
}

} // namespace

bool createEmptyFile(const char* path)
{
    PStreamFileWin32 file;
    // Closing right away sets the end of the file at its start.
    return file.open(path, false) == PE_OK && file.close();
}

uint8_t* readWholeStream(PStreamReader& stream, uint32_t& byteCount, bool addTerminator)
{
    byteCount = 0;
    const uint32_t terminator = addTerminator ? 1 : 0;
    uint8_t* block;
    if (stream.getSize() != -1) {
        const uint32_t size = uint32_t(stream.getSize());
        const uint32_t left = size > stream.getPosition() ? size - stream.getPosition() : 0;
        // Even nothing at all gets a block, so that null only ever means out of memory.
        block = static_cast<uint8_t*>(allocateBytes(std::max<uint32_t>(left + terminator, 1)));
        if (!block)
            return nullptr;
        byteCount = stream.readBlock(block, left);
    } else {
        uint32_t capacity = kChunkSize + terminator;
        block = static_cast<uint8_t*>(allocateBytes(capacity));
        for (;;) {
            if (!block)
                return nullptr;
            const uint32_t delivered = stream.readBlock(block + byteCount, kChunkSize);
            if (delivered == 0)
                break;
            byteCount += delivered;
            if (capacity - terminator - byteCount < kChunkSize) {
                capacity = capacity * 2;
                block = growBlock(block, byteCount, capacity);
            }
        }
    }
    if (addTerminator)
        block[byteCount] = 0;
    return block;
}

PResult readWholeStream(PStreamReader& stream, PByteArray& bytes, bool addTerminator)
{
    uint32_t byteCount;
    uint8_t* block = readWholeStream(stream, byteCount, addTerminator);
    if (!block)
        return PE_OUT_OF_MEMORY;
    const uint32_t count = byteCount + (addTerminator ? 1 : 0);
    if (count == 0) {
        freeBytes(block);
        block = nullptr;
    }
    adoptBytes(bytes, block, count);
    return PE_OK;
}

} // namespace Plinth::PSerialization
