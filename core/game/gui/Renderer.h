#pragma once
// CEGUI's renderer over the engine's: geometry buffers, textures and targets that CEGUI asks for
// are made here, draw through the engine renderer, and keep every engine object they create in
// the renderer's own cluster. The renderer owns what it made until CEGUI destroys it.
#include <CEGUI/Renderer.h>
#include <CEGUI/Size.h>
#include <CEGUI/Vector.h>

#include <cstdint>
#include <vector>

#include "engine/core/memory/PMemory.h"
#include "engine/core/world/PCluster.h"
#include "engine/rendering/resources/PSamplerState.h"

namespace Plinth::PRendering {
class PEffectVariant;
class PRenderer;
class PTexture2D;
} // namespace Plinth::PRendering

namespace Vornak::Gui {

class GeometryBuffer;
class RenderTarget;
class Texture;
class TextureTarget;

class Renderer : public CEGUI::Renderer, public Plinth::PMemoryBase {
public:
    static constexpr float kDefaultWidth = 1280.0f;
    static constexpr float kDefaultHeight = 720.0f;
    static constexpr uint32_t kMaxTextureSize = 2048;

    explicit Renderer(Plinth::PRendering::PRenderer& engineRenderer);
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    CEGUI::RenderTarget& getDefaultRenderTarget() override;
    CEGUI::GeometryBuffer& createGeometryBuffer() override;
    // Destroy operations ignore what this renderer does not hold.
    void destroyGeometryBuffer(const CEGUI::GeometryBuffer& buffer) override;
    void destroyAllGeometryBuffers() override;
    CEGUI::TextureTarget* createTextureTarget() override;
    void destroyTextureTarget(CEGUI::TextureTarget* target) override;
    void destroyAllTextureTargets() override;
    // A name CEGUI already uses throws CEGUI::AlreadyExistsException, as CEGUI expects.
    CEGUI::Texture& createTexture(const CEGUI::String& name) override;
    CEGUI::Texture& createTexture(const CEGUI::String& name, const CEGUI::String& filename,
                                  const CEGUI::String& resourceGroup) override;
    CEGUI::Texture& createTexture(const CEGUI::String& name, const CEGUI::Sizef& size) override;
    void destroyTexture(CEGUI::Texture& texture) override;
    void destroyTexture(const CEGUI::String& name) override;
    void destroyAllTextures() override;
    // CEGUI::UnknownObjectException for an unknown name.
    CEGUI::Texture& getTexture(const CEGUI::String& name) const override;
    bool isTextureDefined(const CEGUI::String& name) const override;
    void beginRendering() override {}
    void endRendering() override {}
    void setDisplaySize(const CEGUI::Sizef& size) override;
    const CEGUI::Sizef& getDisplaySize() const override { return mDisplaySize; }
    const CEGUI::Vector2f& getDisplayDPI() const override { return mDisplayDpi; }
    CEGUI::uint getMaxTextureSize() const override { return kMaxTextureSize; }
    const CEGUI::String& getIdentifierString() const override;

    // Wraps an engine texture without owning it; the renderer names it.
    Texture& createTexture(Plinth::PRendering::PTexture2D& engineTexture);
    // A target that draws into the given engine texture.
    TextureTarget* createTextureTarget(Plinth::PRendering::PTexture2D& engineTexture);
    // A texture of its own, named by the renderer (the targets' textures).
    Texture& createUniqueTexture();

    Plinth::PCluster& getCluster() { return mCluster; }
    Plinth::PRendering::PRenderer& getEngineRenderer() const { return mEngineRenderer; }
    Plinth::PRendering::PSamplerState& getSamplerState() { return mSamplerState; }
    bool isTargetInverted() const { return mTargetInverted; }
    void setTargetInverted(bool inverted) { mTargetInverted = inverted; }
    // Hands the recorded commands to the render thread and waits for it: before an engine texture
    // that a recorded draw may use changes or goes.
    void flushRendering();
    // The effect variant published as "CEGUIWindow.fx": looked up until one is found (a missing or
    // repeated one is reported once), then kept for the renderer's life.
    Plinth::PRendering::PEffectVariant* getDefaultShader();

private:
    Texture& addTexture(Texture* texture);
    CEGUI::String makeUniqueName();

    CEGUI::Sizef mDisplaySize{kDefaultWidth, kDefaultHeight};
    CEGUI::Vector2f mDisplayDpi{96.0f, 96.0f};
    RenderTarget* mDefaultTarget = nullptr;
    std::vector<TextureTarget*> mTextureTargets;
    std::vector<GeometryBuffer*> mGeometryBuffers;
    std::vector<Texture*> mTextures;
    Plinth::PCluster mCluster;
    Plinth::PRendering::PRenderer& mEngineRenderer;
    Plinth::PRendering::PSamplerState mSamplerState;
    bool mTargetInverted = false;
    uint32_t mNextTextureNumber = 0;
    Plinth::PRendering::PEffectVariant* mDefaultShader = nullptr;
    bool mDefaultShaderReported = false;
};

// The running CEGUI system's renderer wraps the engine texture.
Texture& createGuiTexture(Plinth::PRendering::PTexture2D& engineTexture);

} // namespace Vornak::Gui
