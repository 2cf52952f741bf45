#pragma once
// The process-wide textures and sampler state that the renderer draws with where a texture or
// sampler parameter has no object. Built on first use, destroyed at exit in reverse member order;
// the renderer's start creates their platform data.
#include "engine/rendering/PSamplerState.h"
#include "engine/rendering/PTexture.h"

namespace Plinth::PRendering {

struct PDefaultTextureSet {
    PTexture2D m_texture2D;
    PTexture3D m_texture3D;
    PTextureCubeMap m_textureCubeMap;
    PSamplerState m_samplerState;
};

PDefaultTextureSet& getDefaultTextureSet();

} // namespace Plinth::PRendering
