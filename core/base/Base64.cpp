/*
 * Converts bytes to base64 text and back by packing three bytes or four characters into a 24-bit
 * group. Both directions append through a helper that remembers the vector's starting length, so
 * running out of memory leaves the vector as it was. Decoding checks the whole text before it
 * writes the first byte, so corrupt text needs nothing undone. The reverse table is computed at
 * compile time from the same alphabet that encoding uses, which keeps the two in step.
 */
#include "base/Base64.h"

#include <array>

namespace Vornak {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kPadding = '=';
constexpr int8_t kNotInAlphabet = -1;

// Has an entry for each possible byte: 'A' gives 0, '/' gives 63, and the rest, "=" included, stay
// at -1.
constexpr std::array<int8_t, 256> makeDecodingTable()
{
    std::array<int8_t, 256> table{};
    table.fill(kNotInAlphabet);
    for (int8_t value = 0; value < 64; ++value)
        table[static_cast<unsigned char>(kAlphabet[value])] = value;
    return table;
}

constexpr std::array<int8_t, 256> kDecodingTable = makeDecodingTable();

// The cast matters where char is signed: a byte such as 0xE9 would otherwise be a negative index.
int8_t sixBitsOf(char character) { return kDecodingTable[static_cast<unsigned char>(character)]; }

// Appends the characters; on failure the vector is cut back to `keptCount`.
class Appender {
public:
    // The count to fall back to is taken here, so construct this before the first character is
    // added.
    explicit Appender(Vector<char>& vector) : mVector(vector), mKeptCount(vector.getCount()) {}

    bool add(char character)
    {
        if (mVector.add(character) == Plinth::PE_OK)
            return true;
        mVector.setCount(mKeptCount);
        return false;
    }

private:
    Vector<char>& mVector;
    uint32_t mKeptCount;
};

} // namespace

// The array's size of 65 counts the terminating zero, which the string leaves out.
const std::string Base64Alphabet(kAlphabet, std::size(kAlphabet) - 1);

Plinth::PResult encodeBase64(const void* bytes, uint32_t length, Vector<char>& text)
{
    const auto* input = static_cast<const unsigned char*>(bytes);
    Appender out(text);
    for (uint32_t index = 0; index < length; index += 3) {
        const uint32_t available = length - index < 3 ? length - index : 3;
        uint32_t group = uint32_t(input[index]) << 16;
        if (available > 1)
            group |= uint32_t(input[index + 1]) << 8;
        if (available > 2)
            group |= input[index + 2];
        // One byte gives two characters, two give three, three give four; "=" fills the rest.
        for (uint32_t position = 0; position < 4; ++position) {
            // The single byte 0x4D makes the group 0x4D0000: position 0 gives 19, 'T', position 1
            // gives 16, 'Q', and positions 2 and 3 are past `available`, hence "TQ==".
            const char character = position <= available ? kAlphabet[(group >> (18 - 6 * position)) & 0x3F] : kPadding;
            if (!out.add(character))
                return Plinth::PE_OUT_OF_MEMORY;
        }
    }
    return Plinth::PE_OK;
}

Plinth::PResult decodeBase64(const Vector<char>& text, Vector<char>& bytes)
{
    const uint32_t count = text.getCount();
    uint32_t dataCount = 0;
    while (dataCount < count && sixBitsOf(text[dataCount]) != kNotInAlphabet)
        ++dataCount;

    // What may follow the data: nothing, or the padding that completes its last group.
    const uint32_t partial = dataCount % 4;
    // A lone character carries six bits, too few for a byte.
    if (partial == 1)
        return Plinth::PE_CORRUPT_DATA;
    const uint32_t paddingCount = count - dataCount;
    if (paddingCount != 0) {
        // A partial group of 2 takes exactly two "=", one of 3 takes exactly one. After complete
        // groups there is nothing to fill, so whatever follows is corrupt.
        if (partial == 0 || paddingCount != 4 - partial)
            return Plinth::PE_CORRUPT_DATA;
        for (uint32_t index = dataCount; index < count; ++index) {
            if (text[index] != kPadding)
                return Plinth::PE_CORRUPT_DATA;
        }
    }

    Appender out(bytes);
    for (uint32_t index = 0; index < dataCount; index += 4) {
        const uint32_t characters = dataCount - index < 4 ? dataCount - index : 4;
        uint32_t group = 0;
        for (uint32_t position = 0; position < characters; ++position)
            group |= uint32_t(sixBitsOf(text[index + position])) << (18 - 6 * position);
        // n characters carry n - 1 bytes.
        for (uint32_t position = 0; position + 1 < characters; ++position) {
            // "TQ" packs 19 and 16 into 0x4D0000 and yields the one byte 0x4D; the low bits left
            // over are dropped.
            if (!out.add(char((group >> (16 - 8 * position)) & 0xFF)))
                return Plinth::PE_OUT_OF_MEMORY;
        }
    }
    return Plinth::PE_OK;
}

} // namespace Vornak
