#pragma once
// The context's target binding and clears: the targets as the renderer requests them, the views
// bound from them (the main targets when none is requested), the viewport and the size of what is
// bound, the clear values and the clears, by Direct3D's clear calls or by drawing.
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"
#include "engine/d3d11/PD3D11DrawClear.h"
#include "engine/rendering/resources/PRenderTarget.h"
#include "engine/rendering/resources/PRenderTargetState.h"

struct ID3D11Device;
struct ID3D11DepthStencilView;
struct ID3D11RenderTargetView;
struct ID3D11UnorderedAccessView;

namespace Plinth::PRendering {

class PD3D11Context;

class PD3D11TargetBinding {
public:
    static constexpr uint32_t kColourSlotCount = 8;

    // Binds on the context's immediate context, through its binding cache, falling back on its
    // main targets.
    explicit PD3D11TargetBinding(PD3D11Context& context) : m_context(context) {}
    PD3D11TargetBinding(const PD3D11TargetBinding&) = delete;
    PD3D11TargetBinding& operator=(const PD3D11TargetBinding&) = delete;

    PResult createDrawClear(ID3D11Device& device) { return m_drawClear.create(device); }
    void releaseDrawClear() { m_drawClear.release(); }
    // Forgets what is bound: the device's state was cleared.
    void forgetBound();
    // The size of the main targets after creation or a resize, as the size of what is bound.
    void setTargetSize(uint32_t width, uint32_t height);

    // Engine rows count from the bottom of the target; viewports and scissor rectangles are flipped
    // against the height of the target bound.

    // Binds the targets requested (the back buffer and the main depth buffer when none is; the back
    // buffer alone for a colour binding without a target), covers them with the viewport (the
    // cached one on the back buffer) and clears with the flags. False,
    // with the device's targets left as they were, when a target cannot be drawn into or the
    // targets differ in size or sample count.
    bool bindRenderTargets(uint32_t clearFlags);
    // Clears the bound targets (1 colour, 2 depth, 8 stencil): by drawing when the cached viewport
    // does not cover the whole target.
    bool clear(uint32_t clearFlags);
    // Draws a triangle over the viewport that writes the colour to `targetCount` targets and the
    // depth and stencil values; PE_UNKNOWN_ERROR when the constant buffer cannot be mapped, or the
    // result of remaking a stencil state.
    PResult drawClear(uint32_t flags, const float (&colour)[4], float depth, uint32_t stencil, uint32_t targetCount);
    // The end of the targets' use: multisampled textures are resolved and mip chains generated.
    // False at the first target that cannot be resolved.
    bool resolveRenderTargets();
    // Caches the viewport and sets it.
    void setViewport(int32_t x, int32_t y, int32_t width, int32_t height);
    void setScissorRect(int32_t x, int32_t y, int32_t width, int32_t height);

    // Clear values.
    void setClearColourPacked(uint32_t colour);
    void setClearColour(float red, float green, float blue, float alpha);
    // The low word as a packed colour.
    void setClearColourBytes(uint64_t colour);
    void setClearDepth(float depth);
    // The low byte.
    void setClearStencil(uint32_t stencil);

    // Requests for the next bind: PE_INVALID_ARGUMENT for a colour slot above 7; null empties.
    PResult setColourTargetBinding(const PRenderTargetBinding* binding, uint32_t slot);
    PResult setDepthTargetBinding(const PRenderTargetBinding* binding);
    // The render thread's side of the renderer's target setters: keeps the request and passes it on.
    void setColorTarget(const PRenderTargetBinding* binding, uint32_t slot);
    void setDepthTarget(const PRenderTargetBinding* binding);

    const PRenderTargetState& getRequestedTargets() const { return m_requestedTargets; }
    const PRenderTargetBinding& getColourTargetBinding(uint32_t slot) const { return m_colourTargets[slot]; }
    const PRenderTargetBinding& getDepthTargetBinding() const { return m_depthTargetBinding; }
    const float (&getClearColour() const)[4] { return m_clearColour; }
    float getClearDepth() const { return m_clearDepth; }
    uint32_t getClearStencil() const { return m_clearStencil; }
    const int32_t (&getViewport() const)[4] { return m_viewport; }
    uint32_t getTargetWidth() const { return m_targetWidth; }
    uint32_t getTargetHeight() const { return m_targetHeight; }
    const PD3D11DrawClear& getDrawClear() const { return m_drawClear; }

    // What is bound, and the pixel shader's unordered views bound after the colour targets, which
    // pass binding keeps in step.
    ID3D11RenderTargetView* const* getBoundRenderTargetViews() const { return m_boundRenderTargetViews; }
    ID3D11DepthStencilView* getBoundDepthStencilView() const { return m_boundDepthStencilView; }
    uint32_t getBoundRenderTargetCount() const { return m_boundRenderTargetCount; }
    ID3D11UnorderedAccessView* const* getBoundPixelUnorderedViews() const { return m_boundPixelUnorderedViews; }
    uint32_t getBoundPixelUnorderedViewCount() const { return m_boundPixelUnorderedViewCount; }
    void setBoundPixelUnorderedViews(ID3D11UnorderedAccessView* const (&views)[kColourSlotCount], uint32_t count);
    void setBoundPixelUnorderedViewCount(uint32_t count) { m_boundPixelUnorderedViewCount = count; }

private:
    // Sets the viewport on the device, flipped against the target height, without caching it.
    void setDeviceViewport(int32_t x, int32_t y, int32_t width, int32_t height);

    PD3D11Context& m_context;
    // The targets as the renderer last requested them.
    PRenderTargetState m_requestedTargets;
    PRenderTargetBinding m_colourTargets[kColourSlotCount];
    PRenderTargetBinding m_depthTargetBinding;
    ID3D11RenderTargetView* m_boundRenderTargetViews[kColourSlotCount] = {};
    ID3D11DepthStencilView* m_boundDepthStencilView = nullptr;
    ID3D11UnorderedAccessView* m_boundPixelUnorderedViews[kColourSlotCount] = {};
    uint32_t m_boundRenderTargetCount = 0;
    uint32_t m_boundPixelUnorderedViewCount = 0;

    float m_clearColour[4] = {};
    float m_clearDepth = 1.0f;
    uint32_t m_clearStencil = 0;
    int32_t m_viewport[4] = {};
    uint32_t m_targetWidth = 0;
    uint32_t m_targetHeight = 0;
    PD3D11DrawClear m_drawClear;
};

} // namespace Plinth::PRendering
