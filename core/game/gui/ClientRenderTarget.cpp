/*
 * Lends one renderer texture to a client for as long as the target lives: attached on
 * construction, resized with the render size, and released before it is destroyed. Activation is
 * the moment the client draws, while the draw calls CEGUI makes on the target do nothing.
 */
#include "game/gui/ClientRenderTarget.h"

#include "game/gui/ClientRender.h"
#include "game/gui/RenderTarget.h"
#include "game/gui/Renderer.h"
#include "game/gui/Texture.h"
#include "game/gui/TextureTarget.h"

namespace Vornak::Gui {

ClientRenderTarget::ClientRenderTarget(Renderer& owner, ClientRender& client)
    : mOwner(owner), mTexture(&owner.createUniqueTexture()), mClient(client)
{
    if (mTexture->getEngineTexture())
        mClient.attachTexture(*mTexture->getEngineTexture());
}

ClientRenderTarget::~ClientRenderTarget()
{
    mClient.releaseTexture();
    mOwner.destroyTexture(*mTexture);
}

void ClientRenderTarget::setArea(const CEGUI::Rectf& area)
{
    changeTargetArea(*this, mArea, area);
}

void ClientRenderTarget::activate()
{
    mClient.render(mOwner.getEngineRenderer());
}

void ClientRenderTarget::unprojectPoint(const CEGUI::GeometryBuffer&, const CEGUI::Vector2f& pointIn,
                                        CEGUI::Vector2f& pointOut) const
{
    // No projection is applied here, so the point passes through unchanged.
    pointOut = pointIn;
}

CEGUI::Texture& ClientRenderTarget::getTexture() const
{
    return *mTexture;
}

void ClientRenderTarget::declareRenderSize(const CEGUI::Sizef& size)
{
    resizeTargetTexture(mOwner, *mTexture, mArea, size);
    // Comes after the texture's resize, and the conversion drops fractions: 100.7 becomes 100.
    mClient.resize(uint32_t(size.d_width), uint32_t(size.d_height));
}

} // namespace Vornak::Gui
