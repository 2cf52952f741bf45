#pragma once
// The one process-wide Direct3D 11 state, an aggregate of parts: the device with its swap chain and
// main targets, the target bindings and clears, the dynamic rings, debug drawing and the render
// state the state commands edit, with the binding cache they all bind through. Every thread holds
// PD3D11ContextLock while it touches the device or the immediate context. The object is built on
// first use and creates no Direct3D object until `initialize`.
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"
#include "engine/core/maths/PMatrix.h"
#include "engine/d3d11/PD3D11BindingCache.h"
#include "engine/d3d11/PD3D11DebugDraw.h"
#include "engine/d3d11/PD3D11Display.h"
#include "engine/d3d11/PD3D11DynamicRings.h"
#include "engine/d3d11/PD3D11RenderState.h"
#include "engine/d3d11/PD3D11TargetBinding.h"
#include "engine/rendering/materials/PSceneWideContext.h"
#include "engine/rendering/renderer/PRenderContext.h"
#include "engine/rendering/resources/PRenderTarget.h"

struct ID3D11Resource;
struct ID3D11ShaderResourceView;

namespace Plinth::PGeometry {
class PDataBlockD3D11;
class PIndexDataBlockD3D11;
}

namespace Plinth::PRendering {

class PStructuredBufferD3D11;
class PIndirectArgsBufferD3D11;

// What the application asks of the device.
struct PDeviceParameters {
    void* m_window = nullptr;
    uint32_t m_sampleCount = 1;
    uint8_t m_fullscreen = 0;
    uint8_t m_vsync = 0;
    uint32_t m_anisotropy = 16;
    uint32_t m_width = 1280;
    uint32_t m_height = 720;
};

// The application's message pump, kept for waits of the back end on the main thread; a null
// callback removes it.
struct PD3D11WaitPump {
    void (*m_callback)(void* data) = nullptr;
    void* m_data = nullptr;
};
void setD3D11WaitPump(void (*callback)(void* data), void* data);
const PD3D11WaitPump& getD3D11WaitPump();

// One draw as the context issues it: from the first vertex (0 for indexed draws, which start at the
// bound index buffer's offset) the vertex or index count, and the instances (0 when not instanced).
struct PD3D11DrawCall {
    bool m_indexed = false;
    uint32_t m_firstVertex = 0;
    uint32_t m_count = 0;
    uint32_t m_instanceCount = 0;
};

// A callback told of each call of its kind just before the context issues it, on the render thread
// with the context lock held; a null callback removes it.
template <class Call>
struct PD3D11Observer {
    void (*m_callback)(const Call& call, void* data) = nullptr;
    void* m_data = nullptr;

    void set(void (*callback)(const Call& call, void* data), void* data)
    {
        m_callback = callback;
        m_data = callback ? data : nullptr;
    }
    void tell(const Call& call) const
    {
        if (m_callback)
            m_callback(call, m_data);
    }
};

// Told of every draw when the immediate context holds the draw's whole state (a frame recording
// reads it there).
using PD3D11DrawObserver = PD3D11Observer<PD3D11DrawCall>;
void setD3D11DrawObserver(void (*callback)(const PD3D11DrawCall& call, void* data), void* data);
const PD3D11DrawObserver& getD3D11DrawObserver();
// Tells the draw observer of a draw issued now (the context's draws and the binding's drawn clears).
void tellD3D11DrawObserver(const PD3D11DrawCall& call);

// What the context does to targets between draws, which a frame recording replays beside them: a
// clear of one bound colour or depth view, the resolve of a multisampled texture, mip generation
// from a shader view, and a whole-texture copy. Only the kind's own fields are set.
struct PD3D11TargetOperation {
    enum class Kind : uint8_t { ClearColour, ClearDepthStencil, Resolve, GenerateMips, Copy };
    Kind m_kind = Kind::ClearColour;
    ID3D11RenderTargetView* m_colourView = nullptr;
    ID3D11DepthStencilView* m_depthView = nullptr;
    ID3D11ShaderResourceView* m_shaderView = nullptr;
    ID3D11Resource* m_destination = nullptr;
    ID3D11Resource* m_source = nullptr;
    float m_colour[4] = {};
    uint32_t m_depthFlags = 0;
    float m_depth = 1.0f;
    uint8_t m_stencil = 0;
    uint32_t m_format = 0;
};

using PD3D11TargetObserver = PD3D11Observer<PD3D11TargetOperation>;
void setD3D11TargetObserver(void (*callback)(const PD3D11TargetOperation& operation, void* data), void* data);
void tellD3D11TargetObserver(const PD3D11TargetOperation& operation);

class PD3D11Context final : public PSceneWideDeviceState, public PRenderContext {
public:
    PD3D11Context();
    PD3D11Context(const PD3D11Context&) = delete;
    PD3D11Context& operator=(const PD3D11Context&) = delete;

