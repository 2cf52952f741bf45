#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/serialization/PElementConversion.h"
#include "engine/core/threads/PThread.h"
#include "engine/core/reflection/PTypeDefault.h"

using namespace Plinth;
using namespace Plinth::PSerialization::PBinary;

namespace {

// One value of a basic type, as its bytes.
struct Value {
    const PType* type;
    alignas(16) uint8_t bytes[16];
};

template <class T>
Value valueOf(T number)
{
    Value value{getTypeFor<T>(), {}};
    memcpy(value.bytes, &number, sizeof number);
    return value;
}

Value boolByte(uint8_t byte)
{
    Value value{getTypeFor<bool>(), {}};
    value.bytes[0] = byte;
    return value;
}

Value quadword(uint64_t low, uint64_t high) { return valueOf(PQWord{low, high}); }

Value convert(const Value& source, const PType* target)
{
    Value result{target, {}};
    memset(result.bytes, 0xCD, sizeof result.bytes);
    const PElementConverter converter = findElementConverter(source.type, target);
    EXPECT_NE(converter, nullptr) << source.type->getName() << " -> " << target->getName();
    if (converter)
        converter(source.bytes, result.bytes, PConversionRun{1, 0, 0, 1}, PMemberPair{0, 0});
    return result;
}

bool sameValue(const Value& a, const Value& b)
{
    return a.type == b.type && memcmp(a.bytes, b.bytes, a.type->getSize()) == 0;
}

std::string describe(const Value& value)
{
    std::string text = value.type->getName();
    char byte[4];
    text += ":";
    for (uint32_t i = 0; i < value.type->getSize(); ++i) {
        snprintf(byte, sizeof byte, " %02x", value.bytes[i]);
        text += byte;
    }
    return text;
}

// The twelve basic types, in converter order, each able to hold a small number.
struct BasicKind {
    const PType* type;
    Value (*make)(int number);
};

template <class T>
Value make(int number)
{
    if constexpr (std::is_same_v<T, PQWord>)
        return quadword(uint64_t(number), 0);
    else if constexpr (std::is_same_v<T, bool>)
        return boolByte(number != 0);
    else
        return valueOf(T(number));
}

const std::array<BasicKind, 12>& basicKinds()
{
    static const std::array<BasicKind, 12> kinds = {{
        {getTypeFor<char>(), make<char>},
        {getTypeFor<unsigned char>(), make<unsigned char>},
        {getTypeFor<short>(), make<short>},
        {getTypeFor<unsigned short>(), make<unsigned short>},
        {getTypeFor<int>(), make<int>},
        {getTypeFor<unsigned int>(), make<unsigned int>},
        {getTypeFor<float>(), make<float>},
        {getTypeFor<double>(), make<double>},
        {getTypeFor<PQWord>(), make<PQWord>},
        {getTypeFor<long long>(), make<long long>},
        {getTypeFor<unsigned long long>(), make<unsigned long long>},
        {getTypeFor<bool>(), make<bool>},
    }};
    return kinds;
}

} // namespace

