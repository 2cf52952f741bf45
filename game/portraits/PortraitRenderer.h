#pragma once
// The drawing half of the portrait service: the two atlas targets the image sets show, the
// portrait's own colour and depth targets of one tile's size, the key light with its shadow map and
// the camera. A portrait is the character's depth drawn into the key light's shadow map, then the
// character's meshes (and the backdrop's) drawn into the portrait targets through the pose's framing
// under the key light and the ambient term, then copied into its tile of the atlas by the copy quad.
// The key light is the renderer's only light for that draw: the shared light list holds it just for
// the draw and is empty after it, so it never outlives what it points to.
#include <array>
#include <cstdint>
#include <span>

#include "engine/core/diagnostics/PResult.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/rendering/instances/PLight.h"
#include "engine/rendering/instances/PShadowCaster_local.h"
#include "engine/rendering/renderer/PViewRecord.h"
#include "engine/rendering/resources/PSamplerState.h"
#include "engine/scene/PCamera.h"
#include "engine/scene/render/PSceneRenderTargets.h"

namespace Plinth::PRendering {
class PMeshInstance;
class PRenderer;
class PTexture2D;
} // namespace Plinth::PRendering

namespace Vornak::dov {

struct PortraitCameraRow;

class PortraitRenderer {
public:
    using MeshList = std::span<Plinth::PRendering::PMeshInstance* const>;

    static constexpr uint32_t kAtlasCount = 2;
    // The colour the atlas is cleared to before a team's portraits: white with zero alpha.
    static constexpr std::array<float, 4> kAtlasClear = {1.0f, 1.0f, 1.0f, 0.0f};
    // The key light's shadow map: one square of this side, its depth between these distances
    // from the light, which reach past the character and his drum.
    static constexpr uint32_t kShadowMapSide = 1024;
    static constexpr float kShadowNear = 10.0f;
    static constexpr float kShadowFar = 30.0f;

    // The key light as the portraits are lit, placed from high to the right in front, and the
    // camera with its default field of view; no targets yet.
    PortraitRenderer();
    ~PortraitRenderer();
    PortraitRenderer(const PortraitRenderer&) = delete;
    PortraitRenderer& operator=(const PortraitRenderer&) = delete;

    // Run once at start-up: the two 2048 x 2048 atlases, each cleared to transparent black, the
    // 366 x 512 portrait targets and the shadow map. The first failure's code; what was made stays.
    Plinth::PResult createRenderTargets(Plinth::PRendering::PRenderer& renderer);
    bool hasTargets() const { return mHasTargets; }
    Plinth::PRendering::PTexture2D& getAtlasTexture(uint32_t atlas) { return mAtlases[atlas].getTexture(); }
    Plinth::PRendering::PRenderTarget& getAtlasTarget(uint32_t atlas) { return mAtlases[atlas].getTarget(); }
    Plinth::PRendering::PRenderTarget& getPortraitTarget() { return mColour.getTarget(); }
    // The quad that copies a portrait into its tile, its material reading the portrait target
    // (a material without "CopyFromBuffer" is refused with PE_NOT_FOUND). Without one the
    // portrait is blitted into the tile.
    Plinth::PResult setCopyQuad(Plinth::PRendering::PMeshInstance* quad);

    // The whole atlas to kAtlasClear, colour only.
    Plinth::PResult clearAtlas(Plinth::PRendering::PRenderer& renderer, uint32_t atlas);
    // The character's depth into the key light's shadow map, then the character through the row's
    // framing into the portrait targets (opaque: the character, then the backdrop; transparent:
    // the backdrop), then copied into the atlas' tile. The
    // renderer's camera is set back afterwards, and the commands are handed to the render thread,
    // so the meshes drawn may be released before the frame ends.
    Plinth::PResult renderMugshot(Plinth::PRendering::PRenderer& renderer, uint32_t atlas, uint32_t tile,
                                  const PortraitCameraRow& row, MeshList character, MeshList backdrop);

    const Plinth::PRendering::PLight& getKeyLight() const { return mKeyLight; }
    const Plinth::PRendering::PShadowCaster& getShadowCaster() const { return mShadowCaster; }
    const Plinth::PCameraPerspective& getCamera() const { return mCamera; }
    // The key light's view of the last portrait's shadow map.
    const Plinth::PRendering::PViewRecord& getShadowView() const { return mShadowView; }
    // The ambient colour the portraits are lit with: the mean of the studio's ambient samples.
    static std::array<float, 3> ambientColour();
    // Places the camera for the row: projection for the tile's aspect, then at the row's framing
    // of our player (portraitEye) looking along its direction, Z up; its view record filled for
    // rendering.
    void placeCamera(const PortraitCameraRow& row);

private:
    Plinth::PResult drawShadowMap(Plinth::PRendering::PRenderer& renderer, MeshList character);
    Plinth::PResult drawPortrait(Plinth::PRendering::PRenderer& renderer, MeshList character, MeshList backdrop);
    Plinth::PResult copyIntoTile(Plinth::PRendering::PRenderer& renderer, uint32_t atlas, uint32_t tile);

    std::array<Plinth::PSceneRenderBuffer, kAtlasCount> mAtlases;
    Plinth::PSceneRenderBuffer mColour;
    Plinth::PSceneRenderBuffer mDepth;
    bool mHasTargets = false;
    Plinth::PWorldMatrix mLightMatrix;
    Plinth::PRendering::PLight mKeyLight;
    Plinth::PRendering::PShadowCaster mShadowCaster;
    Plinth::PSceneRenderBuffer mShadowMap;
    // The renderer keeps the address of the camera it draws the shadow map with until the next.
    Plinth::PRendering::PViewRecord mShadowView;
    Plinth::PRendering::PMeshInstance* mCopyQuad = nullptr;
    Plinth::PRendering::PSamplerState mCopySampler;
    Plinth::PWorldMatrix mCameraMatrix;
    Plinth::PCameraPerspective mCamera;
};

} // namespace Vornak::dov
