/*
 * Records renderer state changes as commands instead of applying them at once. Fixed-size payloads
 * go through queueCommand with a pointer to the PRenderCommand member to fill, while marker texts
 * and target bindings call reserveCommand and write into the record and its data area themselves.
 * The viewport and scissor are also kept in m_viewport and m_scissor, which the getters read and
 * which target changes overwrite. Target and blit calls are refused while a scene is open.
 * setCamera queues nothing and only updates the renderer's own camera state.
 */
#include <cstring>
#include <new>

#include "engine/rendering/renderer/PD3D11PlatformHooks.h"
#include "engine/rendering/renderer/PRenderContext.h"
#include "engine/rendering/renderer/PRenderer.h"
#include "engine/rendering/renderer/PViewRecord.h"
#include "engine/rendering/resources/PStructuredBuffer.h"

namespace Plinth::PRendering {
namespace {

// m_flags bits of a structured buffer made for unordered access.
constexpr uint32_t kUnorderedAccessFlags = 0x2 | 0x4;

} // namespace

PResult PRendererBase::setViewport(uint32_t x, uint32_t y, uint32_t width, uint32_t height)
{
    return queueRect(PRenderCommandId::SetViewport, m_viewport, x, y, width, height);
}

void PRendererBase::getViewport(uint32_t& x, uint32_t& y, uint32_t& width, uint32_t& height) const
{
    readRect(m_viewport, x, y, width, height);
}

PResult PRendererBase::setScissorRect(uint32_t x, uint32_t y, uint32_t width, uint32_t height)
{
    return queueRect(PRenderCommandId::SetScissorRect, m_scissor, x, y, width, height);
}

void PRendererBase::getScissorRect(uint32_t& x, uint32_t& y, uint32_t& width, uint32_t& height) const
{
    readRect(m_scissor, x, y, width, height);
}

// Updates the recorded rectangle only once the command is queued, so after a failure the getters
// still report the previous values. The reference to an array of exactly four elements lets
// viewport and scissor share this code in the order x, y, width, height.
PResult PRendererBase::queueRect(PRenderCommandId id, uint32_t (&recorded)[4], uint32_t x, uint32_t y, uint32_t width,
                                 uint32_t height)
{
    const PResult result = queueCommand(id, &PRenderCommand::m_rect, {x, y, width, height});
    if (result == PE_OK) {
        recorded[0] = x;
        recorded[1] = y;
        recorded[2] = width;
        recorded[3] = height;
    }
    return result;
}

// Reads what was last recorded on the calling side, which says nothing about whether the queued
// command has run yet.
void PRendererBase::readRect(const uint32_t (&recorded)[4], uint32_t& x, uint32_t& y, uint32_t& width, uint32_t& height)
{
    x = recorded[0];
    y = recorded[1];
    width = recorded[2];
    height = recorded[3];
}

PResult PRendererBase::setClearColor(float red, float green, float blue, float alpha)
{
    return queueCommand(PRenderCommandId::SetClearColor, &PRenderCommand::m_color, {red, green, blue, alpha});
}

PResult PRendererBase::setClearColorPacked(uint32_t color)
{
    return queueCommand(PRenderCommandId::SetClearColorPacked, &PRenderCommand::m_value, {color});
}

PResult PRendererBase::setClearColorPacked64(uint64_t color)
{
    // The low half goes first: 0x1111222233334444 is stored as {0x33334444, 0x11112222}. Whoever
    // reads m_color64 has to join the words in the same order.
    return queueCommand(PRenderCommandId::SetClearColorPacked64, &PRenderCommand::m_color64,
                        {static_cast<uint32_t>(color), static_cast<uint32_t>(color >> 32)});
}

PResult PRendererBase::setClearDepth(float depth)
{
    return queueCommand(PRenderCommandId::SetClearDepth, &PRenderCommand::m_scalar, {depth});
}

PResult PRendererBase::setClearStencil(uint32_t stencil)
{
    return queueCommand(PRenderCommandId::SetClearStencil, &PRenderCommand::m_value, {stencil});
}

// Copies the text into storage that belongs to the command, so the caller may release its string
// as soon as this returns. A null text is recorded as an empty one.
PResult PRendererBase::queueMarker(PRenderCommandId id, const char* text)
{
    const char* marker = text ? text : "";
    // The terminator is counted, so "abc" needs 4 bytes and a text as long as m_inlineText itself
    // no longer fits inline.
    const size_t bytes = std::strlen(marker) + 1;
    // A text that does not fit in the record goes whole into the data area.
    const bool inRecord = bytes <= sizeof(PMarkerPayload::m_inlineText);
    PRenderCommand* command = nullptr;
    void* data = nullptr;
    // An inline text asks for 0 extra bytes, and data is then left unread below.
    if (PResult result = reserveCommand(id, inRecord ? 0 : bytes, &command, &data); result != PE_OK)
        return result;
    char* copy = inRecord ? command->m_marker.m_inlineText : static_cast<char*>(data);
    std::memcpy(copy, marker, bytes);
    // m_text points at the copy in both cases, so a reader needs no test for where the text lives.
    // With an inline text it points into the record itself, so moving the record bytewise would
    // leave m_text on the old location.
    command->m_marker.m_text = copy;
    return PE_OK;
}

PResult PRendererBase::setDebugMarker(const char* text) { return queueMarker(PRenderCommandId::SetDebugMarker, text); }

PResult PRendererBase::pushDebugMarker(const char* text) { return queueMarker(PRenderCommandId::PushDebugMarker, text); }

PResult PRendererBase::popDebugMarker() { return queueCommand(PRenderCommandId::PopDebugMarker); }

// Shares its payload with the separate variant; the two alpha words are set to 0 and the command
// id tells the two apart.
PResult PRendererBase::setBlendFunction(uint8_t enable, uint32_t source, uint32_t destination)
{
    return queueCommand(PRenderCommandId::SetBlendFunction, &PRenderCommand::m_blendFunction,
                        {enable, source, destination, 0, 0});
}

PResult PRendererBase::setBlendFunctionSeparate(uint8_t enable, uint32_t source, uint32_t destination,
                                                uint32_t alphaSource, uint32_t alphaDestination)
{
    return queueCommand(PRenderCommandId::SetBlendFunctionSeparate, &PRenderCommand::m_blendFunction,
                        {enable, source, destination, alphaSource, alphaDestination});
}

PResult PRendererBase::setBlendOperation(uint32_t color, uint32_t alpha)
{
    return queueCommand(PRenderCommandId::SetBlendOperation, &PRenderCommand::m_blendOperation, {color, alpha});
}

PResult PRendererBase::setDepthTest(uint8_t enable, uint32_t comparison)
{
    return queueCommand(PRenderCommandId::SetDepthTest, &PRenderCommand::m_enableFunction, {enable, comparison, 0.0f});
}

// Uses the same payload as setDepthTest, with the comparison and value words zeroed because this
// call has none to give.
PResult PRendererBase::setDepthWrite(uint8_t enable)
{
    return queueCommand(PRenderCommandId::SetDepthWrite, &PRenderCommand::m_enableFunction, {enable, 0, 0.0f});
}

PResult PRendererBase::setCullMode(uint32_t mode)
{
    return queueCommand(PRenderCommandId::SetCullMode, &PRenderCommand::m_value, {mode});
}

PResult PRendererBase::setFillMode(uint32_t mode)
{
    return queueCommand(PRenderCommandId::SetFillMode, &PRenderCommand::m_value, {mode});
}

PResult PRendererBase::setPolygonOffset(uint8_t enable, float factor, float units)
{
    return queueCommand(PRenderCommandId::SetPolygonOffset, &PRenderCommand::m_enableRange, {enable, factor, units});
}

PResult PRendererBase::setColorWriteMask(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
{
    return queueCommand(PRenderCommandId::SetColorWriteMask, &PRenderCommand::m_colorWriteMask,
                        {red, green, blue, alpha});
}

PResult PRendererBase::setStencil(uint8_t enable, const PStencilFace& front, const PStencilFace& back)
{
    return queueCommand(PRenderCommandId::SetStencil, &PRenderCommand::m_stencil, {enable, front, back});
}

PResult PRendererBase::setStateColor(float red, float green, float blue, float alpha)
{
    return queueCommand(PRenderCommandId::SetStateColor, &PRenderCommand::m_color, {red, green, blue, alpha});
}

PResult PRendererBase::setStateEnableFunctionValue(uint8_t enable, uint32_t function, float value)
{
    return queueCommand(PRenderCommandId::SetStateEnableFunctionValue, &PRenderCommand::m_enableFunction,
                        {enable, function, value});
}

// Same payload as setStateEnableFunctionValue with the value fixed at 0.0f, under its own command
// id.
PResult PRendererBase::setStateEnableFunction(uint8_t enable, uint32_t function)
{
    return queueCommand(PRenderCommandId::SetStateEnableFunction, &PRenderCommand::m_enableFunction,
                        {enable, function, 0.0f});
}

PResult PRendererBase::setStateScalarA(float value)
{
    return queueCommand(PRenderCommandId::SetStateScalarA, &PRenderCommand::m_scalar, {value});
}

PResult PRendererBase::setStateScalarB(float value)
{
    return queueCommand(PRenderCommandId::SetStateScalarB, &PRenderCommand::m_scalar, {value});
}

PResult PRendererBase::setStateValue(uint32_t value)
{
    return queueCommand(PRenderCommandId::SetStateValue, &PRenderCommand::m_value, {value});
}

PResult PRendererBase::setStateEnableRange(uint8_t enable, float first, float second)
{
    return queueCommand(PRenderCommandId::SetStateEnableRange, &PRenderCommand::m_enableRange, {enable, first, second});
}

// Queues a counter value for a buffer that has at least one unordered access bit. The record
// carries the buffer's address, so the buffer has to outlive the command.
PResult PRendererBase::setStructuredBufferCounter(PStructuredBuffer& buffer, uint32_t count)
{
    // Either bit is enough: flags of 0x4 pass, while 0x1 masks to 0 and returns before anything is
    // queued.
    if (!(buffer.m_flags & kUnorderedAccessFlags))
        return PE_ALREADY_SET;
    // The buffer index is read now, so the command keeps the copy that was current at this call
    // even if m_bufferIndex changes before it runs.
    return queueCommand(PRenderCommandId::SetStructuredBufferCounter, &PRenderCommand::m_structuredBuffer,
                        {&buffer, count, buffer.m_bufferIndex});
}

// Here the caller names the entry, m_bufferIndex is not consulted and the flags are not tested;
// the count word is 0.
PResult PRendererBase::commitStructuredBuffer(PStructuredBuffer& buffer, uint32_t entry)
{
    return queueCommand(PRenderCommandId::CommitStructuredBuffer, &PRenderCommand::m_structuredBuffer,
                        {&buffer, 0, entry});
}

// Keeps the camera's address, so the record has to stay alive for as long as m_camera is used. The
// scene-wide block is dropped as well, as it is on a target change.
void PRendererBase::setCamera(const PViewRecord& camera)
{
    m_camera = &camera;
    m_sceneWideBlock = nullptr;
    // A stored world matrix is taken as it is; otherwise the camera matrix is derived by inverting
    // the view matrix.
    if (camera.m_hasWorldMatrix)
        m_cameraMatrix = camera.m_worldMatrix.toMatrix4();
    else
        inverseAffineMatrix4(m_cameraMatrix, camera.m_viewMatrix.toMatrix4());
    // The view matrix comes from m_cameraMatrix in both cases, which keeps the two inverse to each
    // other even if the record's own matrices disagree. A camera moved by 5 along z without
    // rotation gives a view that moves by -5.
    inverseAffineMatrix4(m_viewMatrix, m_cameraMatrix);
}

// Resets both recorded rectangles to the whole back buffer without queueing a viewport or scissor
// command. With no context they stay unchanged.
void PRenderer::useBackBufferSize()
{
    if (!m_context)
        return;
    m_viewport[0] = m_viewport[1] = 0;
    m_viewport[2] = m_context->getBackBufferWidth();
    m_viewport[3] = m_context->getBackBufferHeight();
    std::memcpy(m_scissor, m_viewport, sizeof m_scissor);
}

// Sizes both recorded rectangles to the target. prepareRenderTarget has to succeed before the
// target is asked for its size, which getSize writes straight into the width and height elements.
PResult PRenderer::useTargetSize(const PRenderTarget& target)
{
    if (PResult result = prepareRenderTarget(); result != PE_OK)
        return result;
    if (PResult result = target.getSize(m_viewport[2], m_viewport[3]); result != PE_OK)
        return result;
    m_viewport[0] = m_viewport[1] = 0;
    std::memcpy(m_scissor, m_viewport, sizeof m_scissor);
    return PE_OK;
}

// Stores a copy of the binding in the command's data area, so the caller's binding may be a
// temporary. A null binding reserves no data, yet the slot is still recorded.
PResult PRenderer::queueTarget(PRenderCommandId id, const PRenderTargetBinding* binding, uint32_t slot)
{
    PRenderCommand* command = nullptr;
    void* data = nullptr;
    if (PResult result = reserveCommand(id, binding ? sizeof(PRenderTargetBinding) : 0, &command, &data);
        result != PE_OK)
        return result;
    if (binding)
        command->m_target.m_binding = new (data) PRenderTargetBinding(*binding);
    command->m_target.m_slot = slot;
    return PE_OK;
}

PResult PRenderer::setRenderTarget(const PRenderTargetBinding* binding, uint32_t slot)
{
    if (isSceneOpen())
        return PE_ALREADY_SET;
    // Checked before m_targets changes, so a slot equal to kColourSlotCount is refused with the
    // state untouched.
    if (slot >= PRenderTargetState::kColourSlotCount)
        return PE_OUT_OF_RANGE;
    // Has to come before the size choice below, which tests the slot mask as it stands after this
    // change.
    m_targets.setColourTarget(binding, slot);
    m_sceneWideBlock = nullptr;
    if (binding && binding->m_target) {
        if (PResult result = useTargetSize(*binding->m_target); result != PE_OK)
            return result;
    } else if (binding || (!m_targets.m_colourSlotMask && !m_targets.m_depthPresent)) {
        // Reached by a binding without a target, or by a null binding once no colour or depth
        // target is left. Clearing slot 0 while slot 1 is still bound skips this and keeps the
        // current rectangles.
        useBackBufferSize();
    }
    return queueTarget(PRenderCommandId::SetRenderTarget, binding, slot);
}

PResult PRenderer::setDepthRenderTarget(const PRenderTargetBinding* binding)
{
    if (isSceneOpen())
        return PE_ALREADY_SET;
    m_targets.setDepthTarget(binding);
    m_sceneWideBlock = nullptr;
    if (binding && binding->m_target) {
        if (PResult result = useTargetSize(*binding->m_target); result != PE_OK)
            return result;
    } else if (binding || !m_targets.m_colourSlotMask) {
        // For a null binding the colour mask alone decides, since the depth target has just been
        // given up: with a colour target bound, the rectangles stay as they are.
        useBackBufferSize();
    }
    return queueTarget(PRenderCommandId::SetDepthRenderTarget, binding, 0);
}

PResult PRenderer::stretchBlit(const PRenderTargetBinding& destination, const PRenderTargetBinding& source,
                               uint32_t flag)
{
    if (isSceneOpen())
        return PE_ALREADY_SET;
    PRenderCommand* command = nullptr;
    void* data = nullptr;
    if (PResult result = reserveCommand(PRenderCommandId::StretchBlit, 2 * sizeof(PRenderTargetBinding), &command,
                                        &data);
        result != PE_OK)
        return result;
    // One reservation holds both bindings, source first and destination second, the reverse of the
    // parameter order.
    auto* copies = static_cast<PRenderTargetBinding*>(data);
    command->m_blit.m_source = new (&copies[0]) PRenderTargetBinding(source);
    command->m_blit.m_destination = new (&copies[1]) PRenderTargetBinding(destination);
    command->m_blit.m_flag = flag;
    // Mode 0 marks a blit whose destination is a binding; blitToTarget queues the same command id
    // with mode 1 and a plain value instead.
    command->m_blit.m_mode = 0;
    return PE_OK;
}

PResult PRenderer::blitToTarget(uint32_t value, const PRenderTargetBinding& source, uint32_t flag)
{
    if (isSceneOpen())
        return PE_ALREADY_SET;
    PRenderCommand* command = nullptr;
    void* data = nullptr;
    if (PResult result = reserveCommand(PRenderCommandId::StretchBlit, sizeof(PRenderTargetBinding), &command, &data);
        result != PE_OK)
        return result;
    // Passes on just these three fields of the source, where stretchBlit copies the whole binding.
    command->m_blit.m_source = new (data) PRenderTargetBinding(source.m_target, source.m_second, source.m_surface);
    command->m_blit.m_value = value;
    command->m_blit.m_flag = flag;
    command->m_blit.m_mode = 1;
    return PE_OK;
}

} // namespace Plinth::PRendering
