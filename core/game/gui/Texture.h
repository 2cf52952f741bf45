#pragma once
// A CEGUI texture over one engine 2D texture: one the GUI makes itself (targets), or a texture
// asset found by name (imagesets' images are never decoded here). It makes and keeps the UI
// material that draws it with each GUI shader.
#include <CEGUI/Texture.h>

#include <vector>

#include "engine/core/memory/PMemory.h"

namespace Plinth::PRendering {
class PEffectVariant;
class PMaterial;
class PTexture2D;
} // namespace Plinth::PRendering

namespace Vornak::Gui {

class Renderer;

class Texture : public CEGUI::Texture, public Plinth::PMemoryBase {
public:
    // Engine textures made here are at least 16 x 16.
    static constexpr uint32_t kSmallestSide = 16;

    // Empty: an engine texture of 16 x 16 of its own, reporting size 0 x 0.
    Texture(Renderer& owner, const CEGUI::String& name);
    // An engine texture of its own of that size, without mip chain.
    Texture(Renderer& owner, const CEGUI::String& name, const CEGUI::Sizef& size);
    // The texture asset of that file name (loadFromFile, which may throw).
    Texture(Renderer& owner, const CEGUI::String& name, const CEGUI::String& filename,
            const CEGUI::String& resourceGroup);
    // Wraps a texture it does not own, reporting its size.
    Texture(Renderer& owner, const CEGUI::String& name, Plinth::PRendering::PTexture2D& engineTexture);
    ~Texture() override;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    const CEGUI::String& getName() const override { return mName; }
    const CEGUI::Sizef& getSize() const override { return mSize; }
    const CEGUI::Sizef& getOriginalDataSize() const override { return mOriginalDataSize; }
    const CEGUI::Vector2f& getTexelScaling() const override { return mTexelScaling; }
    // The texture asset published under the file name replaces a texture it does not own;
    // CEGUI::InvalidRequestException "Gui::Texture::loadFromFile: <name> does not exist" when there
    // is none (or the asset is no 2D texture).
    void loadFromFile(const CEGUI::String& filename, const CEGUI::String& resourceGroup) override;
    // Image data never reaches the GUI: these do nothing.
    void loadFromMemory(const void* buffer, const CEGUI::Sizef& size, PixelFormat format) override;
    void blitFromMemory(const void* sourceData, const CEGUI::Rectf& area) override;
    void blitToMemory(void* targetData) override;
    bool isPixelFormatSupported(PixelFormat format) const override;

    // The material drawing this texture with the shader, made on first request; null (logged) for
    // a null shader or when it cannot be made.
    Plinth::PRendering::PMaterial* getMaterial(Plinth::PRendering::PEffectVariant* shader);

    Plinth::PRendering::PTexture2D* getEngineTexture() const { return mEngineTexture; }
    size_t getMaterialCount() const { return mMaterials.size(); }
    // Size and texel scaling from the engine texture's dimensions (after a resize).
    void takeEngineTextureSize();

private:
    void createEngineTexture(const CEGUI::Sizef& size);
    void releaseMaterials();

    Renderer& mOwner;
    CEGUI::String mName;
    CEGUI::Sizef mSize{0.0f, 0.0f};
    CEGUI::Sizef mOriginalDataSize{0.0f, 0.0f};
    CEGUI::Vector2f mTexelScaling{0.0f, 0.0f};
    Plinth::PRendering::PTexture2D* mEngineTexture = nullptr;
    std::vector<Plinth::PRendering::PMaterial*> mMaterials;
    bool mOwnsEngineTexture = false;
};

} // namespace Vornak::Gui
