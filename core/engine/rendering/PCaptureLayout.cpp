/*
 * Works out the size and alignment of a parameter's slot and lays a list of slots out in one
 * buffer with little padding. pack reads the same m_size and m_alignment that
 * getParameterSlotShape fills in, sorts the entries, gives each an offset and leaves the end
 * offset in m_total.
 */
#include "engine/rendering/PCaptureLayout.h"

#include <algorithm>

#include "engine/core/reflection/PClassLayoutInterface.h"
#include "engine/core/vocabulary/PRenderDataType.h"
#include "engine/rendering/PShaderParameterCapture.h"

namespace Plinth::PRendering {

namespace {

constexpr uint32_t kUnplaced = UINT32_MAX;

// Divides instead of masking, so the alignment may be any number but 0; pack raises 0 to 1 first.
uint32_t roundUp(uint32_t value, uint32_t alignment) { return (value + alignment - 1) / alignment * alignment; }

void place(PCaptureLayoutEntry& entry, uint32_t& cursor)
{
    entry.m_offset = cursor;
    cursor += entry.m_size;
}

} // namespace

PCaptureLayoutEntry getParameterSlotShape(uint32_t parameterType, uint32_t dataType, uint32_t arrayElementCount,
                                          const PClassLayoutInterface& layout)
{
    PCaptureLayoutEntry shape;
    if (const PClassDescriptor* record = getCaptureRecordClass(getCaptureRecordKind(parameterType))) {
        shape.m_size = layout.classSize(*record);
        shape.m_alignment = layout.classAlignment(*record);
    } else {
        shape.m_size = PGeometry::getRenderDataTypeSize(dataType);
        // size & -size keeps the lowest set bit: 12 bytes align to 4, 64 bytes to 16 after the
        // cap. Taken before the array multiplication, so an array aligns like one element.
        shape.m_alignment = shape.m_size ? std::min<uint32_t>(shape.m_size & -shape.m_size, 16) : 1;
    }
    shape.m_size *= std::max<uint32_t>(arrayElementCount, 1);
    return shape;
}

PResult PCaptureLayout::pack(uint32_t startOffset)
{
    PCaptureLayoutEntry* const begin = m_entries.getElements();
    PCaptureLayoutEntry* const end = begin + m_entries.getCount();
    // Largest first. Equal sizes go by descending m_index, which fixes their order although
    // std::sort is not stable.
    std::sort(begin, end, [](const PCaptureLayoutEntry& a, const PCaptureLayoutEntry& b) {
        return a.m_size != b.m_size ? a.m_size > b.m_size : a.m_index > b.m_index;
    });
    // Offsets of an earlier pack would otherwise read as already placed.
    for (PCaptureLayoutEntry* entry = begin; entry != end; ++entry)
        entry->m_offset = kUnplaced;
    uint32_t cursor = startOffset;
    for (PCaptureLayoutEntry* entry = begin; entry != end; ++entry) {
        if (entry->m_offset != kUnplaced)
            continue;
        const uint32_t aligned = roundUp(cursor, std::max<uint32_t>(entry->m_alignment, 1));
        // Fill the hole before the entry with later entries that fit it, scanning again while a
        // scan placed something.
        for (bool placedAny = true; cursor != aligned && placedAny;) {
            placedAny = false;
            // With the cursor at 4 and the hole ending at 16, an 8-byte entry aligned to 8 is
            // passed over and a 4-byte one lands at 4; the next scan places the 8-byte one at 8.
            for (PCaptureLayoutEntry* filler = entry + 1; filler != end && cursor != aligned; ++filler) {
                if (filler->m_offset == kUnplaced && filler->m_size <= aligned - cursor &&
                    cursor % std::max<uint32_t>(filler->m_alignment, 1) == 0) {
                    place(*filler, cursor);
                    placedAny = true;
                }
            }
        }
        cursor = aligned;
        place(*entry, cursor);
    }
    m_total = cursor;
    return PE_OK;
}

} // namespace Plinth::PRendering