TEST(PElementConversionTest, SpotValuesFollowTheTruncationSignAndFloatRules)
{
    const double twoTo63 = 9223372036854775808.0;
    struct Case {
        Value source;
        Value expected;
    };
    const Case cases[] = {
        // Widening: signed sources extend their sign, unsigned ones and bool are zero-extended.
        {valueOf<char>(-1), valueOf<unsigned short>(0xFFFF)},
        {valueOf<char>(-1), quadword(~0ull, 0)},
        {valueOf<unsigned char>(200), valueOf<short>(200)},
        {valueOf<short>(-2), valueOf<int>(-2)},
        {valueOf<int>(-2), valueOf<unsigned long long>(0xFFFFFFFFFFFFFFFEull)},
        {valueOf<unsigned short>(0xFFFF), valueOf<int>(65535)},
        {valueOf<unsigned int>(0xFFFFFFFFu), quadword(0xFFFFFFFFull, 0)},
        {valueOf<long long>(-1), quadword(~0ull, 0)},
        {boolByte(2), valueOf<unsigned char>(2)},
        {boolByte(2), valueOf<char>(2)},
        {boolByte(2), valueOf<int>(2)},
        // Narrowing keeps the low bytes.
        {valueOf<int>(300), valueOf<unsigned char>(44)},
        {valueOf<unsigned int>(0x12345678u), valueOf<short>(0x5678)},
        {valueOf<long long>(0x100000005ll), valueOf<int>(5)},
        {valueOf<unsigned long long>(~0ull), valueOf<char>(-1)},
        // To floating: rounded to nearest, unsigned sources stay positive.
        {valueOf<unsigned int>(4294967295u), valueOf<float>(4294967296.0f)},
        {valueOf<unsigned long long>(0x8000000000000000ull), valueOf<double>(twoTo63)},
        {valueOf<unsigned long long>(~0ull), valueOf<double>(18446744073709551616.0)},
        {valueOf<int>(-7), valueOf<double>(-7.0)},
        {valueOf<float>(0.1f), valueOf<double>(double(0.1f))},
        {valueOf<double>(0.1), valueOf<float>(0.1f)},
        {boolByte(1), valueOf<double>(1.0)},
        // From floating: truncation toward zero, through 32 or 64 bits as the target asks.
        {valueOf<float>(2.9f), valueOf<unsigned char>(2)},
        {valueOf<float>(-1.5f), valueOf<char>(-1)},
        {valueOf<float>(-1.5f), valueOf<int>(-1)},
        {valueOf<float>(3.0e9f), valueOf<unsigned int>(3000000000u)},
        {valueOf<double>(70000.7), valueOf<unsigned short>(uint16_t(70000))},
        {valueOf<double>(-7.9), valueOf<long long>(-7)},
        {valueOf<double>(twoTo63), valueOf<unsigned long long>(0x8000000000000000ull)},
        {valueOf<double>(1.5e19), valueOf<unsigned long long>(15000000000000000000ull)},
        {valueOf<float>(5.0e9f), valueOf<unsigned long long>(5000000000ull)},
        {valueOf<double>(3.0e9), quadword(3000000000ull, 0)},
        // The quadword counts by its low half, signed.
        {quadword(~0ull, 7), valueOf<double>(-1.0)},
        {quadword(~0ull, 7), valueOf<unsigned long long>(~0ull)},
        {quadword(~0ull, 7), valueOf<long long>(-1)},
        {quadword(0x1FFull, 7), valueOf<unsigned char>(0xFF)},
        {quadword(0x0123456789ABCDEFull, 0xFEDCBA9876543210ull), quadword(0x0123456789ABCDEFull, 0xFEDCBA9876543210ull)},
        // To bool: nonzero is 1, NaN included; a quadword tests its low half only.
        {quadword(0, 5), boolByte(0)},
        {valueOf<double>(std::numeric_limits<double>::quiet_NaN()), boolByte(1)},
        {valueOf<float>(-0.0f), boolByte(0)},
        {valueOf<char>(-128), boolByte(1)},
        {valueOf<unsigned int>(0), boolByte(0)},
        {boolByte(2), boolByte(1)},
    };
    for (const Case& c : cases) {
        const Value result = convert(c.source, c.expected.type);
        EXPECT_TRUE(sameValue(result, c.expected))
            << describe(c.source) << " gave " << describe(result) << ", expected " << describe(c.expected);
    }
}

TEST(PElementConversionTest, EveryPairCarriesZeroOneAndHundred)
{
    for (const BasicKind& from : basicKinds()) {
        for (const BasicKind& to : basicKinds()) {
            for (int number : {0, 1, 100}) {
                const Value result = convert(from.make(number), to.type);
                const Value expected = to.make(from.type == getTypeFor<bool>() ? number != 0 : number);
                EXPECT_TRUE(sameValue(result, expected)) << number << " " << from.type->getName() << " -> "
                                                         << to.type->getName() << " gave " << describe(result);
            }
        }
    }
}

