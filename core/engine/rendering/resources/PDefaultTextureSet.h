#pragma once
// The process-wide textures and sampler state that the renderer draws with where a texture or
// sampler parameter has no object. Built on first use, destroyed at exit in reverse member order;
// the renderer's start creates their platform data.
#include "engine/rendering/resources/PSamplerState.h"
#include "engine/rendering/resources/PTexture.h"

namespace Plinth::PRendering {

struct PDefaultTextureSet {
    PTexture2D m_texture2D;
    PTexture3D m_texture3D;
    PTextureCubeMap m_textureCubeMap;
    PSamplerState m_samplerState;
};

PDefaultTextureSet& getDefaultTextureSet();

// Gives the set's members still without device objects theirs: a 4 x 4 texture, a 4 x 4 x 4 texture
// and a cube map of 4 x 4 faces, all of the checkerboard, and a point-sampling sampler. Without a
// device nothing is made. The first failure is answered; the others are still tried. The caller
// holds the context lock.
PResult createPlaceholderTextures();
// Releases the set's device objects; the caller holds the context lock.
void releasePlaceholderTextures();

} // namespace Plinth::PRendering
