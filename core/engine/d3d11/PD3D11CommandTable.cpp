#include "engine/d3d11/PD3D11CommandTable.h"

#include <algorithm>

#include "engine/d3d11/PD3D11Context.h"
#include "engine/geometry/PDynamicMesh.h"
#include "engine/rendering/PDynamicGeometryProcessor.h"
#include "engine/rendering/PIndirectArgsBuffer.h"
#include "engine/geometry/PDataBlock.h"
#include "engine/geometry/PMeshSegment.h"
#include "engine/rendering/PPassBindingRecord.h"
#include "engine/rendering/PShaderPass.h"
#include "engine/rendering/PShaderProgram.h"
#include "engine/rendering/PStructuredBuffer.h"

namespace Plinth::PRendering {
namespace {

int32_t signedWord(uint32_t value) { return static_cast<int32_t>(value); }

// The segment's vertex blocks in slots from 0 with the vertex program's layout: the streams of a
// draw that captured none.
void bindSegmentBlocks(PD3D11Context& context, const PShaderPass& pass, const PGeometry::PMeshSegment& segment)
{
    constexpr uint32_t kSlotCount = PStreamInputLayoutD3D11::kMaxElements;
    const uint32_t blockCount = std::min(segment.m_vertexData.getCount(), kSlotCount);
    ID3D11Buffer* buffers[kSlotCount] = {};
    uint32_t strides[kSlotCount] = {};
    uint32_t offsets[kSlotCount] = {};
    for (uint32_t slot = 0; slot < blockCount; ++slot) {
        const PGeometry::PDataBlockD3D11& block = *segment.getVertexDataBlock(slot);
        if (block.m_currentBuffer < block.m_buffers.getCount())
            buffers[slot] = block.m_buffers[block.m_currentBuffer].m_buffer;
        strides[slot] = block.m_stride;
        offsets[slot] = block.m_offsetInVertexBuffer;
    }
    ID3D11DeviceContext& immediate = *context.getImmediateContext();
    context.m_bindingCache.setVertexBuffers(immediate, blockCount, buffers, strides, offsets);
    const PShaderVertexProgram* vertexProgram = pass.m_vertexProgram;
    context.m_bindingCache.setInputLayout(immediate, vertexProgram ? vertexProgram->m_inputLayout.m_inputLayout : nullptr);
}

// A dynamic mesh draws its generated blocks itself; their streams came with the per-draw row.
void drawDynamicSegment(PD3D11Context& context, const PRenderCommand& command, uint32_t instanceCount)
{
    const PDrawPayload& draw = command.m_draw;
    PArray<PGeometry::PDataBlock> blocks;
    viewDynamicBlocks(draw, blocks);
    const PGeometry::PIndexDataBlock* indices = getDynamicIndices(draw);
    const uint32_t indexEntry = indices ? indices->m_currentBuffer : 0;
    const auto commandWord = static_cast<uint32_t>(command.m_id);
    if (instanceCount)
        draw.m_dynamicMesh->drawSegmentInstanced(context, nullptr, commandWord, draw, blocks, indices, indexEntry,
                                                 instanceCount);
    else
        draw.m_dynamicMesh->drawSegment(context, nullptr, commandWord, draw, blocks, indices, indexEntry);
}

// One segment drawn with the pass, parameters and streams the executor made current, then its
// indices or its vertices.
void drawSegment(PD3D11Context& context, const PRenderCommand& command, uint32_t instanceCount)
{
    const PDrawPayload& draw = command.m_draw;
    const PShaderPass* pass = draw.m_binding.m_pass;
    if (!pass || !draw.m_binding.m_segment)
        return;
    if (draw.m_dynamicMesh) {
        drawDynamicSegment(context, command, instanceCount);
        return;
    }
    const PGeometry::PMeshSegment& segment = *draw.m_binding.m_segment;
    if (!draw.m_binding.m_parameters[PPassBinding::PerDraw])
        bindSegmentBlocks(context, *pass, segment);
    const uint32_t blockCount = segment.m_vertexData.getCount();
    const uint32_t primitiveType = segment.m_primitiveType;
    if (const PGeometry::PIndexDataBlock* indices = draw.m_indexData) {
        if (instanceCount)
            context.drawIndexedInstanced(primitiveType, indices->m_elementCount, *indices, indices->m_currentBuffer,
                                         instanceCount);
        else
            context.drawIndexed(primitiveType, indices->m_elementCount, *indices, indices->m_currentBuffer);
        return;
    }
    const uint32_t vertexCount = blockCount ? segment.getVertexDataBlock(0)->m_elementCount : 0;
    if (instanceCount)
        context.drawInstanced(primitiveType, 0, vertexCount, instanceCount);
    else
        context.draw(primitiveType, 0, vertexCount);
}

PRenderCommandTable buildTable()
{
    using Id = PRenderCommandId;
    PRenderCommandTable table;
    table.m_context = &getD3D11Context();
    table.m_passOperations.m_applyState = [](PPassBindingRecord& record, PShaderPass& pass) { pass.bindState(record); };
    table.m_passOperations.m_bindPrograms = [](PPassBindingRecord& record, PShaderPass& pass) {
        pass.bindPrograms(record);
    };
    table.m_passOperations.m_unbindPrograms = &PShaderPassD3D11::unbindPrograms;
    table.m_passOperations.m_bindRow = [](PPassBindingRecord& record, const PPassBinding& binding, uint32_t row) {
        PShaderPassD3D11::applyUniforms(record, binding, row);
        PShaderPassD3D11::bindResources(record, binding, row);
        if (row == PPassBinding::PerDraw)
            PShaderPassD3D11::bindVertexStreams(record, binding);
    };
    table.m_passOperations.m_unbindRow = &PShaderPassD3D11::unbindResources;
    table.m_passOperations.m_applyPrograms = &PShaderPassD3D11::applyPrograms;
    table.set(Id::Draw, [](PD3D11Context* context, PRenderCommand& command) {
        drawSegment(*context, command, 0);
    });
    table.set(Id::DrawInstanced, [](PD3D11Context* context, PRenderCommand& command) {
        // An instanced draw of no instances draws nothing.
        if (command.m_draw.m_instanceCount)
            drawSegment(*context, command, command.m_draw.m_instanceCount);
    });
    table.set(Id::Dispatch, [](PD3D11Context* context, PRenderCommand& command) {
        const PDispatchPayload& dispatch = command.m_dispatch;
        if (dispatch.m_compute.m_binding.m_pass)
            context->dispatch(dispatch.m_x, dispatch.m_y, dispatch.m_z);
    });
    table.set(Id::DispatchIndirect, [](PD3D11Context* context, PRenderCommand& command) {
        const PDispatchIndirectPayload& dispatch = command.m_dispatchIndirect;
        if (dispatch.m_compute.m_binding.m_pass && dispatch.m_arguments)
            context->dispatchIndirect(*dispatch.m_arguments);
    });
    table.set(Id::SetViewport, [](PD3D11Context* context, PRenderCommand& command) {
        const PRectPayload& rect = command.m_rect;
        context->setViewport(signedWord(rect.m_x), signedWord(rect.m_y), signedWord(rect.m_width),
                             signedWord(rect.m_height));
    });
    table.set(Id::SetScissorRect, [](PD3D11Context* context, PRenderCommand& command) {
        const PRectPayload& rect = command.m_rect;
        context->setScissorRect(signedWord(rect.m_x), signedWord(rect.m_y), signedWord(rect.m_width),
                                signedWord(rect.m_height));
    });
    table.set(Id::SetClearColor, [](PD3D11Context* context, PRenderCommand& command) {
        const PColorPayload& color = command.m_color;
        context->setClearColour(color.m_red, color.m_green, color.m_blue, color.m_alpha);
    });
    table.set(Id::SetClearColorPacked, [](PD3D11Context* context, PRenderCommand& command) {
        context->setClearColourPacked(command.m_value.m_value);
    });
    table.set(Id::SetClearColorPacked64, [](PD3D11Context* context, PRenderCommand& command) {
        context->setClearColourBytes(uint64_t{command.m_color64.m_high} << 32 | command.m_color64.m_low);
    });
    table.set(Id::SetClearDepth,
              [](PD3D11Context* context, PRenderCommand& command) { context->setClearDepth(command.m_scalar.m_value); });
    table.set(Id::SetClearStencil,
              [](PD3D11Context* context, PRenderCommand& command) { context->setClearStencil(command.m_value.m_value); });
    table.set(Id::SetRenderTarget, [](PD3D11Context* context, PRenderCommand& command) {
        context->setColorTarget(command.m_target.m_binding, command.m_target.m_slot);
    });
    table.set(Id::SetDepthRenderTarget, [](PD3D11Context* context, PRenderCommand& command) {
        context->setDepthTarget(command.m_target.m_binding);
    });
    table.set(Id::ReadBackBuffer, [](PD3D11Context* context, PRenderCommand& command) {
        context->readBackBuffer(static_cast<uint8_t*>(command.m_readBack.m_destination));
    });
    table.set(Id::StretchBlit, [](PD3D11Context* context, PRenderCommand& command) {
        // The other mode has no meaning on this back end.
        const PBlitPayload& blit = command.m_blit;
        if (blit.m_mode == 0)
            context->stretchBlit(*blit.m_destination, *blit.m_source, blit.m_flag != 0);
    });
    table.set(Id::ClearStructuredBuffer, [](PD3D11Context* context, PRenderCommand& command) {
        const PStructuredBufferPayload& clear = command.m_structuredBuffer;
        if (clear.m_buffer)
            context->clearStructuredBuffer(*clear.m_buffer, clear.m_value, clear.m_entry);
    });
    table.set(Id::SetStructuredBufferCounter, [](PD3D11Context* context, PRenderCommand& command) {
        const PStructuredBufferPayload& counter = command.m_structuredBuffer;
        if (counter.m_buffer)
            context->setStructuredBufferCounter(*counter.m_buffer, counter.m_value, counter.m_entry);
    });
    table.set(Id::CopyStructureCount, [](PD3D11Context* context, PRenderCommand& command) {
        const PCopyStructureCountPayload& copy = command.m_copyStructureCount;
        if (copy.m_destination && copy.m_source)
            context->copyStructureCount(*copy.m_destination, *copy.m_source);
    });
    table.set(Id::CommitStructuredBuffer, [](PD3D11Context* context, PRenderCommand& command) {
        const PStructuredBufferPayload& upload = command.m_structuredBuffer;
        if (upload.m_buffer)
            context->uploadStructuredBuffer(*upload.m_buffer, upload.m_entry);
    });
    table.set(Id::BeginScene, [](PD3D11Context* context, PRenderCommand& command) {
        context->bindRenderTargets(command.m_clearFlags.m_flags);
    });
    table.set(Id::Clear,
              [](PD3D11Context* context, PRenderCommand& command) { context->clear(command.m_clearFlags.m_flags); });
    table.set(Id::EndScene, [](PD3D11Context* context, PRenderCommand&) { context->resolveRenderTargets(); });
    table.set(Id::Present, [](PD3D11Context* context, PRenderCommand&) { context->present(); });
    table.set(Id::SetBlendFunction, [](PD3D11Context* context, PRenderCommand& command) {
        const PBlendFunctionPayload& blend = command.m_blendFunction;
        context->setBlendFunc(blend.m_enable, blend.m_source, blend.m_destination);
    });
    table.set(Id::SetBlendFunctionSeparate, [](PD3D11Context* context, PRenderCommand& command) {
        const PBlendFunctionPayload& blend = command.m_blendFunction;
        context->setBlendFuncSeparate(blend.m_enable, blend.m_source, blend.m_destination, blend.m_alphaSource,
                                      blend.m_alphaDestination);
    });
    table.set(Id::SetBlendOperation, [](PD3D11Context* context, PRenderCommand& command) {
        context->setBlendOp(command.m_blendOperation.m_color, command.m_blendOperation.m_alpha);
    });
    table.set(Id::SetDepthTest, [](PD3D11Context* context, PRenderCommand& command) {
        context->setDepthTest(command.m_enableFunction.m_enable, command.m_enableFunction.m_function);
    });
    table.set(Id::SetDepthWrite, [](PD3D11Context* context, PRenderCommand& command) {
        context->setDepthWrite(command.m_enableFunction.m_enable);
    });
    table.set(Id::SetCullMode,
              [](PD3D11Context* context, PRenderCommand& command) { context->setCullMode(command.m_value.m_value); });
    table.set(Id::SetFillMode,
              [](PD3D11Context* context, PRenderCommand& command) { context->setFillMode(command.m_value.m_value); });
    table.set(Id::SetColorWriteMask, [](PD3D11Context* context, PRenderCommand& command) {
        const PColorWriteMaskPayload& mask = command.m_colorWriteMask;
        context->setColourWriteMask(mask.m_red, mask.m_green, mask.m_blue, mask.m_alpha);
    });
    table.set(Id::SetStencil, [](PD3D11Context* context, PRenderCommand& command) {
        context->setStencil(command.m_stencil.m_enable, command.m_stencil.m_front, command.m_stencil.m_back);
    });
    table.set(Id::SetDebugMarker, [](PD3D11Context* context, PRenderCommand& command) {
        context->setDebugMarker(command.m_marker.m_text);
    });
    table.set(Id::PushDebugMarker, [](PD3D11Context* context, PRenderCommand& command) {
        context->pushDebugMarker(command.m_marker.m_text);
    });
    table.set(Id::PopDebugMarker, [](PD3D11Context* context, PRenderCommand&) { context->popDebugMarker(); });
    return table;
}

} // namespace

const PRenderCommandTable& getD3D11CommandTable()
{
    static const PRenderCommandTable table = buildTable();
    return table;
}

} // namespace Plinth::PRendering
