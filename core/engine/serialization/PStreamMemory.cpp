/*
 * Copies bytes between a stream and the caller's block, with m_position as the offset into it. The
 * raw methods read m_position but do not move it. Closing zeroes the block size as well as the
 * pointer, and from then on no bytes fit.
 */
#include "engine/serialization/PStreamMemory.h"

#include <algorithm>
#include <cstring>

namespace Plinth::PSerialization {

namespace {

// Position 10 in 16 bytes leaves 6; a position at or past the end gives 0, where the bare
// subtraction could wrap. Closing can lead there, since it keeps the position and sets the size to
// 0.
uint32_t roomAfter(uint32_t position, uint32_t blockSize) { return position < blockSize ? blockSize - position : 0; }

} // namespace

PStreamReaderMemory::PStreamReaderMemory(const void* data, uint32_t byteCount)
    : PStreamMemory(static_cast<const unsigned char*>(data), data ? byteCount : 0)
{
    m_size = int32_t(m_blockSize);
}

bool PStreamReaderMemory::close()
{
    m_block = nullptr;
    m_blockSize = 0;
    return true;
}

bool PStreamReaderMemory::isOpen() const { return m_block != nullptr; }

bool PStreamReaderMemory::open(const char*) { return false; }

bool PStreamReaderMemory::rewind()
{
    m_position = 0;
    return true;
}

uint32_t PStreamReaderMemory::readRaw(void* destination, uint32_t byteCount)
{
    const uint32_t count = std::min(byteCount, roomAfter(m_position, m_blockSize));
    // The block may be null when there is nothing to copy.
    if (count)
        memcpy(destination, m_block + m_position, count);
    return count;
}

uint32_t PStreamReaderMemory::skipRaw(uint32_t byteCount)
{
    return byteCount <= roomAfter(m_position, m_blockSize) ? byteCount : 0;
}

const unsigned char* PStreamReaderMemory::viewRaw(uint32_t byteCount) { return placeAt(m_position, byteCount); }

PStreamWriterMemory::PStreamWriterMemory(void* block, uint32_t capacity)
    : PStreamMemory(static_cast<unsigned char*>(block), block ? capacity : 0)
{
}

bool PStreamWriterMemory::close()
{
    m_block = nullptr;
    m_blockSize = 0;
    return true;
}

bool PStreamWriterMemory::isOpen() const { return m_block != nullptr; }

bool PStreamWriterMemory::open(const char*) { return false; }

bool PStreamWriterMemory::rewind()
{
    m_position = 0;
    return true;
}

bool PStreamWriterMemory::writeRaw(const void* source, uint32_t byteCount)
{
    // Ten bytes with room for six: six are copied and the result is false.
    const uint32_t count = std::min(byteCount, roomAfter(m_position, m_blockSize));
    if (count)
        memcpy(m_block + m_position, source, count);
    return count == byteCount;
}

unsigned char* PStreamWriterMemory::claimRaw(uint32_t skip, uint32_t byteCount)
{
    // Tested before adding because the sum could wrap: position 0xFFFFFFF0 plus skip 0x20 would
    // become 0x10, which could lie inside the block.
    return skip <= UINT32_MAX - m_position ? placeAt(m_position + skip, byteCount) : nullptr;
}

} // namespace Plinth::PSerialization
