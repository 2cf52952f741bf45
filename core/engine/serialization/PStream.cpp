/*
 * Wraps the virtual byte operations so that the position moves by exactly what was transferred.
 * Reads and skips may be partial and count what they delivered; views, claims and writes are all
 * or nothing. Calling a raw operation directly leaves the position behind.
 */
#include "engine/serialization/PStream.h"

namespace Plinth::PSerialization {

PStream::PStream(const char* name) : m_status(PE_ACCESS_DENIED) { m_name.set(name); }

// The size stays unknown (-1) until a derived class sets it.
PStreamReader::PStreamReader(const char* name) : PStream(name), m_position(0), m_size(-1) {}

uint32_t PStreamReader::readBlock(void* destination, uint32_t byteCount)
{
    const uint32_t delivered = readRaw(destination, byteCount);
    m_position += delivered;
    return delivered;
}

uint32_t PStreamReader::skipBlock(uint32_t byteCount)
{
    // A skip of nothing does not reach the derived stream.
    if (byteCount == 0)
        return 0;
    const uint32_t skipped = skipRaw(byteCount);
    m_position += skipped;
    return skipped;
}

const unsigned char* PStreamReader::viewBlock(uint32_t byteCount)
{
    const unsigned char* place = viewRaw(byteCount);
    if (place)
        m_position += byteCount;
    return place;
}

PStreamWriter::PStreamWriter(const char* name) : PStream(name), m_position(0) {}

PResult PStreamWriter::writeBlock(const void* source, uint32_t byteCount)
{
    if (!writeRaw(source, byteCount))
        return PE_UNKNOWN_ERROR;
    m_position += byteCount;
    return PE_OK;
}

unsigned char* PStreamWriter::claimBlock(uint32_t byteCount)
{
    unsigned char* place = claimRaw(0, byteCount);
    if (place)
        m_position += byteCount;
    return place;
}

} // namespace Plinth::PSerialization
