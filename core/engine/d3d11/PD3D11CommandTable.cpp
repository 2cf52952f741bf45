/*
 * Translates recorded render commands into calls on the D3D11 context. One table maps each command
 * id to a small function that unpacks its payload and forwards it to the context, its targets or
 * its render state, and a second group of functions tells the executor how to bind a pass. By the
 * time a draw function runs, the pass, its parameters and usually its streams are current, so it
 * only has to choose between dynamic, indexed and plain vertex drawing. The table is built once
 * and shared.
 */
#include "engine/d3d11/PD3D11CommandTable.h"

#include <algorithm>

#include "engine/d3d11/PD3D11Context.h"
#include "engine/d3d11/PD3D11PassOperations_local.h"
#include "engine/geometry/PDataBlock.h"
#include "engine/geometry/PDynamicMesh.h"
#include "engine/geometry/PMeshSegment.h"
#include "engine/rendering/effects/PShaderPass.h"
#include "engine/rendering/effects/PShaderProgram.h"
#include "engine/rendering/renderer/PDynamicGeometryProcessor.h"
#include "engine/rendering/renderer/PPassBindingRecord.h"
#include "engine/rendering/resources/PIndirectArgsBuffer.h"
#include "engine/rendering/resources/PStructuredBuffer.h"

namespace Plinth::PRendering {
namespace {

// Payload words are unsigned, though rectangles may have negative coordinates: 0xFFFFFFF8 comes
// back as -8.
int32_t signedWord(uint32_t value) { return static_cast<int32_t>(value); }

// The segment's vertex blocks in slots from 0 with the vertex program's layout: the streams of a
// draw that captured none.
void bindSegmentBlocks(PD3D11Context& context, const PShaderPass& pass, const PGeometry::PMeshSegment& segment)
{
    constexpr uint32_t kSlotCount = PStreamInputLayoutD3D11::kMaxElements;
    // Blocks beyond the arrays' capacity are left out, which keeps the loop below inside them.
    const uint32_t blockCount = std::min(segment.m_vertexData.getCount(), kSlotCount);
    ID3D11Buffer* buffers[kSlotCount] = {};
    uint32_t strides[kSlotCount] = {};
    uint32_t offsets[kSlotCount] = {};
    for (uint32_t slot = 0; slot < blockCount; ++slot) {
        const PGeometry::PDataBlockD3D11& block = *segment.getVertexDataBlock(slot);
        // A block whose current index names no buffer leaves its slot null, but the slot is still
        // counted, so the blocks after it keep their slot numbers.
        if (block.m_currentBuffer < block.m_buffers.getCount())
            buffers[slot] = block.m_buffers[block.m_currentBuffer].m_buffer;
        strides[slot] = block.m_stride;
        offsets[slot] = block.m_offsetInVertexBuffer;
    }
    ID3D11DeviceContext& immediate = *context.getImmediateContext();
    // Goes through the cache so that slots left over from a draw with more streams are cleared. A
    // segment without blocks clears them all.
    context.getBindingCache().setVertexBuffers(immediate, blockCount, buffers, strides, offsets);
    const PShaderVertexProgram* vertexProgram = pass.m_vertexProgram;
    // The layout belongs to the vertex program and expects its streams in the slots just filled.
    // Without a vertex program it is unbound.
    context.getBindingCache().setInputLayout(immediate, vertexProgram ? vertexProgram->m_inputLayout.m_inputLayout : nullptr);
}

// A dynamic mesh draws its generated blocks itself; their streams came with the per-draw row. The
// draw has a segment.
void drawDynamicSegment(PD3D11Context& context, const PRenderCommand& command, uint32_t instanceCount)
{
    const PDrawPayload& draw = command.m_draw;
    PArray<PGeometry::PDataBlock> blocks;
    // The blocks are gathered into a local array that lives only for this draw call.
    viewDynamicBlocks(draw, blocks);
    const PGeometry::PIndexDataBlock* indices = getDynamicIndices(draw);
    // A mesh without generated indices passes a null index block, and the entry 0 is then just a
    // filler.
    const uint32_t indexEntry = indices ? indices->m_currentBuffer : 0;
    const auto commandWord = static_cast<uint32_t>(command.m_id);
    const uint32_t primitiveType = draw.m_binding.m_segment->m_primitiveType;
    // Zero instances stands for the ordinary draw, the same convention as in drawSegment.
    if (instanceCount)
        draw.m_dynamicMesh->drawSegmentInstanced(context, nullptr, commandWord, draw, primitiveType, blocks, indices,
                                                 indexEntry, instanceCount);
    else
        draw.m_dynamicMesh->drawSegment(context, nullptr, commandWord, draw, primitiveType, blocks, indices,
                                        indexEntry);
}

// One segment drawn with the pass, parameters and streams the executor made current, then its
// indices or its vertices.
void drawSegment(PD3D11Context& context, const PRenderCommand& command, uint32_t instanceCount)
{
    const PDrawPayload& draw = command.m_draw;
    const PShaderPass* pass = draw.m_binding.m_pass;
    // A command without a pass or a segment is dropped silently. The dynamic path relies on this
    // test, as it reads the segment's primitive type unchecked.
    if (!pass || !draw.m_binding.m_segment)
        return;
    // Must come before the segment's own blocks are bound, since those would replace the generated
    // streams.
    if (draw.m_dynamicMesh) {
        drawDynamicSegment(context, command, instanceCount);
        return;
    }
    const PGeometry::PMeshSegment& segment = *draw.m_binding.m_segment;
    // Vertex streams are bound with the per-draw row. When the draw has no parameters for that
    // row, nothing has bound them, so they are taken from the segment here.
    if (!draw.m_binding.m_parameters[PPassBinding::PerDraw])
        bindSegmentBlocks(context, *pass, segment);
    const uint32_t blockCount = segment.m_vertexData.getCount();
    const uint32_t primitiveType = segment.m_primitiveType;
    // The indices come from the draw and not from the segment, so one segment can be drawn with
    // different index data. The current entry selects which of the block's buffers is read.
    if (const PGeometry::PIndexDataBlock* indices = draw.m_indexData) {
        if (instanceCount)
            context.drawIndexedInstanced(primitiveType, indices->m_elementCount, *indices, indices->m_currentBuffer,
                                         instanceCount);
        else
            context.drawIndexed(primitiveType, indices->m_elementCount, *indices, indices->m_currentBuffer);
        return;
    }
    // The first block sets the vertex count, so the other blocks must hold at least as many
    // elements. A segment without blocks gives a count of 0.
    const uint32_t vertexCount = blockCount ? segment.getVertexDataBlock(0)->m_elementCount : 0;
    if (instanceCount)
        context.drawInstanced(primitiveType, 0, vertexCount, instanceCount);
    else
        context.draw(primitiveType, 0, vertexCount);
}

// The functions capture nothing: what they need arrives in the context and command arguments. Each
// converts the general context to the D3D11 one, so the table may only be run with a D3D11 context
// such as the one stored in it.
PRenderCommandTable buildTable()
{
    using Id = PRenderCommandId;
    PRenderCommandTable table;
    // Only the address is kept, and the table lives until the program ends, so the context must
    // stay in place as long as commands are run.
    table.m_context = &getD3D11Context();
    table.m_passOperations.m_applyState = [](PPassBindingRecord& record, PShaderPass& pass) { pass.bindState(record); };
    table.m_passOperations.m_bindPrograms = [](PPassBindingRecord& record, PShaderPass& pass) {
        bindPassPrograms(record, pass);
    };
    table.m_passOperations.m_unbindPrograms = &unbindPassPrograms;
    // Called for one row of parameters at a time. Uniforms and resources are applied for every
    // row, but vertex streams only with the per-draw row, as they change with the geometry.
    table.m_passOperations.m_bindRow = [](PPassBindingRecord& record, const PPassBinding& binding, uint32_t row) {
        applyPassUniforms(record, binding, row);
        bindPassResources(record, binding, row);
        if (row == PPassBinding::PerDraw)
            bindPassVertexStreams(record, binding);
    };
    table.m_passOperations.m_unbindRow = &unbindPassResources;
    table.m_passOperations.m_applyPrograms = &applyPassPrograms;
    // The 0 selects the non-instanced calls in drawSegment.
    table.set(Id::Draw, [](PRenderContext* context, PRenderCommand& command) {
        drawSegment(asD3D11Context(context), command, 0);
    });
    // The test is needed because drawSegment reads a count of 0 as a plain draw, so an instanced
    // draw of nothing would otherwise appear once.
    table.set(Id::DrawInstanced, [](PRenderContext* context, PRenderCommand& command) {
        // An instanced draw of no instances draws nothing.
        if (command.m_draw.m_instanceCount)
            drawSegment(asD3D11Context(context), command, command.m_draw.m_instanceCount);
    });
    table.set(Id::Dispatch, [](PRenderContext* context, PRenderCommand& command) {
        const PDispatchPayload& dispatch = command.m_dispatch;
        // The pass only serves as a test here: without one no compute program was made current for
        // this command, and the dispatch is skipped.
        if (dispatch.m_compute.m_binding.m_pass)
            asD3D11Context(context).dispatch(dispatch.m_x, dispatch.m_y, dispatch.m_z);
    });
    table.set(Id::DispatchIndirect, [](PRenderContext* context, PRenderCommand& command) {
        const PDispatchIndirectPayload& dispatch = command.m_dispatchIndirect;
        // The group counts come from the argument buffer, so the command is also skipped when it
        // names none.
        if (dispatch.m_compute.m_binding.m_pass && dispatch.m_arguments)
            asD3D11Context(context).dispatchIndirect(*dispatch.m_arguments);
    });
    // Position and size are all converted back to signed values, as for the scissor rectangle
    // below.
    table.set(Id::SetViewport, [](PRenderContext* context, PRenderCommand& command) {
        const PRectPayload& rect = command.m_rect;
        asD3D11Context(context).getTargets().setViewport(signedWord(rect.m_x), signedWord(rect.m_y), signedWord(rect.m_width),
                                            signedWord(rect.m_height));
    });
    table.set(Id::SetScissorRect, [](PRenderContext* context, PRenderCommand& command) {
        const PRectPayload& rect = command.m_rect;
        asD3D11Context(context).getTargets().setScissorRect(signedWord(rect.m_x), signedWord(rect.m_y), signedWord(rect.m_width),
                                               signedWord(rect.m_height));
    });
    // The clear colour has three command forms: separate channels here, one packed 32-bit word,
    // and 64 bits split over two words. Each has its own setter on the targets.
    table.set(Id::SetClearColor, [](PRenderContext* context, PRenderCommand& command) {
        const PColorPayload& color = command.m_color;
        asD3D11Context(context).getTargets().setClearColour(color.m_red, color.m_green, color.m_blue, color.m_alpha);
    });
    table.set(Id::SetClearColorPacked, [](PRenderContext* context, PRenderCommand& command) {
        asD3D11Context(context).getTargets().setClearColourPacked(command.m_value.m_value);
    });
    table.set(Id::SetClearColorPacked64, [](PRenderContext* context, PRenderCommand& command) {
        // The high word is widened before the shift, since shifting a 32-bit value by 32 is
        // undefined. High 1 and low 2 give 0x100000002.
        asD3D11Context(context).getTargets().setClearColourBytes(uint64_t{command.m_color64.m_high} << 32 | command.m_color64.m_low);
    });
    table.set(Id::SetClearDepth, [](PRenderContext* context, PRenderCommand& command) {
        asD3D11Context(context).getTargets().setClearDepth(command.m_scalar.m_value);
    });
    table.set(Id::SetClearStencil, [](PRenderContext* context, PRenderCommand& command) {
        asD3D11Context(context).getTargets().setClearStencil(command.m_value.m_value);
    });
    // Colour targets are addressed by slot, while the depth target below has only one place and
    // needs none.
    table.set(Id::SetRenderTarget, [](PRenderContext* context, PRenderCommand& command) {
        asD3D11Context(context).getTargets().setColorTarget(command.m_target.m_binding, command.m_target.m_slot);
    });
    table.set(Id::SetDepthRenderTarget, [](PRenderContext* context, PRenderCommand& command) {
        asD3D11Context(context).getTargets().setDepthTarget(command.m_target.m_binding);
    });
    table.set(Id::ReadBackBuffer, [](PRenderContext* context, PRenderCommand& command) {
        // The command carries a bare pointer, so the destination memory must still exist when the
        // command runs and not only when it is recorded.
        asD3D11Context(context).readBackBuffer(static_cast<uint8_t*>(command.m_readBack.m_destination));
    });
    table.set(Id::StretchBlit, [](PRenderContext* context, PRenderCommand& command) {
        // The other mode has no meaning on this back end.
        const PBlitPayload& blit = command.m_blit;
        // A blit of mode 0 must name both a source and a destination, as both are dereferenced
        // here. For any other mode the command has no effect.
        if (blit.m_mode == 0)
            asD3D11Context(context).stretchBlit(*blit.m_destination, *blit.m_source, blit.m_flag != 0);
    });
    // Clearing, setting the counter and uploading share one payload type. A command that names no
    // buffer is ignored in all three.
    table.set(Id::ClearStructuredBuffer, [](PRenderContext* context, PRenderCommand& command) {
        const PStructuredBufferPayload& clear = command.m_structuredBuffer;
        if (clear.m_buffer)
            asD3D11Context(context).clearStructuredBuffer(*clear.m_buffer, clear.m_value, clear.m_entry);
    });
    table.set(Id::SetStructuredBufferCounter, [](PRenderContext* context, PRenderCommand& command) {
        const PStructuredBufferPayload& counter = command.m_structuredBuffer;
        if (counter.m_buffer)
            asD3D11Context(context).setStructuredBufferCounter(*counter.m_buffer, counter.m_value, counter.m_entry);
    });
    table.set(Id::CopyStructureCount, [](PRenderContext* context, PRenderCommand& command) {
        const PCopyStructureCountPayload& copy = command.m_copyStructureCount;
        // Both ends are required, since the count is copied from one buffer to the other.
        if (copy.m_destination && copy.m_source)
            asD3D11Context(context).copyStructureCount(*copy.m_destination, *copy.m_source);
    });
    table.set(Id::CommitStructuredBuffer, [](PRenderContext* context, PRenderCommand& command) {
        const PStructuredBufferPayload& upload = command.m_structuredBuffer;
        // The upload uses the entry but not the payload's value field.
        if (upload.m_buffer)
            asD3D11Context(context).uploadStructuredBuffer(*upload.m_buffer, upload.m_entry);
    });
    // BeginScene and Clear read the same flags, but here they accompany the binding of the
    // targets, while Clear passes them to a separate clear request.
    table.set(Id::BeginScene, [](PRenderContext* context, PRenderCommand& command) {
        asD3D11Context(context).getTargets().bindRenderTargets(command.m_clearFlags.m_flags);
    });
    table.set(Id::Clear, [](PRenderContext* context, PRenderCommand& command) {
        asD3D11Context(context).getTargets().clear(command.m_clearFlags.m_flags);
    });
    // Resolving happens here and not in Present, so a scene can end without a frame being shown.
    table.set(Id::EndScene, [](PRenderContext* context, PRenderCommand&) {
        asD3D11Context(context).getTargets().resolveRenderTargets();
    });
    table.set(Id::Present, [](PRenderContext* context, PRenderCommand&) { asD3D11Context(context).present(); });
    table.set(Id::SetBlendFunction, [](PRenderContext* context, PRenderCommand& command) {
        const PBlendFunctionPayload& blend = command.m_blendFunction;
        // Only the enable flag and one source and destination pair are read. The alpha factors in
        // the shared payload count only for the separate form below.
        asD3D11Context(context).getRenderState().setBlendFunc(blend.m_enable, blend.m_source, blend.m_destination);
    });
    table.set(Id::SetBlendFunctionSeparate, [](PRenderContext* context, PRenderCommand& command) {
        const PBlendFunctionPayload& blend = command.m_blendFunction;
        asD3D11Context(context).getRenderState().setBlendFuncSeparate(blend.m_enable, blend.m_source, blend.m_destination,
                                                     blend.m_alphaSource, blend.m_alphaDestination);
    });
    table.set(Id::SetBlendOperation, [](PRenderContext* context, PRenderCommand& command) {
        asD3D11Context(context).getRenderState().setBlendOp(command.m_blendOperation.m_color, command.m_blendOperation.m_alpha);
    });
    // Depth test and depth write share a payload, but the write command ignores the comparison
    // function in it.
    table.set(Id::SetDepthTest, [](PRenderContext* context, PRenderCommand& command) {
        asD3D11Context(context).getRenderState().setDepthTest(command.m_enableFunction.m_enable, command.m_enableFunction.m_function);
    });
    table.set(Id::SetDepthWrite, [](PRenderContext* context, PRenderCommand& command) {
        asD3D11Context(context).getRenderState().setDepthWrite(command.m_enableFunction.m_enable);
    });
    table.set(Id::SetCullMode, [](PRenderContext* context, PRenderCommand& command) {
        asD3D11Context(context).getRenderState().setCullMode(command.m_value.m_value);
    });
    table.set(Id::SetFillMode, [](PRenderContext* context, PRenderCommand& command) {
        asD3D11Context(context).getRenderState().setFillMode(command.m_value.m_value);
    });
    table.set(Id::SetColorWriteMask, [](PRenderContext* context, PRenderCommand& command) {
        const PColorWriteMaskPayload& mask = command.m_colorWriteMask;
        asD3D11Context(context).getRenderState().setColourWriteMask(mask.m_red, mask.m_green, mask.m_blue, mask.m_alpha);
    });
    table.set(Id::SetStencil, [](PRenderContext* context, PRenderCommand& command) {
        const PStencilPayload& stencil = command.m_stencil;
        // Front and back faces carry their own stencil descriptions under a single enable flag.
        asD3D11Context(context).getRenderState().setStencil(stencil.m_enable, stencil.m_front, stencil.m_back);
    });
    table.set(Id::SetDebugMarker, [](PRenderContext* context, PRenderCommand& command) {
        asD3D11Context(context).setDebugMarker(command.m_marker.m_text);
    });
    table.set(Id::PushDebugMarker, [](PRenderContext* context, PRenderCommand& command) {
        asD3D11Context(context).pushDebugMarker(command.m_marker.m_text);
    });
    table.set(Id::PopDebugMarker, [](PRenderContext* context, PRenderCommand&) {
        asD3D11Context(context).popDebugMarker();
    });
    // An id without an entry above keeps whatever a default-constructed table holds for it.
    return table;
}

} // namespace

const PRenderCommandTable& getD3D11CommandTable()
{
    // Built on the first call, and the language guarantees that concurrent first calls build it
    // only once. That call also fetches the D3D11 context, which must be obtainable by then.
    static const PRenderCommandTable table = buildTable();
    return table;
}

} // namespace Plinth::PRendering
