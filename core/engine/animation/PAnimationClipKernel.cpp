/*
 * Evaluates one animation clip at one time for one chunk of slots. sampleClip reads the clip
 * packet, copies the constant channels through ChunkWriter, then walks the keyed channels group by
 * group: findKey locates a key, sampleKeys interpolates from it, and ChunkWriter stores the
 * result. The key index a channel leaves in the persistent region becomes its hint on the next
 * call, while LastSearch lives for one call only. Channels whose slot lies outside the chunk are
 * skipped before any search.
 */
#include "engine/animation/PAnimationClipKernel_local.h"

#include <algorithm>

#include "engine/animation/PAnimationChannel.h"
#include "engine/animation/PAnimationClipBinding_local.h"
#include "engine/animation/PAnimationKeySampling_local.h"

namespace Plinth::PAnimation {

namespace {

using ChannelMap = PAnimationClipBinding::PAnimationClipBindingChannelMap;
using DataBlockCache = PAnimationClipBinding::PAnimationClipBindingDataBlockCache;

// Keys scanned linearly, by width: the keys whose values fit in 128 bytes, less one.
constexpr uint32_t kWindowByWidth[5] = {0, 32, 16, 10, 8};

// The last search made in a call: channels that share its times and window start reuse its key.
struct LastSearch {
    float time = -1.0f;
    // Null matches no real window, so the first search of a call is never skipped.
    const float* windowStart = nullptr;
    // Relative to the window start, and negative when the key lies ahead of the window.
    int32_t position = 0;
};

class ChunkWriter {
public:
    explicit ChunkWriter(PAnimationSlotArray* destination, const PAnimationChunkContext& chunk)
        : m_slots(destination->m_slots), m_chunk(chunk)
    {
    }

    // The chunk slot of a set slot; m_slotCount or more when the chunk does not hold it (also for
    // -1, which feeds no slot).
    uint32_t chunkSlot(int16_t setSlot) const { return uint32_t(int32_t(setSlot)) - m_chunk.m_firstSlot; }
    // One unsigned comparison covers both sides: with first slot 64 and 32 slots, set slot 70
    // gives 6 and is held, while set slot 10 wraps to a huge number and is not.
    bool holds(uint32_t slot) const { return slot < m_chunk.m_slotCount; }