TEST(PElementConversionTest, TheDirectionPicksWhichOffsetIsReadAndStridesStepTheObjects)
{
    // Stored objects are 12 bytes with the member at 8; program objects 16 bytes with it at 4.
    const PElementConverter converter = findElementConverter(getTypeFor<short>(), getTypeFor<int>());
    ASSERT_NE(converter, nullptr);
    const PMemberPair members{8, 4};

    uint8_t stored[3 * 12];
    memset(stored, 0x11, sizeof stored);
    const int16_t storedValues[3] = {-2, 7, -300};
    for (int i = 0; i < 3; ++i)
        memcpy(stored + 12 * i + 8, &storedValues[i], 2);
    uint8_t program[3 * 16];
    memset(program, 0xAA, sizeof program);
    converter(stored, program, PConversionRun{3, 12, 16, 1}, members);
    for (int i = 0; i < 3; ++i) {
        int32_t value;
        memcpy(&value, program + 16 * i + 4, 4);
        EXPECT_EQ(value, storedValues[i]);
        for (int byte : {0, 1, 2, 3, 8, 9, 10, 11, 12, 13, 14, 15})
            EXPECT_EQ(program[16 * i + byte], 0xAA) << "object " << i << " byte " << byte;
    }

    // Writing: the source is read at the program offset and the target written at the stored one.
    uint8_t programShorts[2 * 12];
    memset(programShorts, 0, sizeof programShorts);
    const int16_t programValues[2] = {-2, 1000};
    for (int i = 0; i < 2; ++i)
        memcpy(programShorts + 12 * i + 4, &programValues[i], 2);
    uint8_t written[2 * 16];
    memset(written, 0xAA, sizeof written);
    converter(programShorts, written, PConversionRun{2, 12, 16, 0}, members);
    for (int i = 0; i < 2; ++i) {
        int32_t value;
        memcpy(&value, written + 16 * i + 8, 4);
        EXPECT_EQ(value, programValues[i]);
        EXPECT_EQ(written[16 * i + 4], 0xAA);
    }

    uint8_t untouched[16];
    memset(untouched, 0xAA, sizeof untouched);
    converter(stored, untouched, PConversionRun{0, 12, 16, 1}, members);
    for (uint8_t byte : untouched)
        EXPECT_EQ(byte, 0xAA) << "a count of 0 writes nothing";
}

TEST(PElementConversionTest, ByteCopyStepsBothSidesAndAnswersWhereItStopped)
{
    // Both arrays reach to where the copy stops, so that the answered ends point into them.
    uint8_t source[2 + 4 * 3] = {};
    for (int i = 0; i < 4; ++i)
        source[3 * i + 2] = uint8_t(0xF0 + i);
    uint8_t target[1 + 4 * 5];
    memset(target, 0, sizeof target);
    const auto [targetEnd, sourceEnd] = copyStridedBytes(source, target, PConversionRun{4, 3, 5, 1}, PMemberPair{2, 1});
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(target[5 * i + 1], 0xF0 + i);
    EXPECT_EQ(targetEnd, target + 1 + 4 * 5);
    EXPECT_EQ(sourceEnd, source + 2 + 4 * 3);
}

TEST(PElementConversionTest, OnlyBasicTypesHaveConverters)
{
    EXPECT_EQ(findElementConverter(&getClassDescriptorFor<PBase>(), getTypeFor<int>()), nullptr);
    EXPECT_EQ(findElementConverter(getTypeFor<int>(), &getClassDescriptorFor<PBase>()), nullptr);
    EXPECT_EQ(findElementConverter(nullptr, getTypeFor<int>()), nullptr);
    EXPECT_EQ(findElementConverter(getTypeFor<PType>(), getTypeFor<PType>()), nullptr);
    EXPECT_EQ(findElementConverter(getTypeFor<short>(), getTypeFor<int>()),
              findElementConverter(getTypeFor<short>(), getTypeFor<int>()));
}

namespace {

struct LookupRun {
    std::array<PElementConverter, 144> converters;
    int32_t converted;
};

uint32_t lookEverythingUp(void* argument)
{
    auto* run = static_cast<LookupRun*>(argument);
    size_t index = 0;
    for (const BasicKind& from : basicKinds()) {
        for (const BasicKind& to : basicKinds())
            run->converters[index++] = findElementConverter(from.type, to.type);
    }
    const int16_t stored = -2;
    run->converted = 0;
    if (PElementConverter converter = run->converters[2 * 12 + 4])
        converter(&stored, &run->converted, PConversionRun{1, 0, 0, 1}, PMemberPair{0, 0});
    return 0;
}

} // namespace

TEST(PElementConversionTest, TwoThreadsLookingUpAtOnceFindTheSameConverters)
{
    LookupRun runs[2] = {};
    PThread threads[2];
    for (int i = 0; i < 2; ++i) {
        PThread::StartInfo info(lookEverythingUp);
        info.m_argument = &runs[i];
        ASSERT_EQ(threads[i].start(info), PE_OK);
    }
    for (PThread& thread : threads)
        EXPECT_EQ(thread.join(nullptr), PE_OK);

    LookupRun here;
    lookEverythingUp(&here);
    for (const LookupRun& run : runs) {
        EXPECT_EQ(run.converters, here.converters);
        EXPECT_EQ(run.converted, -2);
    }
    for (PElementConverter converter : here.converters)
        EXPECT_NE(converter, nullptr);
}
