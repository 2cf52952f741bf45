#pragma once
// The job packet of one modifier network run, written into the payload of a block whose 16-byte
// header's second word is the block's busy word. The network writes the header's own fields, the
// offset of each instance's parameter block (16-bit, from the payload start; 0xFFFF pads the table
// to 16 bytes) and zeroes the output destination table; the dynamic mesh fills in the input and
// output stream addresses, the vertex count and the completion before the packet is run.
#include <cstdint>

namespace Plinth::PDynamicGeometry {

class PModifierNetworkInfoPacket;

struct PModifierJobPacket {
    const PModifierNetworkInfoPacket* m_infoPacket;
    // One source address per network input, in network input order.
    const uint8_t* const* m_inputStreams;
    // The segment's network instance's persistent state, or null without one.
    void* m_persistentState;
    uint16_t m_infoPacketTransferSize;
    uint16_t m_inputTableTransferSize;
    uint16_t m_persistentStateTransferSize;
    uint16_t m_outputTableOffset;
    uint32_t m_vertexCount;
    // Stored into *m_completionAddress (when not null) once every output is copied out.
    uint32_t m_completionValue;
    uint32_t* m_completionAddress;
    uint32_t* m_busyWord;
    // Then one offset per modifier instance.

    uint16_t* getParameterOffsets() { return reinterpret_cast<uint16_t*>(this + 1); }
    const uint16_t* getParameterOffsets() const { return reinterpret_cast<const uint16_t*>(this + 1); }
    // One destination per network output; null: the output is not written out.
    uint8_t** getOutputDestinations()
    {
        return reinterpret_cast<uint8_t**>(reinterpret_cast<uint8_t*>(this) + m_outputTableOffset);
    }
    uint8_t* const* getOutputDestinations() const
    {
        return reinterpret_cast<uint8_t* const*>(reinterpret_cast<const uint8_t*>(this) + m_outputTableOffset);
    }
};

} // namespace Plinth::PDynamicGeometry
