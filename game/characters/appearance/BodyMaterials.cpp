/*
 * Dresses a body mesh by setting shader parameters and textures on its first material. Players and
 * umpires share the skin and cloth step; players then get team colours and textures chosen by sex
 * and outfit number, umpires one fixed pair of textures.
 */
#include "game/characters/appearance/BodyMaterials.h"

#include <cstdio>

#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/materials/PMaterial.h"
#include "game/characters/appearance/CharacterMeshes.h"
#include "game/characters/appearance/TeamUniformLook.h"
#include "game/graphics/ColorMap.h"
#include "game/graphics/MaterialParameters.h"

namespace Vornak::dov {

namespace {

constexpr int32_t kOutfitTextureSize = 1024;

// Female, outfit 3 and kind Diffuse give a file name of
// BaseballPlayer_Female1_Outfit3_Diffuse_1024.dds. With the two kinds used here the path stays
// under 100 characters, well inside the buffer; a longer one would be cut off by snprintf.
std::string outfitTexture(const char* kind, bool isMale, int32_t outfit)
{
    char path[160];
    std::snprintf(path, sizeof path, "harvo/media/maps/character/outfits/BaseballPlayer_%s_Outfit%d_%s_%d.dds",
                  isMale ? "Male1" : "Female1", outfit, kind, kOutfitTextureSize);
    return path;
}

// Diffuse white, full colour, and the skin tone of the row's index.
void setSkinnedCloth(Plinth::PRendering::PMaterial& material, int32_t skinTone)
{
    material.setParameterFloat("MaterialDiffuse", 1.0f);
    material.setParameterVector4("MaterialColour", Vectormath::Scalar::Aos::Vector4(1.0f, 1.0f, 1.0f, 1.0f));
    // Without the tone map the material keeps the SkinTone it had.
    if (const Graphics::ColorMap* tones = Graphics::getColorMapAsset(kSkinTonesMap))
        material.setParameterVector3("SkinTone", tones->getColor(uint32_t(skinTone), 0).toVector3());
}

} // namespace

// Only a capital F in first place means female: "Female1" is female, while "female1" and an empty
// name count as male.
bool isMaleBodyName(const std::string& bodyMeshName) { return bodyMeshName.empty() || bodyMeshName[0] != 'F'; }

std::string outfitDiffuseTexture(bool isMale, int32_t outfit) { return outfitTexture("Diffuse", isMale, outfit); }

std::string outfitColorChannelsTexture(bool isMale, int32_t outfit)
{
    return outfitTexture("colorchannels", isMale, outfit);
}

// PE_OK says that the mesh had a material to dress, not that the textures were found.
Plinth::PResult applyBodyMaterials(Plinth::PRendering::PMeshInstance& body, const BodyLook& look, TeamUniformLook& team)
{
    Plinth::PRendering::PMaterial* material = firstMaterial(body);
    if (!material)
        return Plinth::PE_NOT_FOUND;
    setSkinnedCloth(*material, look.mSkinTone);
    material->setParameterFloat("Shininess", 0.5f);
    material->setParameterVector3("TeamColor1", team.teamColor1());
    material->setParameterVector3("TeamColor2", team.teamColor2());
    material->setParameterVector3("HomeAwayColor", team.homeAwayColor());
    Graphics::setShaderParameterFromAsset(*material, "TextureSampler",
                                          outfitDiffuseTexture(look.mIsMale, look.mOutfit).c_str(), nullptr);
    Graphics::setShaderParameterFromAsset(*material, "ColorChannelsSampler",
                                          outfitColorChannelsTexture(look.mIsMale, look.mOutfit).c_str(), nullptr);
    return Plinth::PE_OK;
}

// Team colours and shininess are not set here, so the material keeps its own values for them. A
// missing material is the only failure, which UmpireBase::applyAppearance passes on after dressing
// the other levels.
Plinth::PResult applyUmpireBodyMaterials(Plinth::PRendering::PMeshInstance& body, int32_t skinTone)
{
    Plinth::PRendering::PMaterial* material = firstMaterial(body);
    if (!material)
        return Plinth::PE_NOT_FOUND;
    setSkinnedCloth(*material, skinTone);
    Graphics::setShaderParameterFromAsset(*material, "TextureSampler", kUmpireOutfitTexture, nullptr);
    Graphics::setShaderParameterFromAsset(*material, "ColorChannelsSampler", kUmpireOutfitColorChannels,
                                          nullptr);
    return Plinth::PE_OK;
}

} // namespace Vornak::dov
