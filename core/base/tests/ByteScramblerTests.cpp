/*
 * Checks a scrambler that combines a block of bytes with a repeated text key, so that a second
 * pass with the same key restores the source. The remaining cases show what happens to the
 * destination when the input is empty or the call is refused.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/ByteScrambler.h"
#include "base/testsupport/RawDataBlockTestSupport.h"
#include "engine/testsupport/FailingAllocations.h"

using namespace Vornak;
using Plinth::PString;
using Plinth::Testing::FailingAllocations;
using Vornak::Testing::contents;

namespace {

RawDataBlock blockOf(const std::string& bytes)
{
    RawDataBlock block;
    block.allocate(uint32_t(bytes.size()));
    memcpy(block.getBytes(), bytes.data(), bytes.size());
    return block;
}

PString keyOf(const char* text)
{
    PString key;
    key.set(text);
    return key;
}

} // namespace

TEST(ByteScrambler, RepeatsTheKeyOverTheBytesAndUndoesItself)
{
    // The length is passed explicitly because the first byte is zero and would end a plain C
    // string.
    const std::string source("\x00\x01\x02\x03\x04\x05\x06\xFF", 8);
    const RawDataBlock plain = blockOf(source);
    RawDataBlock scrambled;
    ASSERT_EQ(scrambleBytes(plain, scrambled, keyOf("abc")), Plinth::PE_OK);
    // Byte i is XORed with key byte i mod 3: 0x01 with 'b' (0x62) gives 0x63, and the fourth byte
    // starts the key again, 0x03 with 'a' (0x61) giving 0x62.
    EXPECT_EQ(contents(scrambled), std::string("\x61\x63\x61\x62\x66\x66\x67\x9D", 8));

    RawDataBlock restored;
    ASSERT_EQ(scrambleBytes(scrambled, restored, keyOf("abc")), Plinth::PE_OK);
    EXPECT_EQ(contents(restored), source);
}

TEST(ByteScrambler, EmptySourceGivesAnEmptyDestination)
{
    const RawDataBlock empty;
    RawDataBlock destination = blockOf("old");
    EXPECT_EQ(scrambleBytes(empty, destination, keyOf("key")), Plinth::PE_OK);
    EXPECT_EQ(destination.getSize(), 0u);
}

TEST(ByteScrambler, MissingOrEmptyKeysAreRefusedAfterTheDestinationIsSized)
{
    const RawDataBlock plain = blockOf("secret");
    for (const PString& key : {PString(), keyOf("")}) {
        RawDataBlock destination = blockOf("x");
        EXPECT_EQ(scrambleBytes(plain, destination, key), Plinth::PE_INVALID_ARGUMENT);
        // The block has already gone from 1 byte to 6 when the key is refused, so its old contents
        // are lost.
        EXPECT_EQ(destination.getSize(), 6u);
    }
}

TEST(ByteScrambler, ABlockIsNotScrambledOntoItself)
{
    RawDataBlock block = blockOf("secret");
    EXPECT_EQ(scrambleBytes(block, block, keyOf("k")), Plinth::PE_INVALID_ARGUMENT);
    EXPECT_EQ(contents(block), "secret");
}

TEST(ByteScrambler, ADestinationThatCannotBeAllocatedIsNotWritten)
{
    const RawDataBlock plain = blockOf("secret");
    // Built before allocations start to fail.
    const PString key = keyOf("k");
    RawDataBlock destination;
    FailingAllocations failing;
    EXPECT_EQ(scrambleBytes(plain, destination, key), Plinth::PE_OUT_OF_MEMORY);
    EXPECT_EQ(destination.getSize(), 0u);
}
