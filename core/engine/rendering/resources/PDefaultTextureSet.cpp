#include "engine/rendering/resources/PDefaultTextureSet.h"

#include "engine/rendering/resources/PTexelUtilities.h"
#include "engine/rendering/resources/PTextureFormatBase.h"

namespace Plinth::PRendering {

namespace {

constexpr uint32_t kSide = 4;

// The checkerboard texture made from `slices` (the 3D texture's slices or the cube map's faces, one
// level each), unless the texture already has its device objects.
template <class Texture>
PResult createPlaceholder(Texture& texture, PResult dimensions, const void* slices)
{
    if (texture.isCreated())
        return PE_OK;
    if (dimensions != PE_OK)
        return dimensions;
    if (PResult result = texture.createPlatformData(slices, true, false, false); result != PE_OK)
        return result;
    // Made from our own texels: what remains is to count the texture as created.
    return texture.ensureCreated();
}

} // namespace

PDefaultTextureSet& getDefaultTextureSet()
{
    static PDefaultTextureSet set;
    return set;
}

PResult createPlaceholderTextures()
{
    PDefaultTextureSet& set = getDefaultTextureSet();
    const PTextureFormatBase* format = PTextureFormatBase::findStaticFormat("RGBA8");
    // Six slices serve the 2D texture, the 3D texture's four slices and the cube map's six faces.
    uint32_t slices[PTextureCubeMapBase::kFaceCount][kSide][kSide];
    for (auto& slice : slices)
        fillCheckerboard(slice, kSide, kSide, sizeof slice[0]);

    const PResult results[] = {
        createPlaceholder(set.m_texture2D, set.m_texture2D.setDimensions(kSide, kSide, format, 0), slices),
        createPlaceholder(set.m_texture3D, set.m_texture3D.setDimensions(kSide, kSide, kSide, format, 0), slices),
        createPlaceholder(set.m_textureCubeMap, set.m_textureCubeMap.setDimensions(kSide, format, 0), slices),
    };
    PSamplerState& sampler = set.m_samplerState;
    PResult samplerResult = PE_OK;
    if (!sampler.isCreated()) {
        sampler.m_minFilter = 0;
        sampler.m_magFilter = 0;
        sampler.m_wrapS = sampler.m_wrapT = sampler.m_wrapR = 1;
        sampler.m_lodBias = 0.0f;
        sampler.m_maxAnisotropy = 0.0f;
        sampler.m_borderColor = 0;
        sampler.m_baseLevel = 0;
        sampler.m_maxLevel = 1;
        sampler.m_flags &= ~PSamplerStateBase::kCompare;
        samplerResult = sampler.createPlatformData();
    }
    for (PResult result : results) {
        if (result != PE_OK)
            return result;
    }
    return samplerResult;
}

void releasePlaceholderTextures()
{
    PDefaultTextureSet& set = getDefaultTextureSet();
    set.m_texture2D.releasePlatformData();
    set.m_texture3D.releasePlatformData();
    set.m_textureCubeMap.releasePlatformData();
    set.m_samplerState.releasePlatformData();
}

} // namespace Plinth::PRendering
