#pragma once
// The packing rule of parameter slots: each parameter (or vertex stream) gets a slot of its
// record's or value's size and alignment, largest first, and the holes that alignment leaves are
// filled with smaller slots that fit. The same rule lays out the scene-wide buffer at start-up
// and the buffers that the media tools store with effects, so it reads nothing but its inputs
// and the class layout it is given.
#include <cstdint>

#include "engine/core/containers/PArray.h"
#include "engine/core/diagnostics/PResult.h"

namespace Plinth {
class PClassLayoutInterface;
}

namespace Plinth::PRendering {

class PShaderParameterDefinition;
class PShaderStreamDefinition;

struct PCaptureLayoutEntry {
    uint32_t m_offset = 0;
    uint32_t m_size = 0;
    uint32_t m_alignment = 1;
    // The position of the parameter or stream in the input.
    int32_t m_index = -1;
};

// The size and alignment of a parameter's slot: its capture record's in the class layout for a
// resource or sampler, else its data type's size times its element count (1 for a single value),
// aligned to the largest power of two dividing the data type's size, at most 16.
PCaptureLayoutEntry getParameterSlotShape(uint32_t parameterType, uint32_t dataType, uint32_t arrayElementCount,
                                          const PClassLayoutInterface& layout);

class PCaptureLayout {
public:
    // One entry per definition, in input order: PE_NULL_POINTER for null definitions with a
    // non-zero count, PE_OUT_OF_MEMORY when the entries cannot be had.
    PResult buildFromParameters(const PShaderParameterDefinition* definitions, uint32_t count,
                                const PClassLayoutInterface& layout);
    // Every stream slot is a stream capture record.
    PResult buildForStreams(const PShaderStreamDefinition* definitions, uint32_t count,
                            const PClassLayoutInterface& layout);
    // Places the entries from `startOffset` and sets the total. The entries end in placing order
    // (larger size first, then later index first); each keeps its index.
    PResult pack(uint32_t startOffset);

    PArray<PCaptureLayoutEntry> m_entries;
    // Just past the last placed entry.
    uint32_t m_total = 0;
};

// Packs the definitions from `startOffset`, writes each slot's offset and size (the low 13 bits of
// its size word; the top 3 bits stay) into its `m_bufferLoc`, and gives the end of the last slot.
// Results as PCaptureLayout's; on failure the definitions are unchanged.
PResult layoutShaderParameters(uint32_t startOffset, PShaderParameterDefinition* definitions, uint32_t count,
                               uint32_t& endOffset, const PClassLayoutInterface& layout);
// The same for streams; their whole `m_bufferLoc` is written.
PResult layoutShaderStreams(uint32_t startOffset, PShaderStreamDefinition* definitions, uint32_t count,
                            uint32_t& endOffset, const PClassLayoutInterface& layout);

} // namespace Plinth::PRendering