    void write(uint32_t slot, const float value[4], uint16_t interp) const
    {
        PAnimationSlot& out = m_slots[slot];
        const PAnimationSlotListIndex& index = m_chunk.m_slotListIndices[slot];
        std::copy_n(value, 4, out.m_value);
        out.m_keyType = PAnimationSlot::keyTypeWord(index.m_animKeyType);
        out.m_interp = interp;
        out.m_targetIndex = index.m_targetIndex;
    }

private:
    PAnimationSlot* m_slots;
    const PAnimationChunkContext& m_chunk;
};

// The key at or before t, searched from the cached index `hint`.
uint32_t findKey(const float* times, uint32_t count, uint32_t hint, uint32_t window, float t, LastSearch& last)
{
    // count must not be 0, or count - 1 wraps; sampleClip skips such channels. The clamp covers an
    // index cached while another clip, with more keys, was playing.
    hint = std::min(hint, count - 1);
    const uint32_t start = hint >= 2 ? hint - 1 : 0;
    // Hint 5 of 20 keys at width 4 gives start 4 and min(7, 16) = 7 keys, that is keys 4 to 10.
    const uint32_t length = std::min(window - 1, count - start);
    const float* windowStart = times + start;
    if (t == last.time && windowStart == last.windowStart)
        return std::min(uint32_t(int32_t(start) + last.position), count - 1);

    uint32_t key;
    if (t < times[start]) {
        key = findKeyIndex(times, start, t);
    } else if (t > times[start + length - 1]) {
        key = start + findKeyIndex(windowStart, count - start, t);
    } else {
        // t is not before the window's first key, so the backward scan stops there at the latest.
        // A NaN time also lands here, fails each comparison and keeps the hinted key.
        int32_t r = int32_t(hint - start);
        while (r >= 0 && windowStart[r] > t)
            --r;
        while (uint32_t(r + 1) < length && windowStart[r + 1] < t)
            ++r;
        key = start + uint32_t(r);
    }
    last = {t, windowStart, int32_t(key) - int32_t(start)};
    return key;
}

void sampleKeys(const DataBlockCache& cache, uint32_t key, float t, uint16_t interp, float value[4])
{
    const uint32_t width = cache.getWidth();
    const float* times = cache.m_times;
    readKey(cache.m_values, key, width, value);
    // A time not past the key, or a key with no successor, takes the key's value as it is; the
    // second test also keeps key + 1 in range below.
    if (!(t > times[key]) || key + 1 >= cache.getKeyCount())
        return;
    // With keys at 1.0 and 3.0, t = 1.5 gives u = 0.25.
    const float u = (t - times[key]) / (times[key + 1] - times[key]);
    float next[4];
    switch (PAnimationInterpolation(interp)) {
    case PAnimationInterpolation::Linear:
        readKey(cache.m_values, key + 1, width, next);
        lerpKeys(value, next, u, value);
        break;
    case PAnimationInterpolation::Quaternion: {
        // value is also the output, so the blend reads its first operand from a copy.
        const float current[4] = {value[0], value[1], value[2], value[3]};
        readKey(cache.m_values, key + 1, width, next);
        blendQuaternions(current, next, u, value);
        break;
    }
    default:
        // Step, and modes no data uses: the key's own value.
        break;
    }
}

} // namespace

PResult sampleClip(PAnimationSlotArray* destination, const PAnimationSlotArray* const*, uint32_t, const void* packet,
                   void* persistent, const PAnimationChunkContext& chunk)
{
    const auto& clipPacket = *static_cast<const PAnimationClipPacket*>(packet);
    const auto& payload = *reinterpret_cast<const PAnimationClipPacket::Payload*>(
        static_cast<const unsigned char*>(packet) + clipPacket.m_header.m_payloadOffset);
    const PAnimationClipBinding& binding = *clipPacket.getBinding();
    const ChunkWriter writer(destination, chunk);
    const float t = payload.m_time;

    const PAnimationConstantChannel* constants = clipPacket.getConstantChannels();
    const ChannelMap* constantMaps = binding.getConstantChannelMaps();
    for (uint32_t i = 0; i < payload.m_constantChannelCount; ++i) {
        const uint32_t slot = writer.chunkSlot(constantMaps[i].m_destSlotArrayIndex);
        if (writer.holds(slot))
            writer.write(slot, constants[i].m_value, constantMaps[i].m_interp);
    }

    auto* cachedKeys = static_cast<uint32_t*>(persistent);
    const uint16_t* groupCounts = binding.getGroupCounts();
    const ChannelMap* maps = binding.getKeyedChannelMaps();
    const DataBlockCache* caches = binding.getDataBlockCaches();
    LastSearch last;
    uint32_t position = 0;
    for (uint32_t group = 0; group < binding.m_interpCountLength; ++group) {
        const uint32_t end = position + groupCounts[group];
        // An empty group owns no cache entry; caches[position] would belong to the next group or
        // lie past the end.
        if (end == position)
            continue;
        const uint32_t width = caches[position].getWidth();
        // The window table ends at width 4 and a sample holds four floats, so other widths are
        // passed over, moving position past the whole group to keep later groups aligned.
        if (width == 0 || width > 4) {
            position = end;
            continue;
        }
        const uint32_t window = kWindowByWidth[width];
        for (; position < end; ++position) {
            const DataBlockCache& cache = caches[position];
            const uint32_t slot = writer.chunkSlot(maps[position].m_destSlotArrayIndex);
            const uint32_t count = cache.getKeyCount();
            if (!writer.holds(slot) || count == 0)
                continue;
            // The persistent region has one entry per slot of the set; positions beyond it search
            // from hint 0 and store nothing.
            const bool cached = position < chunk.m_setSlotCount;
            const uint32_t key = findKey(cache.m_times, count, cached ? cachedKeys[position] : 0, window, t, last);
            if (cached)
                cachedKeys[position] = key;
            float value[4];
            sampleKeys(cache, key, t, maps[position].m_interp, value);
            writer.write(slot, value, maps[position].m_interp);
        }
    }
    return PE_OK;
}

} // namespace Plinth::PAnimation
