#pragma once
// The clip kernel: samples every channel of one clip whose slot falls in the chunk, at the packet's
// time, into that slot. Keyed channels keep one cached key index each in the persistent region
// between calls and search from it: a short scan inside a window of keys whose values fit in 128
// bytes, a binary search outside it; channels that share key times and window search once per
// call. Constant channels are copied.
#include <cstdint>

#include "engine/animation/PAnimationSlot.h"

namespace Plinth::PAnimation {

class PAnimationClipBinding;
class PAnimationConstantChannel;

// A clip controller's packet: the binding and the constant channels by address, then the payload.
struct PAnimationClipPacket {
    struct Payload {
        float m_time;
        uint16_t m_channelCount;
        uint16_t m_constantChannelCount;
    };

    const PAnimationClipBinding* getBinding() const
    {
        return static_cast<const PAnimationClipBinding*>(m_binding.m_address);
    }
    const PAnimationConstantChannel* getConstantChannels() const
    {
        return static_cast<const PAnimationConstantChannel*>(m_constantChannels.m_address);
    }

    PAnimationPacketHeader m_header;
    PAnimationPacketPair m_binding;
    PAnimationPacketPair m_constantChannels;
    Payload m_payload;
};

// Always PE_OK. The persistent region holds one key index per slot of the set, in binding order; a
// clip with more keyed channels than that samples the others without a cached index.
PResult sampleClip(PAnimationSlotArray* destination, const PAnimationSlotArray* const* inputs, uint32_t inputCount,
                   const void* packet, void* persistent, const PAnimationChunkContext& chunk);

} // namespace Plinth::PAnimation
