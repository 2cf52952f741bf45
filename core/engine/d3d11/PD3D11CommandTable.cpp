#include "engine/d3d11/PD3D11CommandTable.h"

#include "engine/d3d11/PD3D11Context.h"

namespace Plinth::PRendering {
namespace {

int32_t signedWord(uint32_t value) { return static_cast<int32_t>(value); }

PRenderCommandTable buildTable()
{
    using Id = PRenderCommandId;
    PRenderCommandTable table;
    table.m_context = &getD3D11Context();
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
    table.set(Id::Clear,
              [](PD3D11Context* context, PRenderCommand& command) { context->clear(command.m_clearFlags.m_flags); });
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
    return table;
}

} // namespace

const PRenderCommandTable& getD3D11CommandTable()
{
    static const PRenderCommandTable table = buildTable();
    return table;
}

} // namespace Plinth::PRendering
