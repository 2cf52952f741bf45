#pragma once
// The variable-length integers of the packed fixup tables: seven bits per byte, least significant
// group first, bit 7 set while more bytes follow.
#include <cstdint>

namespace Plinth::PSerialization::PBinary {

constexpr uint32_t kMaxVarintSize = 5;

// Writes the value at the cursor and advances it; a null cursor writes nothing. Inline: the
// packer writes several per fixup.
inline void writeVarint(uint32_t value, uint8_t*& cursor)
{
    if (!cursor)
        return;
    while (value >= 0x80) {
        *cursor++ = uint8_t(value | 0x80);
        value >>= 7;
    }
    *cursor++ = uint8_t(value);
}
// The bytes the value takes.
inline uint32_t varintSize(uint32_t value)
{
    uint32_t bytes = 1;
    for (; value >= 0x80; value >>= 7)
        ++bytes;
    return bytes;
}

// Reads packed bytes without ever passing their end: a read beyond it yields 0 and marks the
// reader as failed for good.
class PVarintReader {
public:
    PVarintReader(const uint8_t* begin, const uint8_t* end) : m_cursor(begin), m_end(end), m_failed(false) {}

    // Reads up to a byte with bit 7 clear, whatever the length; the low 32 bits of the value.
    // Inline for the one-byte values that most fixup fields are.
    uint32_t readVarint()
    {
        if (m_cursor != m_end && !(*m_cursor & 0x80))
            return *m_cursor++;
        return readLongVarint();
    }
    uint8_t readByte()
    {
        if (m_cursor == m_end) {
            m_failed = true;
            return 0;
        }
        return *m_cursor++;
    }
    // The start of `count` bytes passed over, or null when fewer are left.
    const uint8_t* skip(uint32_t count);

    bool hasFailed() const { return m_failed; }
    bool isAtEnd() const { return m_cursor == m_end; }
    const uint8_t* getCursor() const { return m_cursor; }

private:
    uint32_t readLongVarint();

    const uint8_t* m_cursor;
    const uint8_t* m_end;
    bool m_failed;
};

} // namespace Plinth::PSerialization::PBinary
