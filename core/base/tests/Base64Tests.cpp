/*
 * Checks Base64 encoding and decoding on growable character vectors. Inputs are built with fill
 * and results read back with contents, so comparisons are made on strings. Most tests put
 * characters in the output vector first, which shows that success appends after them and that
 * failure leaves them alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/Base64.h"
#include "engine/testsupport/FailingAllocations.h"

using namespace Vornak;
using Plinth::Testing::FailingAllocations;

namespace {

// The result of add is ignored, so this must run before allocations are made to fail.
void fill(Vector<char>& vector, const std::string& text)
{
    for (char character : text)
        vector.add(character);
}

// Reads up to the count, not the capacity, so leftover values in spare slots stay out of the
// comparison.
std::string contents(const Vector<char>& vector)
{
    std::string text;
    for (uint32_t index = 0; index < vector.getCount(); ++index)
        text += vector[index];
    return text;
}

struct Vector64 {
    const char* bytes;
    const char* text;
};

// RFC 4648, section 10.
const Vector64 kVectors[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
};

} // namespace

TEST(Base64, EncodesTheStandardVectorsAfterWhatTheTextHolds)
{
    for (const Vector64& v : kVectors) {
        Vector<char> text;
        fill(text, "~");
        const std::string bytes(v.bytes);
        EXPECT_EQ(encodeBase64(bytes.data(), uint32_t(bytes.size()), text), Plinth::PE_OK);
        EXPECT_EQ(contents(text), std::string("~") + v.text) << v.bytes;
    }
}

TEST(Base64, DecodesTheStandardVectorsAndUnpaddedEnds)
{
    for (const Vector64& v : kVectors) {
        Vector<char> text;
        fill(text, v.text);
        Vector<char> bytes;
        fill(bytes, "~");
        EXPECT_EQ(decodeBase64(text, bytes), Plinth::PE_OK) << v.text;
        EXPECT_EQ(contents(bytes), std::string("~") + v.bytes) << v.text;
    }
    // The same endings with the padding left off must decode too: two characters give one byte,
    // three give two.
    for (const Vector64& v : {Vector64{"fo", "Zm8"}, Vector64{"f", "Zg"}, Vector64{"fooba", "Zm9vYmE"}}) {
        Vector<char> text;
        fill(text, v.text);
        Vector<char> bytes;
        EXPECT_EQ(decodeBase64(text, bytes), Plinth::PE_OK) << v.text;
        EXPECT_EQ(contents(bytes), v.bytes) << v.text;
    }
}

TEST(Base64, EveryByteValueSurvivesTheRoundTrip)
{
    std::string all;
    // Covers all 256 values, including 0 and those with the top bit set, which a signed char holds
    // as negative.
    for (int value = 255; value >= 0; --value)
        all += char(value);
    Vector<char> text;
    ASSERT_EQ(encodeBase64(all.data(), uint32_t(all.size()), text), Plinth::PE_OK);
    // 256 bytes make 85 full groups of three and one byte over, so 86 groups of four characters:
    // 344.
    EXPECT_EQ(text.getCount(), 344u);
    Vector<char> bytes;
    ASSERT_EQ(decodeBase64(text, bytes), Plinth::PE_OK);
    EXPECT_EQ(contents(bytes), all);
}

TEST(Base64, MalformedTextIsReportedAndAppendsNothing)
{
    // Characters outside the alphabet, lone last characters, misplaced or miscounted padding,
    // text after the padding.
    const char* const malformed[] = {
        "Zm9v!", "Zm9vYmFy\n", " Zm9v", "Zm-v", "Z", "Zm9vY", "Zm=v", "Zm9v=", "Zg=", "Zg===", "Zm8==", "Zg==Zg==",
        "Zg==x", "=",
    };
    for (const char* text : malformed) {
        Vector<char> input;
        fill(input, text);
        Vector<char> bytes;
        fill(bytes, "kept");
        // Several inputs begin with valid groups, so the check below also catches bytes appended
        // before the error was found.
        EXPECT_EQ(decodeBase64(input, bytes), Plinth::PE_CORRUPT_DATA) << text;
        EXPECT_EQ(contents(bytes), "kept") << text;
    }
}

TEST(Base64, AVectorThatCannotGrowKeepsWhatItHeld)
{
    Vector<char> text;
    // Seven characters leave one free slot in the first capacity of 8. Encoding six bytes adds
    // eight characters, so the vector has to grow.
    fill(text, "1234567");
    Vector<char> bytes;
    fill(bytes, "abcdefg");
    // Comes after both fills, which need to allocate.
    FailingAllocations failing;
    EXPECT_EQ(encodeBase64("foobar", 6, text), Plinth::PE_OUT_OF_MEMORY);
    EXPECT_EQ(contents(text), "1234567");

    // The seven characters left in text decode to five bytes, and 7 + 5 exceeds the capacity of 8,
    // so this call must grow as well.
    EXPECT_EQ(decodeBase64(text, bytes), Plinth::PE_OUT_OF_MEMORY);
    EXPECT_EQ(contents(bytes), "abcdefg");
}
