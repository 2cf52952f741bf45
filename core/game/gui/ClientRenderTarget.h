#pragma once
// The target of a window whose contents a client renderer draws: CEGUI's imagery for the window
// is the client's texture, and activating the target has the client draw.
#include <CEGUI/Rect.h>
#include <CEGUI/TextureTarget.h>

#include "engine/core/memory/PMemory.h"

namespace Vornak::Gui {

class ClientRender;
class Renderer;
class Texture;

class ClientRenderTarget : public CEGUI::TextureTarget, public Plinth::PMemoryBase {
public:
    // A new empty texture of the renderer, handed to the client at once.
    ClientRenderTarget(Renderer& owner, ClientRender& client);
    // The client lets go of the texture before it goes.
    ~ClientRenderTarget() override;
    ClientRenderTarget(const ClientRenderTarget&) = delete;
    ClientRenderTarget& operator=(const ClientRenderTarget&) = delete;

    void draw(const CEGUI::GeometryBuffer&) override {}
    void draw(const CEGUI::RenderQueue&) override {}
    void setArea(const CEGUI::Rectf& area) override;
    const CEGUI::Rectf& getArea() const override { return mArea; }
    bool isImageryCache() const override { return false; }
    void activate() override;
    void deactivate() override {}
    void unprojectPoint(const CEGUI::GeometryBuffer& buffer, const CEGUI::Vector2f& pointIn,
                        CEGUI::Vector2f& pointOut) const override;
    void clear() override {}
    CEGUI::Texture& getTexture() const override;
    // Always resizes the texture, then tells the client the whole-pixel size.
    void declareRenderSize(const CEGUI::Sizef& size) override;
    bool isRenderingInverted() const override { return true; }

private:
    Renderer& mOwner;
    Texture* mTexture;
    CEGUI::Rectf mArea{0.0f, 0.0f, 0.0f, 0.0f};
    ClientRender& mClient;
};

} // namespace Vornak::Gui
