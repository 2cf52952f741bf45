#pragma once
// The one process-wide Direct3D 11 state: device, immediate context, swap chain, the main back-buffer
// and depth targets, the bookkeeping of bound targets, clear values and the cached viewport. Every
// thread holds PD3D11ContextLock while it touches the device or the immediate context. The object is
// built on first use and creates no Direct3D object until `initialize`.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/diagnostics/PResult.h"
#include "engine/core/maths/PMatrix.h"
#include "engine/d3d11/PD3D11BindingCache.h"
#include "engine/d3d11/PD3D11DebugDraw.h"
#include "engine/d3d11/PD3D11DrawClear.h"
#include "engine/rendering/PRenderCommand.h"
#include "engine/rendering/PRenderContext.h"
#include "engine/rendering/PRenderTarget.h"
#include "engine/rendering/PRenderTargetState.h"
#include "engine/rendering/PSamplerState.h"
#include "engine/rendering/PSceneWideContext.h"
#include "engine/rendering/PTexture.h"

namespace Plinth::PGeometry {
class PDataBlockD3D11;
class PIndexDataBlockD3D11;
}

struct ID3D11Buffer;
struct ID3D11DepthStencilView;
struct ID3D11Device;
struct ID3D11DeviceContext;
struct ID3D11RenderTargetView;
struct ID3D11ShaderResourceView;
struct ID3D11UnorderedAccessView;
struct IDXGISwapChain;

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

// One display mode of an output, as the platform lists them (format, scan-line order and scaling
// by the platform's numbers).
struct PDisplayMode {
    uint32_t m_width;
    uint32_t m_height;
    uint32_t m_refreshNumerator;
    uint32_t m_refreshDenominator;
    uint32_t m_format;
    uint32_t m_scanlineOrdering;
    uint32_t m_scaling;
};

// Reports the first adapter and lists its first output's modes; the adapter used is always 0.
// Answers PE_OK, with nothing listed when the platform has no adapter.
PResult enumerateDisplayModes(uint32_t& adapterIndex, std::vector<PDisplayMode>& modes);

// Refresh rate as numerator and denominator.
struct PRefreshRate {
    uint32_t m_numerator = 60;
    uint32_t m_denominator = 1;
};

// Width, height and format name of a main surface.
struct PSurfaceInfo {
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    const char* m_format = nullptr;
};

// Answers of the platform that tests replace to reach what this machine never does: a device
// refused (by an adapter below the required feature level, or a broken driver) and sample counts
// the driver lacks. Zero fields leave the platform's own answer. (The device-failure box goes
// through the process's one message-box seam.)
struct PD3D11Seams {
    // Device creation is refused without asking the platform, which reported this feature level.
    uint32_t m_refusedFeatureLevel = 0;
    // Every sample count up to this one reports one quality level, every higher count none.
    uint32_t m_maxSampleCount = 0;
};
PD3D11Seams& getD3D11Seams();

// The application's message pump, kept for waits of the back end on the main thread; a null
// callback removes it.
struct PD3D11WaitPump {
    void (*m_callback)(void* data) = nullptr;
    void* m_data = nullptr;
};
void setD3D11WaitPump(void (*callback)(void* data), void* data);
const PD3D11WaitPump& getD3D11WaitPump();

class PD3D11Context final : public PSceneWideDeviceState, public PRenderContext {
public:
    static constexpr uint32_t kFeatureLevel11_0 = 0xb000;
    static constexpr uint32_t kFeatureLevel9_1 = 0x9100;
    static constexpr uint32_t kMaxSampleCount = 16;
    static constexpr uint32_t kColourSlotCount = 8;

    PD3D11Context();
    PD3D11Context(const PD3D11Context&) = delete;
    PD3D11Context& operator=(const PD3D11Context&) = delete;

    // PE_NULL_POINTER without parameters; otherwise sets the clear colour and the anisotropy and
    // creates the device.
    PResult initialize(const PDeviceParameters* parameters);
    // The application's entries: store the dynamic rings' sizes (all four words, or one vertex and
    // one index size placed by the first mode byte), initialise, and mark the context initialised
    // on success.
    PResult initialize(const PDeviceParameters* parameters, const uint32_t (&ringBytes)[4]);
    PResult initialize(const PDeviceParameters* parameters, uint32_t vertexBytes, uint32_t indexBytes);

