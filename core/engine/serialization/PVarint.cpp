#include "engine/serialization/PVarint.h"

namespace Plinth::PSerialization::PBinary {

uint32_t PVarintReader::readLongVarint()
{
    uint64_t value = 0;
    for (uint32_t shift = 0;; shift += 7) {
        if (m_cursor == m_end) {
            m_failed = true;
            return 0;
        }
        const uint8_t byte = *m_cursor++;
        if (shift < 64)
            value |= uint64_t(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            return uint32_t(value);
    }
}

void PVarintReader::readVarints(uint32_t* values, uint32_t count)
{
    // The cursor stays in a register: kept in the member, every value would wait for the store of
    // the one before. While the longest regular value fits, no byte is checked against the end.
    const uint8_t* cursor = m_cursor;
    const uint8_t* end = m_end;
    uint32_t i = 0;
    for (; i < count && end - cursor >= kMaxVarintSize; ++i) {
        if (!decodeVarintWithRoom(cursor, values[i])) {
            // Longer than any value needs: the general reader takes the low bits.
            m_cursor = cursor;
            values[i] = readLongVarint();
            cursor = m_cursor;
        }
    }
    m_cursor = cursor;
    for (; i < count; ++i)
        values[i] = readVarint();
}

const uint8_t* PVarintReader::skip(uint32_t count)
{
    if (uint64_t(m_end - m_cursor) < count) {
        m_failed = true;
        return nullptr;
    }
    const uint8_t* start = m_cursor;
    m_cursor += count;
    return start;
}

} // namespace Plinth::PSerialization::PBinary