    // PE_NULL_POINTER without parameters; otherwise sets the clear colour and the anisotropy and
    // creates the device.
    PResult initialize(const PDeviceParameters* parameters);
    // The application's entries: store the dynamic rings' sizes (all four words, or one vertex and
    // one index size placed by the rings' first-pair mode), initialise, and mark the context
    // initialised on success.
    PResult initialize(const PDeviceParameters* parameters, const uint32_t (&ringBytes)[4]);
    PResult initialize(const PDeviceParameters* parameters, uint32_t vertexBytes, uint32_t indexBytes);
    bool isInitialised() const { return m_initialised; }
    // Releases the device of an initialised context and marks it no longer initialised; nothing
    // otherwise.
    void releaseInitialised();

    // The device and its swap chain, then every part's device objects. A refused device shows its
    // box and answers PE_UNKNOWN_ERROR; objects made before a later failure stay for
    // `releaseDevice`.
    PResult createDevice(uint32_t width, uint32_t height, uint32_t sampleCount, uint8_t vsync, void* window);
    // Releases the renderer's scene-wide set, then every device object, the device last; each
    // pointer released is left null.
    void releaseDevice();
    // Puts the immediate context's state back to its defaults and clears the records of what is
    // bound, which then describe it again. The back end sets only what differs from its records, so
    // whoever binds state on the immediate context behind it (under the context lock) calls this
    // before the back end draws again.
    void resetBindings();

    bool present() { return m_display.present(); }
    // PE_NOT_INITIALISED without a swap chain. A failed buffer resize keeps the old buffers, size
    // and views bound.
    PResult resize(uint32_t width, uint32_t height);
    PResult setFullscreen(bool fullscreen) { return m_display.setFullscreen(fullscreen); }
    void setVSync(uint8_t vsync) { m_display.setVSync(vsync); }
    PResult getBackBufferSize(uint32_t& width, uint32_t& height, uint32_t& rowBytes) const
    {
        return m_display.getBackBufferSize(width, height, rowBytes);
    }
    PResult readBackBuffer(uint8_t* buffer) { return m_display.readBackBuffer(buffer); }

    // Copies the source binding's image into the destination's (a null target is the back buffer):
    // a resource copy when both are alike and no draw is forced, else the source drawn as a quad
    // over the current viewport. PE_INVALID_ARGUMENT for a side that is not a usable 2D target, a
    // draw without a destination view or source target; PE_UNKNOWN_ERROR without back buffer.
    PResult stretchBlit(const PRenderTargetBinding& destination, const PRenderTargetBinding& source, bool forceDraw);
    // Not on this back end: PE_UNSUPPORTED.
    PResult blitToTarget(const PRenderTargetBinding& source, uint32_t value, uint32_t flag);
    // Names for graphics debuggers; none is attached on this back end. PE_NULL_POINTER for a null
    // name, PE_OUT_OF_MEMORY when it cannot be converted.
    PResult setDebugMarker(const char* name);
    PResult pushDebugMarker(const char* name);
    PResult popDebugMarker();

    // Render commands, run on the render thread with the context lock held.

    // False for a primitive type that cannot be drawn; nothing to do for a count of 0.
    bool draw(uint32_t primitiveType, uint32_t firstVertex, uint32_t vertexCount) override;
    bool drawInstanced(uint32_t primitiveType, uint32_t firstVertex, uint32_t vertexCount,
                       uint32_t instanceCount) override;
    // From the block's buffer entry (none bound when it has no buffer), 32-bit or 16-bit indices by
    // the block's type.
    bool drawIndexed(uint32_t primitiveType, uint32_t indexCount, const PGeometry::PIndexDataBlockD3D11& indices,
                     uint32_t entry) override;
    bool drawIndexedInstanced(uint32_t primitiveType, uint32_t indexCount,
                              const PGeometry::PIndexDataBlockD3D11& indices, uint32_t entry,
                              uint32_t instanceCount) override;
    PResult dispatch(uint32_t x, uint32_t y, uint32_t z);
    // Finishes the buffer's pending argument update first, so the dispatch reads what was last
    // written; PE_INVALID_ARGUMENT when the buffer has no argument buffer.
    PResult dispatchIndirect(PIndirectArgsBufferD3D11& arguments);
    // Structured-buffer commands on one entry: PE_INVALID_ARGUMENT without an immediate context, for
    // an entry past the buffer's, or one without the objects the command uses.
    // Every component of the entry's unordered view set to the value.
    PResult clearStructuredBuffer(PStructuredBufferD3D11& buffer, uint32_t value, uint32_t entry);
    // The hidden or append counter of the entry's unordered view set to `count`.
    PResult setStructuredBufferCounter(PStructuredBufferD3D11& buffer, uint32_t count, uint32_t entry);
    // The counter of the source's entry in use, and the rest of the 16-byte argument buffer, into the
    // first four words of the destination's; also PE_INVALID_ARGUMENT unless the source has a
    // counter and the destination is clearable with at least 4 elements of 4 bytes.
    PResult copyStructureCount(PStructuredBufferD3D11& destination, PStructuredBufferD3D11& source);
    // The entry's processor copy into its buffer; PE_UNKNOWN_ERROR, nothing copied, when the buffer
    // cannot be mapped.
    PResult uploadStructuredBuffer(PStructuredBufferD3D11& buffer, uint32_t entry);