    // Device, immediate context and swap chain for the window. A refused device shows its box and
    // answers PE_UNKNOWN_ERROR; objects made before a later failure stay for `releaseDevice`.
    PResult createDevice(uint32_t width, uint32_t height, uint32_t sampleCount, uint8_t vsync, void* window);
    // Releases the renderer's scene-wide set, then every device object, the device last; each
    // pointer released is left null.
    void releaseDevice();
    // Puts the immediate context's state back to its defaults and clears the records of what is
    // bound, which then describe it again. The back end sets only what differs from its records, so
    // whoever binds state on the immediate context behind it (under the context lock) calls this
    // before the back end draws again.
    void resetBindings();

    // False without a swap chain or when presenting fails.
    bool present();
    // PE_NOT_INITIALISED without a swap chain. A failed buffer resize keeps the old buffers, size
    // and views bound.
    PResult resize(uint32_t width, uint32_t height);
    // PE_NOT_INITIALISED without a swap chain, PE_UNKNOWN_ERROR when the switch fails.
    PResult setFullscreen(bool fullscreen);
    void setVSync(uint8_t vsync) { m_vsync = vsync; }
    // The swap chain's size and the row bytes of a 24-bit copy.
    PResult getBackBufferSize(uint32_t& width, uint32_t& height, uint32_t& rowBytes) const;
    uint32_t getMaxAnisotropy() const override { return m_maxAnisotropy; }
    // The back buffer as rows of red, green and blue bytes, bottom row first; PE_NULL_POINTER
    // without a buffer, PE_NOT_INITIALISED without a swap chain, PE_UNKNOWN_ERROR when a Direct3D
    // step fails (the buffer is then untouched).
    PResult readBackBuffer(uint8_t* buffer);
    // The largest power of two not above the request (rounded up to one) that the format supports
    // with at least one quality level, down to 1; 0 for a request of 0 or when none is supported.
    uint32_t getSupportedSampleCount(uint32_t dxgiFormat, uint32_t requested) const override;

    // Copies the source binding's image into the destination's (a null target is the back buffer):
    // a resource copy when both are alike and no draw is forced, else the source drawn as a quad
    // over the current viewport. PE_INVALID_ARGUMENT for a side that is not a usable 2D target, a
    // draw without a destination view or source target; PE_UNKNOWN_ERROR without back buffer.
    PResult stretchBlit(const PRenderTargetBinding& destination, const PRenderTargetBinding& source, bool forceDraw);
    // The texture's entry 0 drawn over the rectangle (0..1 across the viewport, v upwards) with
    // the current render state, no depth test, in white, through the sampler (the context's default
    // one for null). PE_UNKNOWN_ERROR when the vertices cannot be written.
    PResult drawTexturedQuad(const PTexture2DD3D11& texture, float uMin, float vMin, float uMax, float vMax,
                             PSamplerState* sampler);
    // The cube map's six faces drawn as the quad would be, in a grid of three columns and two rows:
    // -X, +Z, +X along the top and -Z, +Y, -Y along the bottom, each face upright as the cube map
    // stores it.
    PResult drawCubeMapCross(const PTextureCubeMapD3D11& cubeMap, float uMin, float vMin, float uMax, float vMax,
                             PSamplerState* sampler);
    // Not on this back end: PE_UNSUPPORTED.
    PResult blitToTarget(const PRenderTargetBinding& source, uint32_t value, uint32_t flag);
    // Names for graphics debuggers; none is attached on this back end. PE_NULL_POINTER for a null
    // name, PE_OUT_OF_MEMORY when it cannot be converted.
    PResult setDebugMarker(const char* name);
    PResult pushDebugMarker(const char* name);
    PResult popDebugMarker();

    // The sizes of the dynamic rings: the larger of each pair.
    uint32_t getRingVertexBytes() const;
    uint32_t getRingIndexBytes() const;

    // The sample count device creation uses: 0 becomes 1, above 16 becomes 16.
    static uint32_t clampSampleCount(uint32_t requested);
    // The refresh rate of the last mode of the desktop's size; 60/1 when none has it.
    static PRefreshRate findRefreshRate(std::span<const PDisplayMode> modes, uint32_t desktopWidth,
                                        uint32_t desktopHeight);

    // Render commands, run on the render thread with the context lock held. Engine rows count from
    // the bottom of the target; viewports and scissor rectangles are flipped against the height of
    // the target bound.

    // Binds the targets requested (the back buffer and the main depth buffer when none is), covers
    // them with the viewport (the cached one on the back buffer) and clears with the flags. False,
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

