#pragma once
// The fixup packer's vector code: varints of object indices written four at a time, with SSE2 or
// through the byte moves SSSE3 has, and the compares of four targets at a time that tell when they
// may be. For PFixupPacking.cpp only.
#include <array>
#include <cstdint>
#include <cstring>
#include <emmintrin.h>
#include <tmmintrin.h>

namespace Plinth::PSerialization::PBinary {

// Values below this take at most three varint bytes: the object indices of most lists.
inline constexpr uint64_t kSmallVarintLimit = uint64_t(1) << 21;

// writeVarint for a value below kSmallVarintLimit, in fewer steps; it writes four bytes.
inline void writeSmallVarint(uint32_t value, uint8_t*& cursor)
{
    const uint32_t second = value >= 0x80;
    const uint32_t third = value >= 0x4000;
    const uint32_t bytes = (value & 0x7F) | (value & 0x3F80) << 1 | (value & 0x1FC000) << 2 | second << 7 | third << 15;
    const uint8_t stored[4] = {uint8_t(bytes), uint8_t(bytes >> 8), uint8_t(bytes >> 16), 0};
    memcpy(cursor, stored, sizeof stored);
    cursor += 1 + second + third;
}

// Four targets at a time, as unsigned numbers offset into the signed range that SSE2 compares.
inline __m128i signedForCompare(__m128i values) { return _mm_xor_si128(values, _mm_set1_epi32(INT32_MIN)); }
inline __m128i signedForCompare(uint32_t value) { return _mm_set1_epi32(int32_t(value ^ 0x80000000u)); }
// Whether every lane of a compare's mask is set.
inline bool allLanesSet(__m128i mask) { return _mm_movemask_ps(_mm_castsi128_ps(mask)) == 0xF; }
// Whether all four offset values lie below the offset `limit`.
inline bool allBelow(__m128i offsetValues, __m128i offsetLimit) { return allLanesSet(_mm_cmplt_epi32(offsetValues, offsetLimit)); }
inline __m128i offsetMaximum(__m128i a, __m128i b)
{
    const __m128i aAbove = _mm_cmpgt_epi32(a, b);
    return _mm_or_si128(_mm_and_si128(aAbove, a), _mm_andnot_si128(aAbove, b));
}
// The highest of four offset values, no longer offset.
inline uint32_t highestOf(__m128i offsetValues)
{
    __m128i most = offsetMaximum(offsetValues, _mm_shuffle_epi32(offsetValues, _MM_SHUFFLE(1, 0, 3, 2)));
    most = offsetMaximum(most, _mm_shuffle_epi32(most, _MM_SHUFFLE(2, 3, 0, 1)));
    return uint32_t(_mm_cvtsi128_si32(most)) ^ 0x80000000u;
}

// Four values below kSmallVarintLimit written as writeSmallVarint writes them, one after another.
// Each value's length goes into its fourth byte, which the next value's bytes cover: the bytes are
// made for all four at once, and only stored one value at a time. One byte beyond the last value
// is written.
inline void writeFourSmallVarints(__m128i values, uint8_t*& cursor)
{
    const __m128i second = _mm_cmpgt_epi32(values, _mm_set1_epi32(0x7F));
    const __m128i third = _mm_cmpgt_epi32(values, _mm_set1_epi32(0x3FFF));
    __m128i bytes = _mm_or_si128(_mm_and_si128(values, _mm_set1_epi32(0x7F)),
                                 _mm_and_si128(_mm_slli_epi32(values, 1), _mm_set1_epi32(0x7F00)));
    bytes = _mm_or_si128(bytes, _mm_and_si128(_mm_slli_epi32(values, 2), _mm_set1_epi32(0x7F0000)));
    bytes = _mm_or_si128(bytes, _mm_and_si128(second, _mm_set1_epi32(0x80)));
    bytes = _mm_or_si128(bytes, _mm_and_si128(third, _mm_set1_epi32(0x8000)));
    // The compare masks are -1 each: the length is 1 less their sum.
    const __m128i length = _mm_sub_epi32(_mm_set1_epi32(1), _mm_add_epi32(second, third));
    bytes = _mm_or_si128(bytes, _mm_slli_epi32(length, 24));
    const uint64_t pairs[2] = {uint64_t(_mm_cvtsi128_si64(bytes)), uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(bytes, bytes)))};
    // A cursor of its own: the stores could reach the caller's as far as the compiler knows.
    uint8_t* at = cursor;
    for (const uint64_t pair : pairs) {
        const uint32_t first = uint32_t(pair);
        const uint32_t next = uint32_t(pair >> 32);
        memcpy(at, &first, sizeof first);
        at += first >> 24;
        memcpy(at, &next, sizeof next);
        at += next >> 24;
    }
    cursor = at;
}

