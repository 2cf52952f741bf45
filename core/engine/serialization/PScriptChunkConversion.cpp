/*
 * Converts a chunk by running the same conversion twice: first into a counting stream to learn the
 * size, then into storage of that size. Each pass reads the header, writes it with the target's
 * layout bytes, and walks the function record field by field, reading every value in the input's
 * layout and writing it in the output's. Nothing in a chunk says where a field starts, so the
 * fields must be taken in exactly the order they were dumped. The first error ends the walk and is
 * returned.
 */
#include "engine/serialization/PScriptChunkConversion.h"

#include <bit>
#include <cstring>

#include "engine/core/memory/PMemory.h"
#include "engine/serialization/PStreamMemory.h"

namespace Plinth::PScripting::PInternal {

using PSerialization::PByteArray;
using PSerialization::PStreamReader;
using PSerialization::PStreamWriter;

uint16_t swapBytes16(uint16_t value, bool keep)
{
    return keep ? value : static_cast<uint16_t>((value >> 8) | (value << 8));
}

uint32_t swapBytes32(uint32_t value, bool keep) { return keep ? value : __builtin_bswap32(value); }

uint64_t swapBytes64(uint64_t value, bool keep) { return keep ? value : __builtin_bswap64(value); }

// The bits are swapped as an integer of the same width; a numeric conversion would change them.
float swapFloatBytes(float value, bool keep)
{
    return std::bit_cast<float>(swapBytes32(std::bit_cast<uint32_t>(value), keep));
}

double swapDoubleBytes(double value, bool keep)
{
    return std::bit_cast<double>(swapBytes64(std::bit_cast<uint64_t>(value), keep));
}

namespace {

// Escape, "Lua", version 5.2 as 0x52, and the format byte 0.
constexpr uint8_t ChunkSignature[] = {0x1B, 'L', 'u', 'a', 0x52, 0};

// Header bytes: byte order, then the widths of the fields that change between layouts.
constexpr uint32_t kByteOrderByte = 6;
// The values are offsets into the header, so a field indexes either header directly to find its
// width.
enum class Field : uint32_t { Integer = 7, Size = 8, Instruction = 9, Number = 10 };

// Constant types of the dump format that carry a value.
constexpr uint8_t kBooleanConstant = 1;
constexpr uint8_t kNumberConstant = 3;
constexpr uint8_t kStringConstant = 4;

// One pass over one chunk. m_inHeader governs every read and m_outHeader every write, so convert
// fills both before any field is copied; while they are zero, each width is 0 and is refused.
class ChunkConverter {
public:
    ChunkConverter(PStreamReader& in, PStreamWriter& out) : m_in(in), m_out(out) {}

    PResult convert(const uint8_t (&targetHeader)[ScriptChunkHeaderSize]);

private:
    PResult convertFunction();
    PResult copyBytes(uint32_t count);
    PResult copyValue(Field field, uint32_t* value = nullptr);
    PResult copyString();
    PResult copyCountedValues(Field field);

    PResult readBytes(void* destination, uint32_t count);
    PResult readInteger(Field field, uint32_t& value);
    PResult writeInteger(Field field, uint32_t value);
    PResult readNumber(double& value);
    PResult writeNumber(double value);

    bool inputKeepsOrder() const { return m_inHeader[kByteOrderByte] != 0; }
    bool outputKeepsOrder() const { return m_outHeader[kByteOrderByte] != 0; }

