/*
 * Compiles Lua 5.2 sources with the host's Lua library and converts the dumped chunks between
 * layouts that differ in byte order and in the widths of integers, sizes, instructions and
 * numbers. A target layout is given as a chunk header, either taken from a real chunk or put
 * together by hand. Conversions are mainly checked by going to another layout and back to the
 * host's bytes. Separate tests cover refused input, the reuse of output storage, the byte-order
 * functions and the stream sizer.
 */
#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "engine/serialization/PScriptChunkConversion.h"

using namespace Plinth;
using namespace Plinth::PScripting::PInternal;
using Plinth::PSerialization::PByteArray;

namespace {

using Bytes = std::vector<uint8_t>;

// A lua_Writer: lua_dump calls it for one piece of the chunk after another, so it appends. The 0
// tells Lua to go on; another value would stop the dump.
int appendToBytes(lua_State*, const void* data, size_t size, void* bytes)
{
    auto* out = static_cast<Bytes*>(bytes);
    out->insert(out->end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    return 0;
}

// The host's own compiled chunk of the source, as the Lua library dumps it.
Bytes compile(const char* source)
{
    lua_State* state = luaL_newstate();
    Bytes bytes;
    // Loading compiles without running and leaves the function on the stack, where lua_dump takes
    // it from. Debug information is dumped along, so the source name and the names of locals and
    // upvalues are in the chunk too.
    EXPECT_EQ(luaL_loadstring(state, source), LUA_OK);
    lua_dump(state, &appendToBytes, &bytes);
    lua_close(state);
    return bytes;
}

// Nested functions, upvalues, locals and every kind of constant.
constexpr const char* RichScript = "local flag, name = true, 'pitcher'\n"
                                   "local function scale(x, ...)\n"
                                   "  local k = 2.5\n"
                                   "  return function(y) return x * k + y, name, flag end\n"
                                   "end\n"
                                   "return scale(4)(-3), nil, false, 12";

// The bytes as a borrowed engine array.
class ArrayView {
public:
    explicit ArrayView(const Bytes& bytes)
    {
        // The const_cast is there because borrowed storage is passed as a non-const pointer; the
        // array itself is handed out by const reference only. The vector must outlive the view and
        // keep its storage meanwhile.
        m_array.setBorrowedStorage(const_cast<uint8_t*>(bytes.data()), int32_t(bytes.size()));
    }
    // Detaches the array from the vector's bytes before the array's own destructor runs.
    ~ArrayView() { m_array.setBorrowedStorage(nullptr, 0); }
    const PByteArray& get() const { return m_array; }

private:
    PByteArray m_array;
};

Bytes toBytes(const PByteArray& array) { return Bytes(array.getElements(), array.getElements() + array.getCount()); }

struct Header {
    uint8_t bytes[ScriptChunkHeaderSize];
};

Header headerOf(const Bytes& chunk)
{
    Header header;
    // Precondition: the chunk holds at least ScriptChunkHeaderSize bytes.
    std::memcpy(header.bytes, chunk.data(), ScriptChunkHeaderSize);
    return header;
}

// A header with the given byte order and widths; the other bytes do not matter to the conversion.
Header layout(uint8_t byteOrder, uint8_t integer, uint8_t size, uint8_t instruction, uint8_t number)
{
    Header header = {};
    // 1 stands for little-endian and 0 for big-endian; the next four bytes are widths in bytes.
    header.bytes[6] = byteOrder;
    header.bytes[7] = integer;
    header.bytes[8] = size;
    header.bytes[9] = instruction;
    header.bytes[10] = number;
    return header;
}

PResult convert(const Bytes& input, const Header& target, Bytes& output)
{
    PByteArray out;
    // The temporary view lives until the end of the full expression, thus through the whole
    // conversion. The source layout is not passed: the conversion takes it from the header of its
    // input.
    const PResult result = convertScriptChunk(out, ArrayView(input).get(), target.bytes);
    output = toBytes(out);
    return result;
}

// Runs a chunk and answers its first result.
double runFirstResult(const Bytes& chunk)
{
    lua_State* state = luaL_newstate();
    EXPECT_EQ(luaL_loadbuffer(state, reinterpret_cast<const char*>(chunk.data()), chunk.size(), "chunk"), LUA_OK);
    // One result is asked for, so Lua drops the others. The number is read before the state is
    // closed.
    EXPECT_EQ(lua_pcall(state, 0, 1, 0), LUA_OK);
    const double value = lua_tonumber(state, -1);
    lua_close(state);
    return value;
}

TEST(PScriptChunkConversion, TheHostsOwnLayoutGivesAnIdenticalCopy)
{
    const Bytes chunk = compile(RichScript);
    // Confirms that byte 8 is the size width, the index that other tests write to.
    ASSERT_EQ(chunk[8], sizeof(size_t));
    Bytes copy;
    ASSERT_EQ(convert(chunk, headerOf(chunk), copy), PE_OK);
    EXPECT_EQ(copy, chunk);
    // scale(4) fixes x = 4 beside k = 2.5, so the inner function gives 4 * 2.5 + (-3) = 7.
    EXPECT_DOUBLE_EQ(runFirstResult(copy), 7.0);
}

TEST(PScriptChunkConversion, NarrowingTheSizeWidthChangesOnlyStringLengths)
{
    // Strings: the constant "ab", the source name and the main chunk's upvalue name "_ENV".
    const Bytes chunk = compile("return 'ab'");
    const Header host = headerOf(chunk);
    Header narrow = host;
    narrow.bytes[8] = 4;
    Bytes narrowed;
    ASSERT_EQ(convert(chunk, narrow, narrowed), PE_OK);
    // Each string is preceded by its length in the size width. On a 64-bit host three lengths go
    // from 8 to 4 bytes, which makes the chunk 12 bytes shorter.
    EXPECT_EQ(narrowed.size(), chunk.size() - 3 * (sizeof(size_t) - 4));
    EXPECT_EQ(narrowed[8], 4);
    EXPECT_TRUE(std::equal(chunk.begin(), chunk.begin() + 8, narrowed.begin()));
    // Together with the line above this compares the 18 header bytes except byte 8, the only one
    // that may differ.
    EXPECT_TRUE(std::equal(chunk.begin() + 9, chunk.begin() + 18, narrowed.begin() + 9));

    Bytes restored;
    ASSERT_EQ(convert(narrowed, host, restored), PE_OK);
    EXPECT_EQ(restored, chunk);
}

TEST(PScriptChunkConversion, EveryLayoutRoundTripsToTheHostsBytes)
{
    const Bytes chunk = compile(RichScript);
    const Header host = headerOf(chunk);
    // Numbers stay exact in single precision here, so even the float layout restores every byte.
    const Header layouts[] = {
        layout(1, 4, 4, 4, 8), layout(0, 4, 4, 4, 8), layout(0, 8, 8, 8, 8),
        layout(1, 4, 4, 4, 4), layout(0, 4, 8, 4, 4), layout(1, 8, 4, 8, 8),
    };
    for (const Header& target : layouts) {
        Bytes converted;
        ASSERT_EQ(convert(chunk, target, converted), PE_OK);
        EXPECT_EQ(converted[6], target.bytes[6]);
        // Only bytes 6 to 10 are compared: layout() leaves the others zero, while the converted
        // chunk has to carry a real signature and version to be accepted again below.
        EXPECT_TRUE(std::equal(target.bytes + 6, target.bytes + 11, converted.begin() + 6));
        Bytes restored;
        ASSERT_EQ(convert(converted, host, restored), PE_OK);
        EXPECT_EQ(restored, chunk) << int(target.bytes[6]) << int(target.bytes[8]) << int(target.bytes[10]);
    }
}

TEST(PScriptChunkConversion, BigEndianLayoutSwapsTheFirstIntegers)
{
    const Bytes chunk = compile("local function f() end return 1");
    Bytes converted;
    ASSERT_EQ(convert(chunk, layout(0, 4, 4, 4, 8), converted), PE_OK);
    // Main function: line defined 0, last line defined 0, then 3 bytes, then the big-endian
    // instruction count.
    int32_t hostCount;
    // 18 header bytes, two 4-byte line numbers and 3 single bytes put the count at offset 29. It
    // is the same in both chunks as long as the host's integers have 4 bytes too. The offset is
    // not a multiple of 4, hence the memcpy.
    std::memcpy(&hostCount, chunk.data() + 18 + 11, 4);
    const uint8_t* count = converted.data() + 18 + 11;
    // Joins the bytes by hand, most significant first, so the check does not use the converter's
    // own swap functions.
    EXPECT_EQ((count[0] << 24) | (count[1] << 16) | (count[2] << 8) | count[3], hostCount);
}

TEST(PScriptChunkConversion, BrokenInputsAndUnsupportedWidthsFail)
{
    const Bytes chunk = compile(RichScript);
    Bytes notVersion52 = chunk;
    notVersion52[4] = 0x51;
    Bytes badSignature = chunk;
    badSignature[1] = 'l';
    // One byte less than a whole header.
    const Bytes shortHeader(chunk.begin(), chunk.begin() + 17);
    // Half of the chunk still has its whole header, so the data runs out inside the function.
    const Bytes cutInsideFunction(chunk.begin(), chunk.begin() + chunk.size() / 2);
    Header oddSize = headerOf(chunk);
    oddSize.bytes[8] = 3;
    Header oddNumber = headerOf(chunk);
    oddNumber.bytes[10] = 2;
    Bytes oddInput = chunk;
    // An integer width of 5 on the input side: widths are checked there as well as in the target.
    oddInput[7] = 5;

    const struct {
        // Only a reference, so each vector named in the table must outlive it; they are locals of
        // this test.
        const Bytes& input;
        Header target;
        PResult expected;
    } cases[] = {
        {notVersion52, headerOf(chunk), PE_CORRUPT_DATA},
        {badSignature, headerOf(chunk), PE_CORRUPT_DATA},
        {shortHeader, headerOf(chunk), PE_INSUFFICIENT_DATA},
        {cutInsideFunction, headerOf(chunk), PE_INSUFFICIENT_DATA},
        {chunk, oddSize, PE_OUT_OF_RANGE},
        {chunk, oddNumber, PE_OUT_OF_RANGE},
        {oddInput, headerOf(chunk), PE_OUT_OF_RANGE},
    };
    for (const auto& test : cases) {
        Bytes output;
        EXPECT_EQ(convert(test.input, test.target, output), test.expected);
    }
}

TEST(PScriptChunkConversion, OutputStorageIsReplacedOnlyWhenItsSizeDiffers)
{
    const Bytes chunk = compile("return 1");
    // Borrowed storage of the wrong size: new storage is taken and the borrowed block left alone.
    uint8_t borrowed[4] = {1, 2, 3, 4};
    PByteArray out;
    out.setBorrowedStorage(borrowed, 4);
    ASSERT_EQ(convertScriptChunk(out, ArrayView(chunk).get(), headerOf(chunk).bytes), PE_OK);
    EXPECT_FALSE(out.isBorrowed());
    EXPECT_NE(out.getElements(), borrowed);
    EXPECT_EQ(toBytes(out), chunk);
    EXPECT_EQ(borrowed[0], 1);

    // Owned storage of the right size is written in place.
    uint8_t* storage = out.getElements();
    // The same chunk and layout need the same number of bytes as before, so the block must not
    // move and the pointer noted above stays valid.
    ASSERT_EQ(convertScriptChunk(out, ArrayView(chunk).get(), headerOf(chunk).bytes), PE_OK);
    EXPECT_EQ(out.getElements(), storage);
    EXPECT_EQ(toBytes(out), chunk);
}

TEST(PScriptChunkConversion, ByteOrderFunctions)
{
    // The second argument says whether the value already has the wanted order: true returns it as
    // it is, false reverses its bytes.
    EXPECT_EQ(swapBytes16(0x1234, false), 0x3412);
    EXPECT_EQ(swapBytes16(0x1234, true), 0x1234);
    EXPECT_EQ(swapBytes32(0x12345678u, false), 0x78563412u);
    EXPECT_EQ(swapBytes32(0x12345678u, true), 0x12345678u);
    EXPECT_EQ(swapBytes64(0x0102030405060708ull, false), 0x0807060504030201ull);
    EXPECT_EQ(swapBytes64(0x0102030405060708ull, true), 0x0102030405060708ull);
    // Compared as bits: 1.0f is 0x3F800000, and its reversal 0x0000803F is a denormal, which would
    // be awkward to write as a float.
    EXPECT_EQ(std::bit_cast<uint32_t>(swapFloatBytes(1.0f, false)), 0x0000803Fu);
    EXPECT_EQ(swapFloatBytes(1.0f, true), 1.0f);
    EXPECT_EQ(std::bit_cast<uint64_t>(swapDoubleBytes(1.0, false)), 0x000000000000F03Full);
    EXPECT_EQ(swapDoubleBytes(swapDoubleBytes(-2.5, false), false), -2.5);
}

TEST(PScriptChunkConversion, TheSizerCountsWhatAWriteWouldProduce)
{
    // A sizer is open from the start, with no buffer or name given. It adds up lengths: 3 + 2 = 5.
    PStreamSizer sizer;
    EXPECT_TRUE(sizer.isOpen());
    EXPECT_EQ(sizer.writeBlock("abc", 3), PE_OK);
    EXPECT_EQ(sizer.writeBlock("de", 2), PE_OK);
    EXPECT_EQ(sizer.getPosition(), 5u);
}

} // namespace
