#pragma once
// A texture atlas: one texture and the named rectangles packed into it, in normalised texture
// coordinates. A sub-texture's index in the atlas is its id; sprite animations pick their frames by
// it and scale sprites by the texture's size in texels. Copies own their names and their array.
#include "engine/core/containers/PArray.h"
#include "engine/core/containers/PString.h"
#include "engine/core/reflection/PBase.h"
#include "engine/core/reflection/PReflectedClass.h"

namespace Plinth::PRendering {
class PTexture2D;
}

namespace Plinth::PSprite {

class PSubTextureInfo : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PSubTextureInfo);
    static void reflectRegister();

    PString m_name;
    float m_uOrigin = 0.0f;
    float m_vOrigin = 0.0f;
    float m_textureSizeX = 1.0f;
    float m_textureSizeY = 1.0f;
};

class PTextureAtlasInfo : public PBase {
public:
    PLINTH_REFLECTED_CLASS(PTextureAtlasInfo);
    static void reflectRegister();

    // The sub-texture of that id, or null when the atlas has no such rectangle.
    const PSubTextureInfo* findSubTexture(uint32_t id) const
    {
        return id < m_subTextures.getCount() ? &m_subTextures[id] : nullptr;
    }

    PRendering::PTexture2D* m_texture = nullptr; // not owned
    PArray<PSubTextureInfo> m_subTextures;
};

} // namespace Plinth::PSprite
