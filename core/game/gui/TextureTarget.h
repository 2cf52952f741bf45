#pragma once
// A GUI target that draws into a texture: CEGUI's cached window imagery, or a layout drawn into an
// engine texture for game code. Activation clears the texture; with the flip flag, rows are drawn
// upside down and the renderer knows it (its scissor rows follow).
#include <CEGUI/Rect.h>
#include <CEGUI/TextureTarget.h>

#include <memory>

#include "engine/core/memory/PMemory.h"
#include "engine/rendering/renderer/PViewRecord.h"
#include "engine/rendering/resources/PRenderTarget.h"

namespace Plinth::PRendering {
class PTexture2D;
}

namespace Vornak::Gui {

class Renderer;
class Texture;

// Resizes a target's engine texture to the truncated size (keeping format and mip count) once the
// render thread is done with it; the texture and the stored area follow the engine texture.
void resizeTargetTexture(Renderer& owner, Texture& texture, CEGUI::Rectf& area, const CEGUI::Sizef& size);

class TextureTarget : public CEGUI::TextureTarget, public Plinth::PMemoryBase {
public:
    // Over a new empty texture of the renderer.
    explicit TextureTarget(Renderer& owner);
    // Over the renderer's texture wrapping the engine texture.
    TextureTarget(Renderer& owner, Plinth::PRendering::PTexture2D& engineTexture);
    ~TextureTarget() override;
    TextureTarget(const TextureTarget&) = delete;
    TextureTarget& operator=(const TextureTarget&) = delete;

    void draw(const CEGUI::GeometryBuffer& buffer) override;
    void draw(const CEGUI::RenderQueue& queue) override;
    void setArea(const CEGUI::Rectf& area) override;
    const CEGUI::Rectf& getArea() const override { return mArea; }
    bool isImageryCache() const override { return true; }
    void activate() override;
    void deactivate() override;
    void unprojectPoint(const CEGUI::GeometryBuffer& buffer, const CEGUI::Vector2f& pointIn,
                        CEGUI::Vector2f& pointOut) const override;
    void clear() override {}
    CEGUI::Texture& getTexture() const override;
    // Grows the texture when the area is narrower or lower than the size; never shrinks it.
    void declareRenderSize(const CEGUI::Sizef& size) override;
    // Rows land top first, as in any texture, unless the target flips them.
    bool isRenderingInverted() const override { return mFlipVertically; }

    void setFlipVertically(bool flip) { mFlipVertically = flip; }
    const Plinth::PRendering::PViewRecord& getCamera() const { return mCamera; }

private:
    void bindEngineTarget();

    Renderer& mOwner;
    Texture* mTexture;
    std::unique_ptr<Plinth::PRendering::PRenderTarget> mEngineTarget;
    Plinth::PRendering::PRenderTargetBinding mBinding;
    CEGUI::Rectf mArea{0.0f, 0.0f, 0.0f, 0.0f};
    Plinth::PRendering::PViewRecord mCamera;
    bool mFlipVertically = false;
};

} // namespace Vornak::Gui
