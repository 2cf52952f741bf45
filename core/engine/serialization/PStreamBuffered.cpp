/*
 * Puts one lazily allocated buffer between a caller and another stream. The reader refills it when
 * it is used up and copies from it, while the writer collects bytes in it and drains it when full.
 * Both pass large transfers straight through, but only when no buffered bytes would be overtaken,
 * so the byte order is kept. The wrapper's position counts what its caller has moved, so the
 * wrapped stream's position can run ahead when reading and lag behind when writing.
 */
#include "engine/serialization/PStreamBuffered.h"

#include <algorithm>
#include <cstring>

#include "engine/core/memory/PMemory.h"

namespace Plinth::PSerialization {

// An alignment of 1 gives isAligned a mask of 0, so every address passes.
PStreamBuffered::PStreamBuffered() : m_buffer(nullptr), m_capacity(kCapacity), m_alignment(1), m_valid(0), m_readIndex(0)
{
}

PStreamBuffered::~PStreamBuffered() { freeBytes(m_buffer); }

PResult PStreamBuffered::allocateBuffer()
{
    if (!m_buffer)
        m_buffer = static_cast<unsigned char*>(allocateBytes(m_capacity));
    return m_buffer ? PE_OK : PE_OUT_OF_MEMORY;
}

void PStreamBuffered::refill(PStreamReader& source)
{
    // Unread bytes must stay; a refill would overwrite them.
    if (m_readIndex < m_valid)
        return;
    m_readIndex = 0;
    // Without a buffer nothing is valid, which the reader sees as the end of the data.
    m_valid = allocateBuffer() == PE_OK ? source.readBlock(m_buffer, m_capacity) : 0;
}

uint32_t PStreamBuffered::copyOut(unsigned char* destination, uint32_t byteCount)
{
    const uint32_t count = std::min(byteCount, m_valid - m_readIndex);
    if (count)
        memcpy(destination, m_buffer + m_readIndex, count);
    m_readIndex += count;
    return count;
}

PResult PStreamBuffered::drain(PStreamWriter& destination)
{
    if (m_valid == 0)
        return PE_OK;
    if (destination.writeBlock(m_buffer, m_valid) != PE_OK)
        return PE_RESOURCE_UNAVAILABLE;
    // Cleared only after the destination accepted the bytes, so a refused drain can be tried
    // again.
    m_valid = 0;
    return PE_OK;
}

PStreamReaderBuffered::PStreamReaderBuffered(PStreamReader& source) : PStreamReader(source.getName()), m_source(source)
{
    // A source of 5000 bytes already at 1000 gives a size of 4000.
    m_size = source.getSize() == -1 ? -1 : source.getSize() - int32_t(source.getPosition());
}

bool PStreamReaderBuffered::close() { return false; }

bool PStreamReaderBuffered::isOpen() const { return m_buffer != nullptr; }

bool PStreamReaderBuffered::open(const char*) { return false; }

bool PStreamReaderBuffered::rewind()
{
    if (!m_source.rewind())
        return false;
    // The buffered bytes belong to the old place in the source, so they are dropped.
    m_valid = 0;
    m_readIndex = 0;
    m_position = 0;
    return true;
}

uint32_t PStreamReaderBuffered::readRaw(void* destination, uint32_t byteCount)
{
    if (byteCount == 0 || !destination)
        return 0;
    unsigned char* out = static_cast<unsigned char*>(destination);
    uint32_t remaining = byteCount;
    uint32_t total = 0;
    for (;;) {
        // A full buffer used up and whole buffers still wanted: read them straight through.
        while (isAligned(out) && m_readIndex == m_capacity && remaining >= m_capacity) {
            // m_readIndex reaches m_capacity only after a full buffer was consumed, so a new
            // stream starts through the buffer. A first read of 5000 bytes copies 2048 from it,
            // reads 2048 directly, and takes the last 904 from a refill.
            const uint32_t delivered = m_source.readBlock(out, remaining - remaining % m_capacity);
            if (delivered == 0)
                return total;
            total += delivered;
            out += delivered;
            remaining -= delivered;
            if (remaining == 0)
                return total;
        }
        refill(m_source);
        const uint32_t copied = copyOut(out, remaining);
        if (copied == 0)
            return total;
        total += copied;
        out += copied;
        remaining -= copied;
        // A short refill means the source has run out.
        if (m_valid < m_capacity || remaining == 0)
            return total;
    }
}

uint32_t PStreamReaderBuffered::skipRaw(uint32_t byteCount)
{
    uint32_t remaining = byteCount;
    uint32_t total = 0;
    while (remaining) {
        // Here an empty, unused buffer qualifies too (0 equals 0), so whole buffers can be skipped
        // in the source from the start.
        if (m_readIndex == m_valid && remaining >= m_capacity) {
            const uint32_t wanted = remaining - remaining % m_capacity;
            const uint32_t skipped = m_source.skipBlock(wanted);
            total += skipped;
            remaining -= skipped;
            if (skipped < wanted)
                return total;
            continue;
        }
        refill(m_source);
        const uint32_t taken = std::min(remaining, m_valid - m_readIndex);
        if (taken == 0)
            return total;
        m_readIndex += taken;
        total += taken;
        remaining -= taken;
    }
    return total;
}

PStreamWriterBuffered::PStreamWriterBuffered(PStreamWriter& destination)
    : PStreamWriter(destination.getName()), m_destination(destination)
{
}

// The buffer belongs to a base class and is freed after this body, so it still exists while
// closing. The destination must outlive this stream.
PStreamWriterBuffered::~PStreamWriterBuffered() { close(); }

bool PStreamWriterBuffered::close() { return drain(m_destination) == PE_OK; }

bool PStreamWriterBuffered::isOpen() const { return m_buffer != nullptr; }

bool PStreamWriterBuffered::open(const char*) { return false; }

bool PStreamWriterBuffered::rewind()
{
    // Draining comes first, as the held bytes belong at the destination's old position.
    if (drain(m_destination) != PE_OK || !m_destination.rewind())
        return false;
    m_position = 0;
    return true;
}

bool PStreamWriterBuffered::writeRaw(const void* source, uint32_t byteCount)
{
    if (byteCount == 0)
        return true;
    if (!source || allocateBuffer() != PE_OK)
        return false;
    const unsigned char* in = static_cast<const unsigned char*>(source);
    // The sum is taken in 64 bits so that a huge byteCount cannot wrap. Bytes that fill the buffer
    // exactly are not held but handed on below.
    if (uint64_t(m_valid) + byteCount < m_capacity) {
        memcpy(m_buffer + m_valid, in, byteCount);
        m_valid += byteCount;
        return true;
    }
    if (m_valid > 0) {
        const uint32_t held = m_valid;
        // With 2000 bytes held and 3000 arriving, 48 top up the buffer, 2048 go on as a whole
        // buffer and 904 stay held.
        const uint32_t topUp = m_capacity - held;
        memcpy(m_buffer + held, in, topUp);
        m_valid = m_capacity;
        if (drain(m_destination) != PE_OK) {
            // The bytes of a failed write are not kept.
            m_valid = held;
            return false;
        }
        in += topUp;
        byteCount -= topUp;
    }
    while (byteCount >= m_capacity) {
        if (isAligned(in)) {
            if (m_destination.writeBlock(in, m_capacity) != PE_OK)
                return false;
        } else {
            memcpy(m_buffer, in, m_capacity);
            m_valid = m_capacity;
            if (drain(m_destination) != PE_OK) {
                m_valid = 0;
                return false;
            }
        }
        in += m_capacity;
        byteCount -= m_capacity;
    }
    // Fewer than m_capacity bytes are left and the buffer is empty here, so the count is set
    // rather than added to.
    memcpy(m_buffer, in, byteCount);
    m_valid = byteCount;
    return true;
}

} // namespace Plinth::PSerialization
