#pragma once
// The stadium screen's picture: one texture of the display's size that every layout of the
// jumbotron draws into, put on the level's named actor "Jumbotron" through the "TextureSampler"
// of its mesh's first material. The actor lists its screen's mesh instance; the texture follows
// the display's size, and the mesh's bounds say whether the current camera sees the screen.
// Main thread only.
#include <cstdint>
#include <vector>

#include "engine/core/containers/PSharray.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/world/PCluster.h"

namespace Plinth::PRendering {
class PMaterial;
class PMeshInstance;
class PSamplerState;
class PTexture2D;
} // namespace Plinth::PRendering
namespace Vornak::Gui {
class Layout;
}

namespace Vornak::dov {

class JumbotronScreen {
public:
    static constexpr const char* kActorName = "Jumbotron";
    static constexpr const char* kTextureParameter = "TextureSampler";
    static constexpr uint32_t kMostMipLevels = 8;

    JumbotronScreen() = default;
    virtual ~JumbotronScreen();
    JumbotronScreen(const JumbotronScreen&) = delete;
    JumbotronScreen& operator=(const JumbotronScreen&) = delete;

    // The texture at that size with every layout drawing into it, bound to the actor's mesh.
    // PE_OUT_OF_MEMORY when the texture cannot be made, a layout's refusal when one cannot draw
    // into it; PE_NOT_FOUND, silently, without the actor, its mesh or the parameter. Nothing is
    // left behind by a failure.
    virtual Plinth::PResult create(const Plinth::PSharray<Gui::Layout*>& layouts, uint32_t width, uint32_t height);
    // A size other than the texture's: its device data goes, it takes the size and every layout
    // draws into it again. Nothing for the same size or before create.
    virtual void resize(uint32_t width, uint32_t height);
    // Whether the current camera's view holds some of the mesh's bounds; true without a camera.
    virtual bool isInView() const;
    // Once queued draws have finished, every layout stops drawing into the texture, which goes;
    // the mesh's material reads what it read before.
    virtual void release();

    Plinth::PRendering::PTexture2D* getTexture() const { return mTexture; }
    Plinth::PRendering::PMeshInstance* getMeshInstance() const { return mMesh; }

    // The levels of a texture of that size, at most kMostMipLevels.
    static uint32_t mipLevelsFor(uint32_t width, uint32_t height);

private:
    Plinth::PResult attachLayouts();
    void detachLayouts();

    std::vector<Gui::Layout*> mLayouts;
    Plinth::PCluster mCluster;
    Plinth::PRendering::PTexture2D* mTexture = nullptr;
    Plinth::PRendering::PMeshInstance* mMesh = nullptr;
    // The material drawing the picture, and the texture and sampler it read before.
    Plinth::PRendering::PMaterial* mMaterial = nullptr;
    Plinth::PRendering::PTexture2D* mMaterialTexture = nullptr;
    Plinth::PRendering::PSamplerState* mMaterialSampler = nullptr;
};

} // namespace Vornak::dov