    PStreamReader& m_in;
    PStreamWriter& m_out;
    uint8_t m_inHeader[ScriptChunkHeaderSize] = {};
    uint8_t m_outHeader[ScriptChunkHeaderSize] = {};
};

PResult ChunkConverter::readBytes(void* destination, uint32_t count)
{
    return m_in.readBlock(destination, count) == count ? PE_OK : PE_INSUFFICIENT_DATA;
}

// Integers are read into 32 bits (an 8-byte value keeps its low half); narrow signed integers are
// extended by sign.
PResult ChunkConverter::readInteger(Field field, uint32_t& value)
{
    const bool keep = inputKeepsOrder();
    uint8_t bytes[8];
    const uint8_t width = m_inHeader[static_cast<uint32_t>(field)];
    // Checked before reading, because the width comes from the input and bytes holds only 8.
    if (width != 1 && width != 2 && width != 4 && width != 8)
        return PE_OUT_OF_RANGE;
    if (const PResult result = readBytes(bytes, width))
        return result;
    const bool isSigned = field == Field::Integer;
    switch (width) {
    case 1:
        // For a byte 0xFF, an Integer becomes 0xFFFFFFFF (-1), while a Size stays 255.
        value = isSigned ? static_cast<uint32_t>(static_cast<int8_t>(bytes[0])) : bytes[0];
        break;
    case 2: {
        uint16_t word;
        std::memcpy(&word, bytes, 2);
        word = swapBytes16(word, keep);
        value = isSigned ? static_cast<uint32_t>(static_cast<int16_t>(word)) : word;
        break;
    }
    case 4:
        std::memcpy(&value, bytes, 4);
        value = swapBytes32(value, keep);
        break;
    default: {
        uint64_t wide;
        std::memcpy(&wide, bytes, 8);
        // The swap must come before the narrowing: the low half is the right one only once the
        // value is in host order.
        value = static_cast<uint32_t>(swapBytes64(wide, keep));
        break;
    }
    }
    return PE_OK;
}

PResult ChunkConverter::writeInteger(Field field, uint32_t value)
{
    const bool keep = outputKeepsOrder();
    uint8_t bytes[8];
    const uint8_t width = m_outHeader[static_cast<uint32_t>(field)];
    switch (width) {
    case 1:
        bytes[0] = static_cast<uint8_t>(value);
        break;
    case 2: {
        const uint16_t word = swapBytes16(static_cast<uint16_t>(value), keep);
        std::memcpy(bytes, &word, 2);
        break;
    }
    case 4: {
        const uint32_t word = swapBytes32(value, keep);
        std::memcpy(bytes, &word, 4);
        break;
    }
    case 8: {
        // Widening follows the kind of field: 0xFFFFFFFF goes out as eight 0xFF bytes for an
        // Integer, but as 0x00000000FFFFFFFF for a Size.
        const uint64_t extended = field == Field::Integer
                                      ? static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(value)))
                                      : static_cast<uint64_t>(value);
        const uint64_t wide = swapBytes64(extended, keep);
        std::memcpy(bytes, &wide, 8);
        break;
    }
    default:
        // Target widths are not checked up front, so an unsupported one is noticed at the first
        // field that uses it, after the header has been written.
        return PE_OUT_OF_RANGE;
    }
    return m_out.writeBlock(bytes, width);
}

PResult ChunkConverter::readNumber(double& value)
{
    const uint8_t width = m_inHeader[static_cast<uint32_t>(Field::Number)];
    if (width == 4) {
        float single;
        if (const PResult result = readBytes(&single, 4))
            return result;
        // The float is put in host order first and then widened to double, which is exact.
        // writeNumber goes the other way: it narrows first and swaps last.
        value = swapFloatBytes(single, inputKeepsOrder());
        return PE_OK;
    }
    if (width == 8) {
        if (const PResult result = readBytes(&value, 8))
            return result;
        value = swapDoubleBytes(value, inputKeepsOrder());
        return PE_OK;
    }
    return PE_OUT_OF_RANGE;
}

PResult ChunkConverter::writeNumber(double value)
{
    const uint8_t width = m_outHeader[static_cast<uint32_t>(Field::Number)];
    if (width == 4) {
        const float single = swapFloatBytes(static_cast<float>(value), outputKeepsOrder());
        return m_out.writeBlock(&single, 4);
    }
    if (width == 8) {
        const double wide = swapDoubleBytes(value, outputKeepsOrder());
        return m_out.writeBlock(&wide, 8);
    }
    return PE_OUT_OF_RANGE;
}

// Going byte by byte needs no buffer, whatever the count; a count of 0 copies nothing.
PResult ChunkConverter::copyBytes(uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t byte;
        if (const PResult result = readBytes(&byte, 1))
            return result;
        if (const PResult result = m_out.writeBlock(&byte, 1))
            return result;
    }
    return PE_OK;
}

// Reads with the input's width and writes with the output's. A caller that passes value also
// learns the number, which is how counts and lengths steer the walk.
PResult ChunkConverter::copyValue(Field field, uint32_t* value)
{
    uint32_t read;
    if (const PResult result = readInteger(field, read))
        return result;
    if (value)
        *value = read;
    return writeInteger(field, read);
}

// Only the length field changes layout; the characters are plain bytes. A length of 0 leaves
// nothing after the field.
PResult ChunkConverter::copyString()
{
    uint32_t length;
    if (const PResult result = copyValue(Field::Size, &length))
        return result;
    return copyBytes(length);
}

// The count itself is always an Integer; field describes only the elements behind it.
PResult ChunkConverter::copyCountedValues(Field field)
{
    uint32_t count;
    if (const PResult result = copyValue(Field::Integer, &count))
        return result;
    for (uint32_t i = 0; i < count; ++i)
        if (const PResult result = copyValue(field))
            return result;
    return PE_OK;
}

