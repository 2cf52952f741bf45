/*
 * Turns shader parameter and stream definitions into packed slot offsets. Both public layout
 * functions run through layOut, which builds one entry per definition, packs the entries and then
 * writes each offset and size back into the definition that the entry's index names. Packing
 * reorders the entries, so that index is their sole link to the input. A failed build returns
 * before the first write to a definition.
 */
#include "engine/rendering/materials/PCaptureLayout.h"

#include <algorithm>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PClassLayoutInterface.h"
#include "engine/core/vocabulary/PRenderDataType.h"
#include "engine/rendering/effects/PShaderParameterDefinition.h"
#include "engine/rendering/effects/PShaderStreamDefinition.h"
#include "engine/rendering/materials/PShaderParameterCapture.h"

namespace Plinth::PRendering {

namespace {

// Marks an entry that has no place yet. pack resets every offset to it first, so a layout can be
// packed again from another start.
constexpr uint32_t kUnplaced = UINT32_MAX;

// The division also handles alignments that are not powers of two, but not zero, which is why pack
// raises an alignment of 0 to 1. With 20 and 16: 35 / 16 * 16 = 32.
uint32_t roundUp(uint32_t value, uint32_t alignment) { return (value + alignment - 1) / alignment * alignment; }

void place(PCaptureLayoutEntry& entry, uint32_t& cursor)
{
    entry.m_offset = cursor;
    cursor += entry.m_size;
}

// One entry per definition, shaped by `shapeOf(definition)`.
template <class Definition, class ShapeOf>
PResult buildEntries(PArray<PCaptureLayoutEntry>& entries, const Definition* definitions, uint32_t count,
                     ShapeOf shapeOf)
{
    // Null definitions with a count of zero pass and give an empty layout.
    if (!definitions && count)
        return PE_NULL_POINTER;
    if (entries.resizeDiscardingContents(count) != PE_OK)
        return PE_OUT_OF_MEMORY;
    for (uint32_t i = 0; i < count; ++i) {
        entries[i] = shapeOf(definitions[i]);
        // Set after the shape is copied in, because the shapes carry an index of -1.
        entries[i].m_index = int32_t(i);
    }
    return PE_OK;
}

// Builds, packs and hands each definition its slot through `store(definition, entry)`.
template <class Definition, class Build, class Store>
PResult layOut(uint32_t startOffset, Definition* definitions, uint32_t& endOffset, Build build, Store store)
{
    PCaptureLayout layout;
    if (const PResult result = build(layout))
        return result;
    layout.pack(startOffset);
    // The entries are in placing order by now, so the loop counter does not match the definition's
    // position; m_index does.
    for (uint32_t i = 0; i < layout.m_entries.getCount(); ++i)
        store(definitions[layout.m_entries[i].m_index].m_bufferLoc, layout.m_entries[i]);
    endOffset = layout.m_total;
    return PE_OK;
}

} // namespace

PCaptureLayoutEntry getParameterSlotShape(uint32_t parameterType, uint32_t dataType, uint32_t arrayElementCount,
                                          const PClassLayoutInterface& layout)
{
    PCaptureLayoutEntry shape;
    // A null record class means a plain value, sized by its data type instead.
    if (const PClassDescriptor* record = getCaptureRecordClass(getCaptureRecordKind(parameterType))) {
        shape.m_size = layout.classSize(*record);
        shape.m_alignment = layout.classAlignment(*record);
    } else {
        shape.m_size = PGeometry::getRenderDataTypeSize(dataType);
        // size & -size keeps the lowest set bit: 12 bytes give alignment 4, 64 bytes give 64 and
        // are capped to 16. A size of 0 has no set bit and would give alignment 0, hence the 1.
        shape.m_alignment = shape.m_size ? std::min<uint32_t>(shape.m_size & -shape.m_size, 16) : 1;
    }
    // Multiplied after the alignment is taken, so an array aligns like one element and its
    // elements lie without padding: three of 12 bytes take 36 bytes at alignment 4.
    shape.m_size *= std::max<uint32_t>(arrayElementCount, 1);
    return shape;
}

PResult PCaptureLayout::pack(uint32_t startOffset)
{
    PCaptureLayoutEntry* const begin = m_entries.getElements();
    PCaptureLayoutEntry* const end = begin + m_entries.getCount();
    // Indices differ between entries, so the order is total and the result does not depend on
    // std::sort being unstable.
    std::sort(begin, end, [](const PCaptureLayoutEntry& a, const PCaptureLayoutEntry& b) {
        return a.m_size != b.m_size ? a.m_size > b.m_size : a.m_index > b.m_index;
    });
    for (PCaptureLayoutEntry* entry = begin; entry != end; ++entry)
        entry->m_offset = kUnplaced;
    uint32_t cursor = startOffset;
    for (PCaptureLayoutEntry* entry = begin; entry != end; ++entry) {
        // Already used to fill the hole before a larger entry.
        if (entry->m_offset != kUnplaced)
            continue;
        const uint32_t aligned = roundUp(cursor, std::max<uint32_t>(entry->m_alignment, 1));
        // Fill the hole before the entry with later entries that fit it, scanning again while a
        // scan placed something.
        for (bool placedAny = true; cursor != aligned && placedAny;) {
            // A second scan can place what the first could not. From offset 4 with sizes 16, 8 and
            // 4, each aligned to its size, the first scan skips the 8 (4 is no multiple of 8) and
            // puts the 4 at 4; the next puts the 8 at 8, and the 16 follows at 16. The loop ends
            // because an entry is placed only once.
            placedAny = false;
            for (PCaptureLayoutEntry* filler = entry + 1; filler != end && cursor != aligned; ++filler) {
                if (filler->m_offset == kUnplaced && filler->m_size <= aligned - cursor &&
                    cursor % std::max<uint32_t>(filler->m_alignment, 1) == 0) {
                    place(*filler, cursor);
                    placedAny = true;
                }
            }
        }
        // Skips whatever part of the hole no entry could fill.
        cursor = aligned;
        place(*entry, cursor);
    }
    m_total = cursor;
    return PE_OK;
}

PResult PCaptureLayout::buildFromParameters(const PShaderParameterDefinition* definitions, uint32_t count,
                                           const PClassLayoutInterface& layout)
{
    return buildEntries(m_entries, definitions, count, [&layout](const PShaderParameterDefinition& definition) {
        return getParameterSlotShape(definition.m_parameterType, definition.m_dataType, definition.m_arrayElementCount,
                                     layout);
    });
}

PResult PCaptureLayout::buildForStreams(const PShaderStreamDefinition* definitions, uint32_t count,
                                        const PClassLayoutInterface& layout)
{
    const PClassDescriptor& stream = getClassDescriptorFor<PShaderParameterCaptureBufferStream>();
    // All stream slots have the same size, so pack orders them by index alone and the last stream
    // gets the lowest offset.
    const PCaptureLayoutEntry shape{0, layout.classSize(stream), layout.classAlignment(stream), -1};
    return buildEntries(m_entries, definitions, count, [shape](const PShaderStreamDefinition&) { return shape; });
}

PResult layoutShaderParameters(uint32_t startOffset, PShaderParameterDefinition* definitions, uint32_t count,
                               uint32_t& endOffset, const PClassLayoutInterface& layout)
{
    return layOut(
        startOffset, definitions, endOffset,
        [&](PCaptureLayout& capture) { return capture.buildFromParameters(definitions, count, layout); },
        [](PShaderParameterCaptureBufferLocationSize& location, const PCaptureLayoutEntry& entry) {
            constexpr uint16_t mask = PShaderParameterCaptureBufferLocationSize::kSizeMask;
            location.m_offset = uint16_t(entry.m_offset);
            // The bits above the size mask are flags of the definition, which
            // findMatchingShaderParameterDefinition compares, so they must survive a new layout.
            location.m_size = uint16_t((location.m_size & ~mask) | (entry.m_size & mask));
        });
}

PResult layoutShaderStreams(uint32_t startOffset, PShaderStreamDefinition* definitions, uint32_t count,
                            uint32_t& endOffset, const PClassLayoutInterface& layout)
{
    return layOut(
        startOffset, definitions, endOffset,
        [&](PCaptureLayout& capture) { return capture.buildForStreams(definitions, count, layout); },
        [](PShaderParameterCaptureBufferLocationSize& location, const PCaptureLayoutEntry& entry) {
            location.m_offset = uint16_t(entry.m_offset);
            location.m_size = uint16_t(entry.m_size);
        });
}

} // namespace Plinth::PRendering