    // Render-state commands edit the scratch pass state, which debug drawing and blits draw with.
    PResult setBlendOp(uint32_t colourOp, uint32_t alphaOp);
    PResult setBlendFunc(uint8_t enable, uint32_t source, uint32_t destination);
    PResult setBlendFuncSeparate(uint8_t enable, uint32_t source, uint32_t destination, uint32_t sourceAlpha,
                                 uint32_t destinationAlpha);
    PResult setColourWriteMask(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);
    // 0 none, 1 front, 2 back; front faces are clockwise whatever the mode.
    PResult setCullMode(uint32_t mode);
    // 1 wireframe, for every pass; anything else solid.
    PResult setFillMode(uint32_t mode);
    PResult setDepthTest(uint8_t enable, uint32_t function);
    PResult setDepthWrite(uint8_t write);
    // The front face's masks serve both faces; the references are not the description's.
    PResult setStencil(uint8_t enable, const PStencilFace& front, const PStencilFace& back);

    // Requests for the next bind: PE_INVALID_ARGUMENT for a colour slot above 7; null empties.
    PResult setColourTargetBinding(const PRenderTargetBinding* binding, uint32_t slot);
    PResult setDepthTargetBinding(const PRenderTargetBinding* binding);
    // The render thread's side of the renderer's target setters: keeps the request and passes it on.
    void setColorTarget(const PRenderTargetBinding* binding, uint32_t slot);
    void setDepthTarget(const PRenderTargetBinding* binding);
    // Debug drawing and the dynamic rings, made with the device and released with it.
    PResult createDebugDrawResources();
    void releaseDebugDrawResources();
    PResult createCpuRing(ID3D11Device* device, uint32_t totalVertexBytes, uint32_t totalIndexBytes);
    PResult createGpuRing(ID3D11Device* device, uint32_t totalVertexBytes, uint32_t totalIndexBytes);
    void releaseRings();
    // Makes the slot current and empties both rings' pair of that slot; PE_OUT_OF_RANGE past 15.
    PResult selectRingSlot(uint32_t slot) override;
    // Copies what was written into the CPU ring's slot to its buffers; PE_UNKNOWN_ERROR when a
    // buffer cannot be mapped (the index buffer is then not uploaded), PE_NOT_INITIALISED without a
    // device.
    PResult uploadRingSlot(uint32_t slot) override;
    // Places one dynamic-mesh draw's blocks in the current slot of the CPU-written ring (kCpuRing)
    // or the GPU-written one (kGpuRing): each block with bytes takes the next stretch of the
    // slot's buffer, its size rounded up to 16, in the current entry. A placed entry holds a
    // reference of its own to the ring's buffer, so releasing the block never releases the ring's;
    // a transient block (kTransientMemoryType), never released, borrows it.
    // PE_OUT_OF_MEMORY when the draw does not fit what is left of the slot, PE_OUT_OF_RANGE for a
    // block without a current entry, PE_INVALID_ARGUMENT for another ring; nothing changes then.
    PResult placeDataBlocks(uint32_t ring, PGeometry::PDataBlockD3D11* const* blocks, uint32_t count,
                            PGeometry::PIndexDataBlockD3D11* indices) override;
    // Line or point elements in batches of 4096, with the scratch pass state, in the colour, through
    // the transform (identity for null); element k takes entry indices[k] when indices are given.
    // PE_INVALID_ARGUMENT for a primitive type that cannot be drawn; PE_UNKNOWN_ERROR when a batch's
    // buffer could not be written (that batch is left out).
    PResult drawDebugLines(uint32_t primitiveType, const float (*first)[4], const float (*second)[4],
                           const uint32_t* indices, uint32_t count, const PMatrix4* transform,
                           const float (&colour)[4]) override
    {
        return drawDebug(primitiveType, first, second, indices, count, transform, colour);
    }
    PResult drawDebugPoints(uint32_t primitiveType, const float (*positions)[4], const uint32_t* indices,
                            uint32_t count, const PMatrix4* transform, const float (&colour)[4])
    {
        return drawDebug(primitiveType, positions, nullptr, indices, count, transform, colour);
    }

    ID3D11Device* getDevice() const override { return m_device; }
    ID3D11DeviceContext* getImmediateContext() const override { return m_immediateContext; }
    uint32_t getFeatureLevel() const override { return m_featureLevel; }
    uint32_t getBackBufferWidth() const override { return m_backBufferSurface.m_width; }
    uint32_t getBackBufferHeight() const override { return m_backBufferSurface.m_height; }
    // The fill mode the render-state commands set.
    bool isWireframe() const override;
    const PSceneWideDeviceState& getSceneWideState() const override { return *this; }
    IDXGISwapChain* getSwapChain() const { return m_swapChain; }

    struct PModeFlags {
        // The one-pair initialise stores its sizes as the first pair instead of the second.
        uint8_t m_ringSizesInFirstPair = 0;
        uint8_t m_initialised = 0;
    };
    PModeFlags m_modeFlags;