// The function record in dump order, nested functions converted where they stand.
PResult ChunkConverter::convertFunction()
{
    uint32_t count;
    PResult result;
    // First and last line, then three single bytes (parameter count, vararg flag, stack size), the
    // instructions, and the number of constants. These chains stop at the first nonzero result,
    // which relies on PE_OK being 0.
    if ((result = copyValue(Field::Integer)) || (result = copyValue(Field::Integer)) || (result = copyBytes(3)) ||
        (result = copyCountedValues(Field::Instruction)) || (result = copyValue(Field::Integer, &count)))
        return result;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t type;
        if ((result = readBytes(&type, 1)) || (result = m_out.writeBlock(&type, 1)))
            return result;
        // The type byte is already copied. Any type not listed here, such as nil, is taken to have
        // no value behind it.
        if (type == kBooleanConstant) {
            result = copyBytes(1);
        } else if (type == kNumberConstant) {
            double number;
            if (!(result = readNumber(number)))
                result = writeNumber(number);
        } else if (type == kStringConstant) {
            result = copyString();
        }
        if (result)
            return result;
    }
    if ((result = copyValue(Field::Integer, &count)))
        return result;
    // A nested function has no header of its own, so it uses the same streams and layouts and
    // leaves the input just behind its record.
    for (uint32_t i = 0; i < count; ++i)
        if ((result = convertFunction()))
            return result;
    // Each upvalue takes two bytes, so 3 upvalues copy 6. After them come the source name, the
    // line of each instruction and the number of local variables.
    if ((result = copyValue(Field::Integer, &count)) || (result = copyBytes(2 * count)) || (result = copyString()) ||
        (result = copyCountedValues(Field::Integer)) || (result = copyValue(Field::Integer, &count)))
        return result;
    // A local variable is its name and the two instruction positions between which it is live.
    for (uint32_t i = 0; i < count; ++i)
        if ((result = copyString()) || (result = copyValue(Field::Integer)) || (result = copyValue(Field::Integer)))
            return result;
    if ((result = copyValue(Field::Integer, &count)))
        return result;
    // The upvalue names end the record.
    for (uint32_t i = 0; i < count; ++i)
        if ((result = copyString()))
            return result;
    return PE_OK;
}

PResult ChunkConverter::convert(const uint8_t (&targetHeader)[ScriptChunkHeaderSize])
{
    if (const PResult result = readBytes(m_inHeader, ScriptChunkHeaderSize))
        return result;
    if (std::memcmp(m_inHeader, ChunkSignature, sizeof ChunkSignature) != 0)
        return PE_CORRUPT_DATA;
    // Byte order and widths from the target; signature, version and tail stay the input's.
    std::memcpy(m_outHeader, m_inHeader, ScriptChunkHeaderSize);
    // Five bytes, 6 to 10. When the sizes go from 4 to 8 bytes, for example, every string in the
    // chunk grows by 4, which is why the output size has to be measured.
    std::memcpy(m_outHeader + kByteOrderByte, targetHeader + kByteOrderByte, 5);
    if (const PResult result = m_out.writeBlock(m_outHeader, ScriptChunkHeaderSize))
        return result;
    return convertFunction();
}

} // namespace

PResult convertScriptChunk(PByteArray& output, const PByteArray& input,
                           const uint8_t (&targetHeader)[ScriptChunkHeaderSize])
{
    {
        PSerialization::PStreamReaderMemory reader(input.getElements(), input.getCount());
        PStreamSizer sizer;
        // A chunk that is cut short, foreign or of unsupported width fails in this pass, before
        // output has been touched.
        if (const PResult result = ChunkConverter(reader, sizer).convert(targetHeader))
            return result;
        const uint32_t size = sizer.getPosition();
        // Storage that already has the right size is written over in place; otherwise it is
        // replaced.
        if (size != output.m_count) {
            auto* storage = size ? static_cast<uint8_t*>(allocateAligned(size, 1)) : nullptr;
            if (size && !storage)
                return PE_OUT_OF_MEMORY;
            output.setStorage(storage, size);
        }
    }
    // The measuring pass used up its reader, so the second pass starts with a new one at the
    // beginning of the input.
    PSerialization::PStreamReaderMemory reader(input.getElements(), input.getCount());
    PSerialization::PStreamWriterMemory writer(output.getElements(), output.getCount());
    return ChunkConverter(reader, writer).convert(targetHeader);
}

} // namespace Plinth::PScripting::PInternal
