#pragma once
// The variable-length integers of the packed fixup tables: seven bits per byte, least significant
// group first, bit 7 set while more bytes follow.
#include <cstdint>
#include <cstring>

namespace Plinth::PSerialization::PBinary {

constexpr uint32_t kMaxVarintSize = 5;

// The bytes the value takes.
inline uint32_t varintSize(uint32_t value)
{
    const uint32_t bits = 32 - uint32_t(__builtin_clz(value | 1));
    return (bits + 6) / 7;
}
// Writes the value at the cursor and advances it past its bytes; a null cursor writes nothing.
// The cursor needs room for kMaxVarintSize bytes, which are all written: the value's lengths vary
// from one fixup to the next, so the bytes are made without a branch per byte. Inline: the packer
// writes several per fixup.
inline void writeVarint(uint32_t value, uint8_t*& cursor)
{
    if (!cursor)
        return;
    const uint64_t v = value;
    // Seven bits to a byte; the highest byte that holds any is the last, and every byte below it
    // has bit 7 set.
    const uint64_t spread =
        (v & 0x7F) | (v & 0x3F80) << 1 | (v & 0x1FC000) << 2 | (v & 0xFE00000) << 3 | (v & 0xF0000000) << 4;
    const uint32_t lastByteBit = uint32_t(63 - __builtin_clzll(spread | 1)) & ~7u;
    const uint64_t bytes = spread | (0x8080808080ull & ((uint64_t(1) << lastByteBit) - 1));
    // Two stores instead of five: least significant byte first, as the file stores them.
    const uint32_t low = uint32_t(bytes);
    const uint8_t lowBytes[4] = {uint8_t(low), uint8_t(low >> 8), uint8_t(low >> 16), uint8_t(low >> 24)};
    memcpy(cursor, lowBytes, sizeof lowBytes);
    cursor[4] = uint8_t(bytes >> 32);
    cursor += lastByteBit / 8 + 1;
}

// The four bytes at `bytes`, the first lowest: one load instead of one per byte.
inline uint32_t fourBytes(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}
// The seven-bit groups of the first two, three and four bytes of `word`, the first lowest; the
// caller picks the one the value's length says.
inline uint32_t twoGroups(uint32_t word) { return (word & 0x7Fu) | (word >> 1 & 0x3F80u); }
inline uint32_t threeGroups(uint32_t word) { return twoGroups(word) | (word >> 2 & 0x1FC000u); }
inline uint32_t fourGroups(uint32_t word) { return threeGroups(word) | (word >> 3 & 0xFE00000u); }

// Decodes the value at `cursor`, which has at least kMaxVarintSize bytes behind it, and advances
// past it; false, with the cursor left alone, for a value longer than that.
inline bool decodeVarintWithRoom(const uint8_t*& cursor, uint32_t& value)
{
    const uint32_t word = fourBytes(cursor);
    if (!(word & 0x80u)) {
        value = word & 0x7Fu;
        cursor += 1;
    } else if (!(word & 0x8000u)) {
        value = twoGroups(word);
        cursor += 2;
    } else if (!(word & 0x800000u)) {
        value = threeGroups(word);
        cursor += 3;
    } else if (!(word & 0x80000000u)) {
        value = fourGroups(word);
        cursor += 4;
    } else if (cursor[4] < 0x80) {
        value = fourGroups(word) | uint32_t(cursor[4]) << 28;
        cursor += 5;
    } else {
        return false;
    }
    return true;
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
        if (m_end - m_cursor >= 4) {
            // Most values take up to three bytes.
            const uint32_t word = fourBytes(m_cursor);
            if (!(word & 0x80u)) {
                m_cursor += 1;
                return word & 0x7Fu;
            }
            if (!(word & 0x8000u)) {
                m_cursor += 2;
                return twoGroups(word);
            }
            if (!(word & 0x800000u)) {
                m_cursor += 3;
                return threeGroups(word);
            }
        } else if (m_cursor != m_end && !(*m_cursor & 0x80)) {
            return *m_cursor++;
        }
        return readLongVarint();
    }
    // Reads `count` values into `values`, as many calls of readVarint would.
    void readVarints(uint32_t* values, uint32_t count);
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
    const uint8_t* getEnd() const { return m_end; }
    // Goes on from `cursor`, a place between the cursor and the end that the caller read up to.
    void resumeAt(const uint8_t* cursor) { m_cursor = cursor; }

private:
    uint32_t readLongVarint();

    const uint8_t* m_cursor;
    const uint8_t* m_end;
    bool m_failed;
};

} // namespace Plinth::PSerialization::PBinary
