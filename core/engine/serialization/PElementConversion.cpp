#include "engine/serialization/PElementConversion.h"

#include <emmintrin.h>

#include <array>
#include <cstring>
#include <tuple>
#include <type_traits>

#include "engine/core/maths/PQWord.h"
#include "engine/core/reflection/PTypeDefault.h"

namespace Plinth::PSerialization::PBinary {

namespace {

// A "bool" is read as its byte: a stored 2 stays 2 wherever the byte is copied or widened.
struct BoolByte {
    uint8_t m_value;
};

// How the converters see each basic type, paired with the type whose record names it, in
// converter order.
template <class Value, class Reflected>
struct Basic {
    using ValueType = Value;
    using ReflectedType = Reflected;
};
using BasicTypes = std::tuple<Basic<int8_t, char>, Basic<uint8_t, unsigned char>, Basic<int16_t, short>,
                              Basic<uint16_t, unsigned short>, Basic<int32_t, int>, Basic<uint32_t, unsigned int>,
                              Basic<float, float>, Basic<double, double>, Basic<PQWord, PQWord>,
                              Basic<int64_t, long long>, Basic<uint64_t, unsigned long long>, Basic<BoolByte, bool>>;
constexpr size_t kBasicTypeCount = std::tuple_size_v<BasicTypes>;
template <size_t I>
using ValueAt = typename std::tuple_element_t<I, BasicTypes>::ValueType;
template <size_t I>
using ReflectedAt = typename std::tuple_element_t<I, BasicTypes>::ReflectedType;

template <class T>
T load(const void* address)
{
    T value;
    memcpy(&value, address, sizeof value);
    return value;
}

template <class T>
void store(void* address, const T& value)
{
    memcpy(address, &value, sizeof value);
}

// The processor's truncating conversions: out-of-range values give its "indefinite" integer
// rather than undefined behaviour.
int32_t truncateToInt32(double value) { return _mm_cvttsd_si32(_mm_set_sd(value)); }
int64_t truncateToInt64(double value) { return _mm_cvttsd_si64(_mm_set_sd(value)); }
uint64_t truncateToUInt64(double value)
{
    constexpr double kTwoToThe63 = 9223372036854775808.0;
    if (value >= kTwoToThe63)
        return uint64_t(truncateToInt64(value - kTwoToThe63)) | 0x8000000000000000ull;
    return uint64_t(truncateToInt64(value));
}

// The number a source stands for: a quadword by its low half, signed.
template <class S>
auto numberOf(const S& value)
{
    if constexpr (std::is_same_v<S, BoolByte>)
        return value.m_value;
    else if constexpr (std::is_same_v<S, PQWord>)
        return int64_t(value.m_low);
    else
        return value;
}

template <class S, class T>
T toInteger(const S& value)
{
    const auto number = numberOf(value);
    if constexpr (!std::is_floating_point_v<decltype(number)>)
        return T(number);
    else if constexpr (std::is_same_v<T, uint32_t>)
        return T(truncateToInt64(number));
    else if constexpr (std::is_same_v<T, int64_t>)
        return truncateToInt64(number);
    else if constexpr (std::is_same_v<T, uint64_t>)
        return truncateToUInt64(number);
    else
        return T(truncateToInt32(number));
}

template <class S, class T>
void convertValue(const void* source, void* target)
{
    const S value = load<S>(source);
    if constexpr (std::is_same_v<T, BoolByte>)
        store(target, uint8_t(numberOf(value) != 0 ? 1 : 0));
    else if constexpr (std::is_same_v<S, T>)
        store(target, value);
    else if constexpr (std::is_same_v<T, PQWord>)
        store(target, PQWord{toInteger<S, uint64_t>(value), 0});
    else if constexpr (std::is_floating_point_v<T>)
        store(target, T(numberOf(value)));
    else
        store(target, toInteger<S, T>(value));
}

// Where a run's source and target elements start, by the direction of the run.
struct RunAddresses {
    const uint8_t* m_source;
    uint8_t* m_target;
};

RunAddresses runAddresses(const void* sourceBase, void* targetBase, const PConversionRun& run,
                          const PMemberPair& members)
{
    const int32_t sourceOffset = run.m_loading ? members.m_storedOffset : members.m_programOffset;
    const int32_t targetOffset = run.m_loading ? members.m_programOffset : members.m_storedOffset;
    return {static_cast<const uint8_t*>(sourceBase) + sourceOffset, static_cast<uint8_t*>(targetBase) + targetOffset};
}

template <class S, class T>
void convertMember(const void* sourceBase, void* targetBase, const PConversionRun& run, const PMemberPair& members)
{
    const RunAddresses at = runAddresses(sourceBase, targetBase, run, members);
    for (uint32_t i = 0; i < run.m_count; ++i)
        convertValue<S, T>(at.m_source + ptrdiff_t(i) * run.m_sourceStride,
                           at.m_target + ptrdiff_t(i) * run.m_targetStride);
}

// Source-major: the converter of (source s, target t) is entry s * count + t.
template <size_t... I>
constexpr std::array<PElementConverter, sizeof...(I)> makeConverterTable(std::index_sequence<I...>)
{
    return {&convertMember<ValueAt<I / kBasicTypeCount>, ValueAt<I % kBasicTypeCount>>...};
}
constexpr auto kConverters = makeConverterTable(std::make_index_sequence<kBasicTypeCount * kBasicTypeCount>());

template <size_t... I>
std::array<const PType*, kBasicTypeCount> basicTypeRecords(std::index_sequence<I...>)
{
    return {getTypeFor<ReflectedAt<I>>()...};
}

// kBasicTypeCount when the type is not a basic type.
size_t basicTypeIndex(const PType* type)
{
    static const std::array<const PType*, kBasicTypeCount> records =
        basicTypeRecords(std::make_index_sequence<kBasicTypeCount>());
    size_t index = 0;
    while (index < kBasicTypeCount && records[index] != type)
        ++index;
    return index;
}

} // namespace

PElementConverter findElementConverter(const PType* source, const PType* target)
{
    const size_t from = basicTypeIndex(source);
    const size_t to = basicTypeIndex(target);
    if (!source || !target || from == kBasicTypeCount || to == kBasicTypeCount)
        return nullptr;
    return kConverters[from * kBasicTypeCount + to];
}

std::pair<uint8_t*, const uint8_t*> copyStridedBytes(const void* sourceBase, void* targetBase,
                                                     const PConversionRun& run, const PMemberPair& members)
{
    RunAddresses at = runAddresses(sourceBase, targetBase, run, members);
    for (uint32_t i = 0; i < run.m_count; ++i) {
        *at.m_target = *at.m_source;
        at.m_source += run.m_sourceStride;
        at.m_target += run.m_targetStride;
    }
    return {at.m_target, at.m_source};
}

} // namespace Plinth::PSerialization::PBinary