// Four values from 0x4000 below kSmallVarintLimit, three bytes each, written as
// writeFourSmallVarints writes them, in one store: four bytes beyond the last value are written.
inline void writeFourThreeByteVarints(__m128i values, uint8_t*& cursor)
{
    __m128i bytes = _mm_or_si128(_mm_and_si128(values, _mm_set1_epi32(0x7F)),
                                 _mm_and_si128(_mm_slli_epi32(values, 1), _mm_set1_epi32(0x7F00)));
    bytes = _mm_or_si128(bytes, _mm_and_si128(_mm_slli_epi32(values, 2), _mm_set1_epi32(0x7F0000)));
    bytes = _mm_or_si128(bytes, _mm_set1_epi32(0x8080));
    // Each value's three bytes behind the one before: in each half first, then the halves.
    const __m128i halves = _mm_or_si128(_mm_and_si128(bytes, _mm_set1_epi64x(0xFFFFFF)),
                                        _mm_and_si128(_mm_srli_epi64(bytes, 8), _mm_set1_epi64x(0xFFFFFF000000)));
    const __m128i packed = _mm_or_si128(_mm_move_epi64(halves), _mm_slli_si128(_mm_srli_si128(halves, 8), 6));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cursor), packed);
    cursor += 12;
}

// Four values below kSmallVarintLimit written as writeFourSmallVarints writes them: in one store
// when all four take three bytes and `tryThree` says that is likely (sorted targets in a large list
// mostly do; scattered ones too seldom for the test to pay). Four bytes beyond the last value may
// be written.
inline void writeFourBare(__m128i values, bool tryThree, uint8_t*& cursor)
{
    if (tryThree && allLanesSet(_mm_cmpgt_epi32(values, _mm_set1_epi32(0x3FFF))))
        writeFourThreeByteVarints(values, cursor);
    else
        writeFourSmallVarints(values, cursor);
}

// The byte moves that put the bytes of four varints below kSmallVarintLimit, each made in a lane
// of its own, one after another, the continuation bits of the bytes moved, and the bytes they
// take: by the lanes of at least two bytes (bits 0-3) and of three (bits 4-7).
struct FourVarintLayout {
    std::array<std::array<uint8_t, 16>, 256> m_moves;
    std::array<std::array<uint8_t, 16>, 256> m_continuations;
    std::array<uint8_t, 256> m_bytes;
};
constexpr FourVarintLayout makeFourVarintLayout()
{
    FourVarintLayout layout{};
    for (uint32_t lengths = 0; lengths < 256; ++lengths) {
        uint32_t to = 0;
        for (uint32_t lane = 0; lane < 4; ++lane) {
            const uint32_t bytes = 1 + (lengths >> lane & 1) + (lengths >> (4 + lane) & 1);
            for (uint32_t b = 0; b < bytes; ++b) {
                layout.m_continuations[lengths][to] = b + 1 < bytes ? 0x80 : 0;
                layout.m_moves[lengths][to++] = uint8_t(4 * lane + b);
            }
        }
        // Bytes beyond the last value are cleared (a move's top bit).
        for (uint32_t rest = to; rest < 16; ++rest)
            layout.m_moves[lengths][rest] = 0x80;
        layout.m_bytes[lengths] = uint8_t(to);
    }
    return layout;
}
inline constexpr FourVarintLayout kFourVarintLayout = makeFourVarintLayout();

// Values below kSmallVarintLimit, `count` of them (a multiple of four), written as writeSmallVarint
// writes them, four at a time in one store, through the byte moves SSSE3 has; sixteen bytes
// beyond the last four may be written.
__attribute__((target("ssse3"))) inline void writeFoursShuffled(const uint32_t* values, uint32_t count, uint8_t*& cursor)
{
    uint8_t* at = cursor;
    for (uint32_t k = 0; k < count; k += 4) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + k));
        const __m128i second = _mm_cmpgt_epi32(four, _mm_set1_epi32(0x7F));
        const __m128i third = _mm_cmpgt_epi32(four, _mm_set1_epi32(0x3FFF));
        // Seven bits a byte: the bits from 7 on added once more move up by one, those from 14 on
        // by one again.
        __m128i bytes = _mm_add_epi32(four, _mm_and_si128(four, _mm_set1_epi32(~0x7F)));
        bytes = _mm_add_epi32(bytes, _mm_slli_epi32(_mm_and_si128(four, _mm_set1_epi32(~0x3FFF)), 1));
        const uint32_t lengths = uint32_t(_mm_movemask_ps(_mm_castsi128_ps(second)) |
                                          _mm_movemask_ps(_mm_castsi128_ps(third)) << 4);
        const __m128i moves = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kFourVarintLayout.m_moves[lengths].data()));
        const __m128i continuations =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(kFourVarintLayout.m_continuations[lengths].data()));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_or_si128(_mm_shuffle_epi8(bytes, moves), continuations));
        at += kFourVarintLayout.m_bytes[lengths];
    }
    cursor = at;
}

inline bool hasByteMoves()
{
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}

// Values below kSmallVarintLimit, `count` of them (a multiple of four), written as writeSmallVarint
// writes them; sixteen bytes beyond the last four may be written. `tryThree` as writeFourBare.
inline void writeBareFours(const uint32_t* values, uint32_t count, bool tryThree, uint8_t*& cursor)
{
    if (hasByteMoves()) {
        writeFoursShuffled(values, count, cursor);
        return;
    }
    for (uint32_t k = 0; k < count; k += 4)
        writeFourBare(_mm_loadu_si128(reinterpret_cast<const __m128i*>(values + k)), tryThree, cursor);
}
// Whether `count` values written from `start` on, up to `end`, took three bytes each.
inline bool tookThreeBytes(const uint8_t* start, const uint8_t* end, uint32_t count)
{
    return end && uint64_t(end - start) == uint64_t(count) * 3;
}

} // namespace Plinth::PSerialization::PBinary
