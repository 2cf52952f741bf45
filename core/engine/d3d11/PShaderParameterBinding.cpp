// What parameter binding does without calling Direct3D: uniforms copied into the programs'
// constant-buffer copies, and captured resources turned into the stages' pending slots and the
// programs' unordered-view lists.
#include <algorithm>
#include <cstring>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/d3d11/PD3D11Context.h"
#include "engine/d3d11/PShaderParameterBinding_local.h"
#include "engine/geometry/PDataBlock.h"
#include "engine/rendering/effects/PShaderPass.h"
#include "engine/rendering/effects/PShaderProgram.h"
#include "engine/rendering/materials/PParameterBuffer.h"
#include "engine/rendering/materials/PShaderParameterCapture.h"
#include "engine/rendering/renderer/PPassBindingRecord.h"
#include "engine/rendering/renderer/PRenderCommand.h"
#include "engine/rendering/resources/PConstantBuffer.h"
#include "engine/rendering/resources/PIndirectArgsBuffer.h"
#include "engine/rendering/resources/PStructuredBuffer.h"

namespace Plinth::PRendering {

namespace {

// A slot the record skips.
constexpr uint32_t kNoSlot = 0xffffffff;
// The first word of a matrix that ends a run.
constexpr uint32_t kRunEnd = 0xffffffff;

// Writes `count` elements of rows x columns floats transposed, stopping at an element whose first
// word ends the run.
void copyTransposed(uint8_t* destination, const uint8_t* source, uint32_t count, uint32_t rows, uint32_t columns)
{
    // 48 bytes for a 4x3 element and 64 for a 4x4 one, the two shapes copyUniforms asks for.
    const uint32_t elementBytes = rows * columns * sizeof(float);
    for (uint32_t e = 0; e < count; ++e) {
        const uint8_t* in = source + e * elementBytes;
        uint32_t first = 0;
        // Read as raw bits, by a copy that needs no alignment of the source. As a float the end
        // pattern is a NaN, so no ordinary matrix value looks like it.
        std::memcpy(&first, in, sizeof(first));
        // The destination keeps what it held from this element on.
        if (first == kRunEnd)
            return;
        float values[16];
        std::memcpy(values, in, elementBytes);
        float transposed[16];
        // Row r, column c moves to row c, column r. In a 4x3 element the value at row 1, column 2
        // goes from index 1 * 3 + 2 = 5 to index 2 * 4 + 1 = 9.
        for (uint32_t r = 0; r < rows; ++r) {
            for (uint32_t c = 0; c < columns; ++c)
                transposed[c * rows + r] = values[r * columns + c];
        }
        std::memcpy(destination + e * elementBytes, transposed, elementBytes);
    }
}

// The record of kind R at `offset` in the row, or null when it does not lie whole inside it.
template <class R>
const R* recordAt(const PParameterRow& row, uint32_t offset)
{
    // Summed in 64 bits, because in 32 an offset near the top would wrap to a small number and
    // pass: 0xFFFFFFF0 plus 32 would become 16.
    if (uint64_t(offset) + sizeof(R) > row.m_size)
        return nullptr;
    // Points into the row's own memory, so it is valid no longer than the row.
    return reinterpret_cast<const R*>(row.m_data + offset);
}

// Takes a null entry as well, so that resolve can pass on what getEntry answers without a test of
// its own.
template <class Entry>
ID3D11ShaderResourceView* shaderViewOf(const Entry* entry)
{
    return entry ? entry->m_shaderView : nullptr;
}

template <class Entry>
ID3D11UnorderedAccessView* unorderedViewOf(const Entry* entry)
{
    return entry ? entry->m_unorderedView : nullptr;
}

// The entry number comes from the captured record, so it is checked against the block's buffers
// before it is used.
ID3D11UnorderedAccessView* sharedViewOf(const PGeometry::PDataBlock* block, uint32_t entry)
{
    if (!block || entry >= block->m_buffers.getCount())
        return nullptr;
    return block->m_buffers[entry].m_sharedView;
}

// What one capture record binds: a view, a sampler, a constant buffer or an unordered view.
struct Binding {
    // The kind says what the untyped pointer is, and bindStageResources casts it back by that.
    // None and Unknown leave the slot as it was, whereas a null object under another kind clears
    // it.
    enum class Kind { None, View, Sampler, ConstantBuffer, UnorderedView, Unknown } m_kind = Kind::None;
    void* m_object = nullptr;
};

// The binding of the record at `offset`; `unbinding` gives what clearing it leaves instead (the
// unordered views are set as when binding, as their owner expects).
Binding resolve(const PParameterRow& row, uint32_t offset, bool unbinding)
{
    using Kind = Binding::Kind;
    // The common part is read first, for the type and the entry number. Each case then fetches its
    // own record kind at the same offset, with a new bounds check for that record's size.
    const auto* base = recordAt<PShaderParameterCaptureBufferTextureBase>(row, offset);
    if (!base)
        return {};
    const uint32_t entry = base->m_textureBufferIndex;
    const uint32_t type = base->m_parameterType;
    // Makes a View binding even when the view is null, so a missing texture clears the slot
    // instead of leaving the previous draw's view in it.
    auto view = [&](ID3D11ShaderResourceView* made) { return Binding{Kind::View, unbinding ? nullptr : made}; };
    switch (type) {
    case 0:
        return {};
    case 66: {
        const auto* record = recordAt<PShaderParameterCaptureBufferTexture2D>(row, offset);
        return view(record && record->m_texture ? shaderViewOf(record->m_texture->getEntry(entry)) : nullptr);
    }
    case 67: {
        const auto* record = recordAt<PShaderParameterCaptureBufferTexture3D>(row, offset);
        return view(record && record->m_texture ? shaderViewOf(record->m_texture->getEntry(entry)) : nullptr);
    }
    case 68: {
        const auto* record = recordAt<PShaderParameterCaptureBufferTextureCubeMap>(row, offset);
        return view(record && record->m_texture ? shaderViewOf(record->m_texture->getEntry(entry)) : nullptr);
    }
    case 71: {
        // Unbinding puts the display's default sampler in the slot where other kinds leave null.
        // When binding, a record without a sampler gives null.
        ID3D11SamplerState* sampler = unbinding ? getD3D11Context().getDisplay().getDefaultSamplerState().m_samplerState
                                                : (base->m_samplerState ? base->m_samplerState->m_samplerState : nullptr);
        return {Kind::Sampler, sampler};
    }
    case 72:
    case 75: {
        // Both record kinds keep the buffer and the block in the same places.
        const auto* record = recordAt<PShaderParameterCaptureBufferStructuredBuffer>(row, offset);
        // The structured buffer comes first; the data block is used only when there is none.
        ID3D11ShaderResourceView* made = nullptr;
        if (record && record->m_structuredBuffer)
            made = shaderViewOf(record->m_structuredBuffer->getEntry(entry));
        else if (record && record->m_dataBlock)
            made = record->m_dataBlock->getView(entry);
        return view(made);
    }
    // As with the read-only kind, the buffer wins over the data block, here for the unordered
    // view. `unbinding` is not looked at.
    case 73: {
        const auto* record = recordAt<PShaderParameterCaptureBufferRWStructuredBuffer>(row, offset);
        ID3D11UnorderedAccessView* made = nullptr;
        if (record && record->m_rwStructuredBuffer)
            made = unorderedViewOf(record->m_rwStructuredBuffer->getEntry(entry));
        else if (record)
            made = sharedViewOf(record->m_rwDataBlock, entry);
        return {Kind::UnorderedView, made};
    }
    case 74: {
        const auto* record = recordAt<PShaderParameterCaptureConstantBuffer>(row, offset);
        ID3D11Buffer* buffer = nullptr;
        if (!unbinding && record && record->m_constantBuffer) {
            // The entry is uploaded before its buffer is handed out, so the draw reads current
            // values. Unbinding skips both and gives null.
            record->m_constantBuffer->uploadEntry(entry);
            buffer = record->m_constantBuffer->getBuffer(entry);
        }
        return {Kind::ConstantBuffer, buffer};
    }
    case 76: {
        const auto* record = recordAt<PShaderParameterCaptureBufferRWByteAddressBuffer>(row, offset);
        ID3D11UnorderedAccessView* made = nullptr;
        if (record && record->m_rwStructuredBuffer) {
            made = unorderedViewOf(record->m_rwStructuredBuffer->getEntry(entry));
        } else if (record && record->m_rwIndirectArgsBuffer) {
            // Written through the view: the arguments are copied before their next use.
            made = record->m_rwIndirectArgsBuffer->m_unorderedView;
            record->m_rwIndirectArgsBuffer->m_dirty = 1;
        } else if (record) {
            made = sharedViewOf(record->m_rwDataBlock, entry);
        }
        return {Kind::UnorderedView, made};
    }
    case 77: {
        const auto* record = recordAt<PShaderParameterCaptureBufferRWTexture2D>(row, offset);
        return {Kind::UnorderedView,
                record && record->m_texture ? unorderedViewOf(record->m_texture->getEntry(entry)) : nullptr};
    }
    case 78: {
        const auto* record = recordAt<PShaderParameterCaptureBufferRWTexture3D>(row, offset);
        return {Kind::UnorderedView,
                record && record->m_texture ? unorderedViewOf(record->m_texture->getEntry(entry)) : nullptr};
    }
    case 222: {
        const auto* record = recordAt<PShaderParameterCaptureBufferDataBlock>(row, offset);
        if (!unbinding && (!record || !record->m_dataBlock))
            PError::report(PChannel::Warning, "Unable to provide a data block for data block shader parameter\n");
        // Data blocks are read through view 0 whatever entry the record names. A missing block
        // still gives a null view, after the warning above.
        return view(record && record->m_dataBlock ? record->m_dataBlock->getView(0) : nullptr);
    }
    case 226: {
        const auto* record = recordAt<PShaderParameterCaptureBufferIndexDataBlock>(row, offset);
        if (!unbinding && (!record || !record->m_indexDataBlock))
            PError::report(PChannel::Warning,
                           "Unable to provide an index data block for index data block shader parameter\n");
        return view(record && record->m_indexDataBlock ? record->m_indexDataBlock->getView(0) : nullptr);
    }
    default:
        // The type is reported when unbinding too, and the slot is left untouched.
        PError::report(PChannel::Warning, "Unknown texture type for captured texture : %d\n", static_cast<int>(type));
        return {Kind::Unknown, nullptr};
    }
}

} // namespace

// An empty row stands for a row number out of range, a binding without a pass or a missing buffer.
// copyUniforms and bindStageResources return at once on its null data, so callers need no test of
// their own.
PParameterRow getParameterRow(const PPassBinding& binding, uint32_t row)
{
    const PParameterBufferBase* buffer = row < PPassBinding::kRowCount ? binding.m_parameters[row] : nullptr;
    if (!binding.m_pass || !buffer)
        return {};
    // The row begins at the buffer object itself, so the locations' offsets count from the start
    // of the object.
    return {reinterpret_cast<const uint8_t*>(buffer), buffer->m_parameterBufferSize};
}

// The part of the location list that belongs to one row. `row` indexes the start and count arrays
// unchecked, so it must be a valid row number.
std::span<const PShaderParameterCaptureBufferLocationTypeConstantBuffer> getRowLocations(
    const PShaderPassParameterLocationTypesConstantBuffer& locations, uint32_t row)
{
    const uint32_t count = locations.m_parameterLocations.getCount();
    const uint32_t first = locations.m_parameterStart[row];
    if (first >= count)
        return {};
    // The count is cut to what the list holds: with 10 locations, a start of 8 and a count of 5,
    // two are returned.
    return {locations.m_parameterLocations.getElements() + first,
            std::min<uint32_t>(locations.m_parameterCount[row], count - first)};
}

// Writes only to the program's copy in memory. Locations outside the copy or the row are skipped,
// and those that overlap an end are shortened.
void copyUniforms(PShaderProgramD3D11& program, const PParameterRow& row,
                  const PShaderPassParameterLocationTypesConstantBuffer& locations, uint32_t rowIndex)
{
    if (!row.m_data)
        return;
    // The smaller of the declared size and the bytes the copy has, so neither limit is passed.
    const uint32_t copySize = std::min(program.m_constantBufferSize, program.m_constantBufferCopy.getCount());
    for (const PShaderParameterCaptureBufferLocationTypeConstantBuffer& location : getRowLocations(locations, rowIndex)) {
        const uint32_t destinationOffset = location.m_constantBufferLocation;
        // Both offsets must lie inside before the subtractions below, which are unsigned and would
        // wrap.
        if (destinationOffset >= copySize || location.m_offset >= row.m_size)
            continue;
        // For example, 32 bytes meant for offset 48 of a 64-byte copy are cut to 16.
        const uint32_t length =
            std::min({location.m_size, copySize - destinationOffset, row.m_size - uint32_t(location.m_offset)});
        uint8_t* destination = program.m_constantBufferCopy.getElements() + destinationOffset;
        const uint8_t* source = row.m_data + location.m_offset;
        // The characters '0' and '1' have the values 48 and 49, the codes that the shader
        // reflection gives the 3x4 and 4x4 matrices. These are transposed; all other types are
        // copied as they are.
        switch (location.m_type) {
        case '0':
            // Only whole matrices are written: a length cut to 100 bytes gives two of them, 96
            // bytes, and the last 4 are dropped.
            copyTransposed(destination, source, length / 48, 4, 3);
            break;
        case '1':
            copyTransposed(destination, source, length / 64, 4, 4);
            break;
        default:
            std::memcpy(destination, source, length);
            break;
        }
    }
}

// Sets pending slots only, and makes no Direct3D call to bind them. With `unbinding` it walks the
// same locations, so that the slots a pass filled are the ones it clears.
void bindStageResources(PShaderProgramD3D11& program, const PParameterRow& row,
                        const PShaderPassParameterLocationTypesConstantBuffer& locations, uint32_t rowIndex,
                        PD3D11StageBindings& stage, bool unbinding)
{
    if (!row.m_data)
        return;
    using Kind = Binding::Kind;
    for (const PShaderParameterCaptureBufferLocationTypeConstantBuffer& location : getRowLocations(locations, rowIndex)) {
        const uint32_t slot = location.m_constantBufferLocation;
        if (slot == kNoSlot)
            continue;
        // Resolved before the slot's range is known, so a constant buffer is uploaded even if its
        // slot is then turned down.
        const Binding binding = resolve(row, location.m_offset, unbinding);
        switch (binding.m_kind) {
        case Kind::View:
            // Views, samplers and unordered views beyond the last slot are dropped without a
            // message; constant buffers are reported below.
            if (slot < stage.m_views.kSlotCount)
                stage.m_views.setPending(slot, static_cast<ID3D11ShaderResourceView*>(binding.m_object));
            break;
        case Kind::Sampler:
            if (slot < stage.m_samplers.kSlotCount)
                stage.m_samplers.setPending(slot, static_cast<ID3D11SamplerState*>(binding.m_object));
            break;
        case Kind::ConstantBuffer:
            if (slot < stage.m_constantBuffers.kSlotCount)
                stage.m_constantBuffers.setPending(slot, static_cast<ID3D11Buffer*>(binding.m_object));
            else if (!unbinding)
                PError::report(PChannel::Warning, "Invalid constant buffer location : %d", static_cast<int>(slot));
            break;
        case Kind::UnorderedView:
            // Unordered views are kept with the program and not with the stage's pending slots.
            if (slot < PShaderProgramD3D11::kUnorderedViewCount)
                program.m_unorderedViews[slot] = static_cast<ID3D11UnorderedAccessView*>(binding.m_object);
            break;
        // Nothing to bind: the record was empty or outside the row, or its type has already been
        // reported.
        case Kind::None:
        case Kind::Unknown:
            break;
        }
    }
}

} // namespace Plinth::PRendering