    // The targets as the renderer last requested them.
    PRenderTargetState m_requestedTargets;

    // Two pairs of (vertex bytes, index bytes).
    uint32_t m_requestedRingBytes[4] = {0, 0, 1048576, 262144};

    ID3D11Device* m_device = nullptr;
    ID3D11DeviceContext* m_immediateContext = nullptr;
    IDXGISwapChain* m_swapChain = nullptr;
    // What the swap chain was made with; a resize updates the size.
    struct PSwapChainDescription {
        uint32_t m_width = 0;
        uint32_t m_height = 0;
        uint32_t m_format = 0;
        uint32_t m_bufferCount = 0;
        uint32_t m_sampleCount = 0;
    } m_swapChainDesc;
    uint32_t m_featureLevel = 0;

    PTexture2D m_backBufferTexture;
    PTexture2D m_depthTexture;
    PRenderTarget m_backBufferTarget;
    PRenderTarget m_depthTarget;
    PSurfaceInfo m_backBufferSurface;
    PSurfaceInfo m_depthSurface;

    PRenderTargetBinding m_colourTargets[kColourSlotCount];
    PRenderTargetBinding m_depthTargetBinding;
    ID3D11RenderTargetView* m_boundRenderTargetViews[kColourSlotCount] = {};
    ID3D11DepthStencilView* m_boundDepthStencilView = nullptr;
    ID3D11UnorderedAccessView* m_boundPixelUnorderedViews[kColourSlotCount] = {};
    uint32_t m_boundRenderTargetCount = 0;
    uint32_t m_boundPixelUnorderedViewCount = 0;

    uint32_t m_ringSlot = 0;
    PD3D11CpuRing m_cpuRing;
    PD3D11GpuRing m_gpuRing;
    PD3D11DebugDrawResources m_debugDraw;
    // The render state the render-state commands edit.
    PShaderPassStateD3D11 m_scratchPassState;
    ID3D11Buffer* m_indirectArgsBuffer = nullptr;

    uint32_t m_maxAnisotropy = 16;
    float m_clearColour[4] = {};
    float m_clearDepth = 1.0f;
    uint32_t m_clearStencil = 0;

    PSamplerState m_defaultSamplerState;
    uint8_t m_vsync = 0;
    float m_refreshRate = 60.0f;
    int32_t m_viewport[4] = {};
    uint32_t m_targetWidth = 0;
    uint32_t m_targetHeight = 0;

    PD3D11DrawClear m_drawClear;
    PD3D11BindingCache m_bindingCache;

private:
    // Vertices of clip x and y, then a texture coordinate, drawn as a triangle list in white with
    // the texture through the sampler (the default one for null) over the current render state,
    // without depth test. At most one debug batch of vertices.
    PResult drawTextured(ID3D11ShaderResourceView* view, PDebugTextureClass textureClass, PSamplerState* sampler,
                         const float (*vertices)[5], uint32_t count);
    PResult drawDebug(uint32_t primitiveType, const float (*positions)[4], const float (*second)[4],
                      const uint32_t* indices, uint32_t count, const PMatrix4* transform, const float (&colour)[4]);
    void drawDebugBatch(ID3D11Buffer* buffer, uint32_t topology, uint32_t count);
    void showDeviceFailure(uint32_t obtainedFeatureLevel) const;
    // Sets the topology and the block's entry as the index buffer; false for a primitive type that
    // cannot be drawn.
    bool bindIndices(uint32_t primitiveType, const PGeometry::PIndexDataBlockD3D11& indices, uint32_t entry);
    // Sets the viewport on the device, flipped against the target height, without caching it.
    void setDeviceViewport(int32_t x, int32_t y, int32_t width, int32_t height);
    // The back-buffer texture over the swap chain's buffer 0 and the depth texture of that size,
    // with their targets' views; `withoutBuffer` when the swap chain gives no buffer.
    PResult wrapMainTargets(uint32_t width, uint32_t height, PResult withoutBuffer);
    // Releases the views of both main targets, and with them their textures' objects.
    PResult releaseMainTargetViews();
    void bindMainTargets();
    // The main surfaces' sizes after creation or a resize.
    void setMainSurfaces(uint32_t width, uint32_t height);
};

// The process-wide context, built on first use, and installed as the render device while it lives.
PD3D11Context& getD3D11Context();

// This back end's context behind the interface it hands the render thread and its records.
inline PD3D11Context& asD3D11Context(PRenderContext* context) { return static_cast<PD3D11Context&>(*context); }

} // namespace Plinth::PRendering
