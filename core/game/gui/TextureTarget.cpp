/*
 * Lets CEGUI draw into an engine texture between an activate and its matching deactivate.
 * Activation binds the engine target and begins a scene that clears to transparent black, with a
 * camera built from the stored area; deactivation ends the scene and unbinds the target. A resize
 * first flushes the renderer, then brings the engine texture, the stored area and the reported
 * size into step.
 */
#include "game/gui/TextureTarget.h"

#include <CEGUI/GeometryBuffer.h>
#include <CEGUI/RenderQueue.h>

#include "engine/rendering/renderer/PRenderer.h"
#include "engine/rendering/resources/PTexture.h"
#include "game/gui/RenderTarget.h"
#include "game/gui/Renderer.h"
#include "game/gui/Texture.h"

namespace Vornak::Gui {

void resizeTargetTexture(Renderer& owner, Texture& texture, CEGUI::Rectf& area, const CEGUI::Sizef& size)
{
    Plinth::PRendering::PTexture2D* engineTexture = texture.getEngineTexture();
    if (!engineTexture)
        return;
    owner.flushRendering();
    if (engineTexture->isCreated())
        engineTexture->releasePlatformData();
    // The casts drop fractions: 300.7 x 200.2 becomes 300 x 200. The area is then read back from
    // the engine texture, so it holds the whole numbers.
    engineTexture->setDimensions(uint32_t(size.d_width), uint32_t(size.d_height), engineTexture->m_format,
                                 engineTexture->m_mipmapCount);
    area = CEGUI::Rectf(0.0f, 0.0f, float(engineTexture->m_width), float(engineTexture->m_height));
    texture.takeEngineTextureSize();
}

TextureTarget::TextureTarget(Renderer& owner) : mOwner(owner), mTexture(&owner.createUniqueTexture())
{
    bindEngineTarget();
}

TextureTarget::TextureTarget(Renderer& owner, Plinth::PRendering::PTexture2D& engineTexture)
    : mOwner(owner), mTexture(&owner.createTexture(engineTexture))
{
    bindEngineTarget();
}

void TextureTarget::bindEngineTarget()
{
    if (Plinth::PRendering::PTexture2D* engineTexture = mTexture->getEngineTexture()) {
        // The binding keeps a raw pointer to the target, so the two are set together. Without an
        // engine texture the target stays empty and activate binds null.
        mEngineTarget = std::make_unique<Plinth::PRendering::PRenderTarget>(*engineTexture);
        mBinding = Plinth::PRendering::PRenderTargetBinding(mEngineTarget.get(), 0, 0);
    }
}

TextureTarget::~TextureTarget()
{
    // Pending rendering may still use the target. The engine target was built on the texture, so
    // it goes before the texture does.
    mOwner.flushRendering();
    mEngineTarget.reset();
    mOwner.destroyTexture(*mTexture);
}

void TextureTarget::draw(const CEGUI::GeometryBuffer& buffer)
{
    buffer.draw();
}

void TextureTarget::draw(const CEGUI::RenderQueue& queue)
{
    queue.draw();
}

void TextureTarget::setArea(const CEGUI::Rectf& area)
{
    changeTargetArea(*this, mArea, area);
}

void TextureTarget::activate()
{
    Plinth::PRendering::PRenderer& renderer = mOwner.getEngineRenderer();
    renderer.setClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    renderer.setRenderTarget(mEngineTarget ? &mBinding : nullptr, 0);
    // Deactivate lowers this whatever the flag says, so a flip changed in between does not carry
    // over.
    if (mFlipVertically)
        mOwner.setTargetInverted(true);
    mCamera = makeGuiCamera(mArea, mFlipVertically);
    beginGuiScene(mOwner, mCamera, Plinth::PRendering::PRenderer::kClearColor);
}

void TextureTarget::deactivate()
{
    Plinth::PRendering::PRenderer& renderer = mOwner.getEngineRenderer();
    renderer.endScene();
    renderer.setRenderTarget(nullptr, 0);
    mOwner.setTargetInverted(false);
}

void TextureTarget::unprojectPoint(const CEGUI::GeometryBuffer&, const CEGUI::Vector2f& pointIn,
                                   CEGUI::Vector2f& pointOut) const
{
    pointOut = pointIn;
}

CEGUI::Texture& TextureTarget::getTexture() const
{
    return *mTexture;
}

void TextureTarget::declareRenderSize(const CEGUI::Sizef& size)
{
    if (mArea.getWidth() >= size.d_width && mArea.getHeight() >= size.d_height)
        return;
    resizeTargetTexture(mOwner, *mTexture, mArea, size);
}

} // namespace Vornak::Gui
