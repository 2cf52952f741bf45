#pragma once
// A render target draws into one texture. Constructing it attaches it to the texture (which then
// links back to it unless another target of its own kind holds the link), destroying it detaches
// it, and a texture destroyed first detaches its target. A binding names a target for one of the
// renderer's render-target slots.
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"
#include "engine/core/reflection/PBase.h"
#include "engine/rendering/resources/PTexture.h"

struct ID3D11DepthStencilView;
struct ID3D11RenderTargetView;

namespace Plinth {
class PCluster;
}

namespace Plinth::PRendering {

class PRenderTargetBase : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PRenderTargetBase);

    // Bit of m_renderTargetFlags: keep a multisampled texture and resolve it into the texture.
    static constexpr int32_t kResolveMultisampled = 0x1;
    // Bit of m_renderTargetFlags: the viewport is inverted for this target, so full-screen passes
    // into it draw their "Inverted" variant.
    static constexpr int32_t kInvertViewport = 0x2;

    ~PRenderTargetBase();
    PRenderTargetBase(const PRenderTargetBase&) = delete;
    PRenderTargetBase& operator=(const PRenderTargetBase&) = delete;

    // When the texture links to this target: clears its render-target flag and link, forgets the
    // texture and answers the link setter's result; otherwise PE_OK and nothing changes.
    PResult detachFromTexture();

    PTextureCommonBase* getTexture() const { return m_texture; }
    PTextureKind getKind() const { return m_kind; }
    // The texture's width and height, a cube map's edge for both; PE_NOT_INITIALISED, writing
    // nothing, without a texture.
    PResult getSize(uint32_t& width, uint32_t& height) const;

    static void reflectRegister();

    uint8_t m_msaaType = 0;
    int32_t m_renderTargetFlags = kResolveMultisampled;

protected:
    // Every target is made as the platform's layer, which owns its views.
    explicit PRenderTargetBase(PTexture2DBase& texture);
    explicit PRenderTargetBase(PTexture3DBase& texture);
    explicit PRenderTargetBase(PTextureCubeMapBase& texture);

private:
    PRenderTargetBase(PTextureCommonBase& texture, PTextureKind kind);

    PTextureCommonBase* m_texture;
    PTextureKind m_kind;
};

// The Direct3D 11 layer: the views the target draws through, made on demand over entry 0 of its
// texture. Destroying the target releases its views.
class PRenderTargetD3D11 : public PRenderTargetBase {
public:
    PLINTH_REFLECTED_CLASS(PRenderTargetD3D11);

    explicit PRenderTargetD3D11(PTexture2D& texture) : PRenderTargetBase(texture) {}
    explicit PRenderTargetD3D11(PTexture3D& texture) : PRenderTargetBase(texture) {}
    explicit PRenderTargetD3D11(PTextureCubeMap& texture) : PRenderTargetBase(texture) {}
    ~PRenderTargetD3D11();

    // The views the texture's kind and format call for, creating the texture first when needed.
    // PE_INSUFFICIENT_INFORMATION for the "UNKNOWN" format; PE_UNKNOWN_ERROR when Direct3D refuses,
    // and for a depth format on a 3D texture.
    PResult createViews();
    PResult ensureViews();
    bool hasViews() const { return m_colourView || m_depthView; }
    // Releases every view; a 2D target also releases its texture's objects, so that both are
    // rebuilt at the next use.
    PResult releaseViews();

    // Over the whole target (all slices or faces).
    ID3D11RenderTargetView* m_colourView = nullptr;
    ID3D11DepthStencilView* m_depthView = nullptr;
    // One per face of a cube target.
    PSharray<ID3D11RenderTargetView*> m_faceColourViews;
    PSharray<ID3D11DepthStencilView*> m_faceDepthViews;
    // One per depth slice of a 3D target: a binding of a 3D target draws into its surface's slice.
    PSharray<ID3D11RenderTargetView*> m_sliceColourViews;
};

class PRenderTarget : public PRenderTargetD3D11 {
public:
    PLINTH_REFLECTED_CLASS(PRenderTarget);

    explicit PRenderTarget(PTexture2D& texture) : PRenderTargetD3D11(texture) {}
    explicit PRenderTarget(PTexture3D& texture) : PRenderTargetD3D11(texture) {}
    explicit PRenderTarget(PTextureCubeMap& texture) : PRenderTargetD3D11(texture) {}

    // The class builds its objects for the fallback 2D texture; null without one.
    static PRenderTarget* reflectConstruct(void* place);

    // resizeWithSamples keeping the multisample setting.
    PResult resize(uint32_t width, uint32_t height) { return resizeWithSamples(width, height, m_msaaType); }
    // PE_NULL_POINTER unless the target draws into a 2D texture. A new multisample setting is
    // stored and drops the views; a texture of that size already is left alone; otherwise its
    // device objects are released and it takes the size in its format with no mip levels.
    PResult resizeWithSamples(uint32_t width, uint32_t height, uint8_t samples);
};

// One render target for one render-target slot; the renderer's setter copies the first three words.
struct PRenderTargetBinding {
    PRenderTargetBinding() = default;
    PRenderTargetBinding(PRenderTarget* target, uint32_t surface) : m_target(target), m_surface(surface) {}
    PRenderTargetBinding(PRenderTarget* target, uint32_t second, uint32_t surface)
        : m_target(target), m_second(second), m_surface(surface)
    {
    }

    PRenderTarget* m_target = nullptr;
    uint32_t m_second = 0;
    // The face or slice drawn into.
    uint32_t m_surface = 0;
    uint32_t m_fourth = 0;
};

// A square "DEPTH24" texture of that size with memory type 0 and no mip levels, and a render target
// over it, both made in the cluster; null, leaving nothing behind, when either cannot be made.
PRenderTarget* createSquareDepthRenderTarget(PCluster& cluster, uint32_t size);

// A 2D texture of exactly that size, format and memory type with no mip levels, made in the cluster;
// null when the cluster cannot make it, or when it cannot take the size (it then stays in the
// cluster and `error` receives the reason). `error`, when given, is PE_OK otherwise.
PTexture2D* createTexture2D(PCluster& cluster, uint32_t width, uint32_t height, const PTextureFormatBase* format,
                            uint8_t memoryType, PResult* error = nullptr);
// As createTexture2D, with a render target over the texture whose multisample setting is
// `multisample`. A texture that cannot take the size is deleted with its target; a target that
// cannot be allocated deletes its texture again, with `error` PE_OK: nothing stays behind.
PRenderTarget* createRenderTarget(PCluster& cluster, uint32_t width, uint32_t height, const PTextureFormatBase* format,
                                  uint8_t memoryType, uint8_t multisample, PResult* error = nullptr);

} // namespace Plinth::PRendering