    PResult selectRingSlot(uint32_t slot) override { return m_rings.selectSlot(getImmediateContext(), slot); }
    PResult uploadRingSlot(uint32_t slot) override { return m_rings.uploadSlot(getImmediateContext(), slot); }
    // Flushes the immediate context. Wine without its command-stream thread (as the game runs) gives
    // each thread a GL context of its own, and what one has not flushed stays out of the targets
    // another reads.
    void submitQueuedWork() override;
    PResult placeDataBlocks(uint32_t ring, PGeometry::PDataBlockD3D11* const* blocks, uint32_t count,
                            PGeometry::PIndexDataBlockD3D11* indices) override
    {
        return m_rings.place(getImmediateContext(), ring, blocks, count, indices);
    }
    void sendPlacedBytes(const void* data, uint32_t bytes) override { m_rings.sendPlacedBytes(data, bytes); }
    PResult drawDebugLines(uint32_t primitiveType, const float (*first)[4], const float (*second)[4],
                           const uint32_t* indices, uint32_t count, const PMatrix4* transform,
                           const float (&colour)[4]) override
    {
        return m_debugDraw.drawElements(primitiveType, first, second, indices, count, transform, colour);
    }
    PResult drawDebugPoints(uint32_t primitiveType, const float (*positions)[4], const uint32_t* indices,
                            uint32_t count, const PMatrix4* transform, const float (&colour)[4])
    {
        return m_debugDraw.drawElements(primitiveType, positions, nullptr, indices, count, transform, colour);
    }

    ID3D11Device* getDevice() const override { return m_display.getDevice(); }
    ID3D11DeviceContext* getImmediateContext() const override { return m_display.getImmediateContext(); }
    uint32_t getFeatureLevel() const override { return m_display.getFeatureLevel(); }
    uint32_t getMaxAnisotropy() const override { return m_display.getMaxAnisotropy(); }
    uint32_t getSupportedSampleCount(uint32_t dxgiFormat, uint32_t requested) const override
    {
        return m_display.getSupportedSampleCount(dxgiFormat, requested);
    }
    uint32_t getBackBufferWidth() const override { return m_display.getBackBufferSurface().m_width; }
    uint32_t getBackBufferHeight() const override { return m_display.getBackBufferSurface().m_height; }
    bool isWireframe() const override { return m_renderState.isWireframe(); }
    const PSceneWideDeviceState& getSceneWideState() const override { return *this; }
    void setLowResDepthTexture(PTexture2D* texture) override { m_lowResDepthTexture = texture; }
    IDXGISwapChain* getSwapChain() const { return m_display.getSwapChain(); }

    // The parts.
    PD3D11Display& getDisplay() { return m_display; }
    const PD3D11Display& getDisplay() const { return m_display; }
    PD3D11TargetBinding& getTargets() { return m_targets; }
    const PD3D11TargetBinding& getTargets() const { return m_targets; }
    PD3D11DynamicRings& getRings() { return m_rings; }
    const PD3D11DynamicRings& getRings() const { return m_rings; }
    PD3D11DebugDraw& getDebugDraw() { return m_debugDraw; }
    PD3D11RenderState& getRenderState() { return m_renderState; }
    const PD3D11RenderState& getRenderState() const { return m_renderState; }
    PD3D11BindingCache& getBindingCache() { return m_bindingCache; }
    const PD3D11BindingCache& getBindingCache() const { return m_bindingCache; }

private:
    // Sets the topology and the block's entry as the index buffer; false for a primitive type that
    // cannot be drawn.
    bool bindIndices(uint32_t primitiveType, const PGeometry::PIndexDataBlockD3D11& indices, uint32_t entry);
    bool m_initialised = false;
    PD3D11Display m_display;
    PD3D11BindingCache m_bindingCache;
    PD3D11RenderState m_renderState;
    PD3D11TargetBinding m_targets{*this};
    PD3D11DynamicRings m_rings;
    PD3D11DebugDraw m_debugDraw{*this};
};

// The process-wide context, built on first use, and installed as the render device while it lives.
PD3D11Context& getD3D11Context();

// This back end's context behind the interface it hands the render thread and its records.
inline PD3D11Context& asD3D11Context(PRenderContext* context) { return static_cast<PD3D11Context&>(*context); }

} // namespace Plinth::PRendering
