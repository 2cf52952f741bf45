// PDenseTargets::setSlots: the target indices of a dense group, decoded four at a time where the
// processor can move bytes by a table (SSSE3) and clear a lowest set bit in one step (BMI1), one
// at a time elsewhere.
#include <algorithm>
#include <array>
#include <cstring>

#include "engine/serialization/PFixupPacking.h"

#if defined(__x86_64__)
#include <tmmintrin.h>
#endif

namespace Plinth::PSerialization::PBinary {

namespace {

#if defined(__x86_64__)

// Four indices whose bytes all lie in the first twelve of a stretch, each of at most four bytes:
// for each pattern of the twelve bytes' bit 7 (bit i for byte i), the shuffle that moves each
// index's bytes into a 32-bit lane of its own, and whether the pattern holds four such indices.
constexpr uint32_t kQuadWindow = 12;
constexpr uint32_t kQuadValueBytes = 4;

struct QuadTables {
    std::array<std::array<uint8_t, 16>, 1u << kQuadWindow> m_shuffles;
    std::array<bool, 1u << kQuadWindow> m_holdsFour;
};

constexpr QuadTables makeQuadTables()
{
    QuadTables tables{};
    for (uint32_t pattern = 0; pattern < (1u << kQuadWindow); ++pattern) {
        std::array<uint8_t, 16>& shuffle = tables.m_shuffles[pattern];
        shuffle.fill(0x80);
        uint32_t start = 0;
        uint32_t count = 0;
        for (; count < 4; ++count) {
            uint32_t last = start;
            while (last < kQuadWindow && (pattern >> last & 1))
                ++last;
            if (last == kQuadWindow || last - start + 1 > kQuadValueBytes)
                break;
            for (uint32_t byte = start; byte <= last; ++byte)
                shuffle[4 * count + byte - start] = uint8_t(byte);
            start = last + 1;
        }
        tables.m_holdsFour[pattern] = count == 4;
    }
    return tables;
}

// Two tables apart: the check, which each step branches on, stays small enough for the cache.
alignas(16) constexpr std::array<std::array<uint8_t, 16>, 1u << kQuadWindow> kQuadShuffles = makeQuadTables().m_shuffles;
constexpr std::array<bool, 1u << kQuadWindow> kQuadHoldsFour = makeQuadTables().m_holdsFour;

// The bytes whose bit-7 mask is kept: every byte a step reads lies among them.
constexpr ptrdiff_t kQuadRoom = 64;

struct SlotTargets {
    uintptr_t m_first;
    size_t m_size;
    uint32_t m_count;
};

// Sets slots from the indices at the cursor while `left` allows four more and the bytes leave
// room for the mask; stops before an index it does not take (beyond its list, or longer than any
// needs: the caller reads it again), or before the four that hold one. Answers how many it set,
// and moves the cursor and slot past them.
__attribute__((target("ssse3,bmi"))) uint32_t setQuads(const uint8_t*& cursor, const uint8_t* end, uint32_t left,
                                                      const SlotTargets& targets, size_t objectSize, uint8_t*& slot)
{
    const __m128i groupBits = _mm_set1_epi8(0x7F);
    // Byte pairs to 14 bits (low + high * 128), then 14-bit pairs to 28 (low + high << 14).
    const __m128i pairWeights = _mm_set1_epi16(int16_t(0x8001));
    const __m128i quadWeights = _mm_set1_epi32(0x40000001);
    // Unsigned comparison through the signed one: both sides with bit 31 flipped.
    const __m128i flip = _mm_set1_epi32(int32_t(0x80000000u));
    const __m128i limit = _mm_set1_epi32(int32_t(targets.m_count ^ 0x80000000u));
    const __m128i first = _mm_set1_epi64x(int64_t(targets.m_first));
    const __m128i size = _mm_set1_epi64x(int64_t(targets.m_size));
    const __m128i zero = _mm_setzero_si128();
    // The bit-7 mask of the 64 bytes from `base`, slid on 16 bytes at a time.
    const auto stopBits = [](const uint8_t* bytes) {
        return uint64_t(uint32_t(_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)))));
    };
    // Each step's offset follows from the last bytes of the indices not yet read (the mask's clear
    // bits from the offset on), one bit dropped per index read: the next step waits for a few
    // one-cycle steps, not for a table lookup that measures the four.
    const auto dropIndex = [](uint64_t lastBytes) { return lastBytes & (lastBytes - 1); };
    const uint8_t* base = cursor;
    uint32_t offset = 0;
    uint8_t* out = slot;
    const uint32_t most = left;
    if (end - base >= kQuadRoom) {
        uint64_t continued = stopBits(base) | stopBits(base + 16) << 16 | stopBits(base + 32) << 32 | stopBits(base + 48) << 48;
        uint64_t unreadEnds = ~continued;
        while (left >= 4) {
            if (offset >= 16) {
                if (end - base < kQuadRoom + 16)
                    break;
                base += 16;
                offset -= 16;
                const uint64_t entering = stopBits(base + 48);
                continued = continued >> 16 | entering << 48;
                unreadEnds = unreadEnds >> 16 | (~entering & 0xFFFF) << 48;
            }
            const uint32_t pattern = uint32_t(continued >> offset) & ((1u << kQuadWindow) - 1);
            if (!kQuadHoldsFour[pattern]) {
                // An index of five bytes, or too few in the window: one at a time.
                const uint8_t* value = base + offset;
                uint32_t index;
                if (!decodeVarintWithRoom(value, index) || index >= targets.m_count)
                    break;
                const uintptr_t address = targets.m_first + index * targets.m_size;
                memcpy(out, &address, sizeof address);
                out += objectSize;
                --left;
                offset = uint32_t(value - base);
                unreadEnds = dropIndex(unreadEnds);
                continue;
            }
            const __m128i shuffle = _mm_load_si128(reinterpret_cast<const __m128i*>(kQuadShuffles[pattern].data()));
            __m128i indices = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(base + offset)), shuffle);
            indices = _mm_madd_epi16(_mm_maddubs_epi16(pairWeights, _mm_and_si128(indices, groupBits)), quadWeights);
            // One refused: the caller sets those before it and stops there.
            if (_mm_movemask_epi8(_mm_cmplt_epi32(_mm_xor_si128(indices, flip), limit)) != 0xFFFF)
                break;
            const __m128i low = _mm_add_epi64(first, _mm_mul_epu32(_mm_unpacklo_epi32(indices, zero), size));
            const __m128i high = _mm_add_epi64(first, _mm_mul_epu32(_mm_unpackhi_epi32(indices, zero), size));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out), low);
            _mm_storeh_pd(reinterpret_cast<double*>(out + objectSize), _mm_castsi128_pd(low));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 2 * objectSize), high);
            _mm_storeh_pd(reinterpret_cast<double*>(out + 3 * objectSize), _mm_castsi128_pd(high));
            out += 4 * objectSize;
            left -= 4;
            // The four read end within the window, so the fourth's last byte is the mask's lowest
            // clear bit but three from the offset on.
            const uint64_t fourthOn = dropIndex(dropIndex(dropIndex(unreadEnds)));
            offset = uint32_t(__builtin_ctzll(fourthOn)) + 1;
            unreadEnds = dropIndex(fourthOn);
        }
    }
    cursor = base + offset;
    slot = out;
    return most - left;
}

bool hasQuads()
{
    static const bool has = __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("bmi");
    return has;
}

#endif

} // namespace

uint32_t PDenseTargets::setSlots(const PPlainPointerSlots& slots, uint32_t firstObject, uint32_t most)
{
    uint8_t* slot = slots.slot(firstObject);
    uint32_t set = 0;
#if defined(__x86_64__)
    if (hasQuads()) {
        const uint8_t* cursor = m_packed.getCursor();
        set = setQuads(cursor, m_packed.getEnd(), std::min(m_remaining, most),
                       {slots.m_firstTarget, slots.m_targetSize, slots.m_targetCount}, slots.m_objectSize, slot);
        m_packed.resumeAt(cursor);
        m_remaining -= set;
    }
#endif
    forEach(
        [&](uint32_t target) {
            if (!slots.setSlot(slot, target))
                return false;
            slot += slots.m_objectSize;
            ++set;
            return true;
        },
        most - set);
    return set;
}

} // namespace Plinth::PSerialization::PBinary
