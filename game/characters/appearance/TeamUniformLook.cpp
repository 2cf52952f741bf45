/*
 * Builds the samplers, colours and materials that a team's players share, in one pass which the
 * header's accessors start through loadOnce(). loadUniformLook() creates the samplers first
 * because the materials are given them, then reads the colours because three of the materials are
 * tinted with the first one. makeMaterial() creates each material in the caller's cluster; nothing
 * here deletes them, so the pointers handed out last only as long as that cluster keeps its
 * objects.
 */
#include "game/characters/appearance/TeamUniformLook.h"

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/materials/PMaterial.h"
#include "game/characters/appearance/AtlasCells.h"
#include "game/graphics/ColorMap.h"
#include "game/graphics/MaterialParameters.h"

namespace Vornak::dov {

using Plinth::PResult;
using Plinth::PRendering::PMaterial;
using Vectormath::Scalar::Aos::Vector4;

namespace {

constexpr const char* kDecalEffect = "harvo/media/shaders/Decal.fx";
constexpr const char* kHelmetEffect = "harvo/media/shaders/Helmet.fx";
constexpr const char* kHatEffect = "harvo/media/shaders/Hat.fx";
constexpr const char* kCatcherMaskEffect = "harvo/media/shaders/CatcherMask.fx";
constexpr const char* kCatcherGearEffect = "harvo/media/shaders/CatcherGear.fx";
constexpr const char* kTeamNamesTexture = "harvo/media/maps/teams/TeamNames.dds";
constexpr const char* kTeamLogosTexture = "harvo/media/maps/teams/TeamLogosMicro.dds";
constexpr const char* kHatTexture = "harvo/media/maps/character/Gear01.png";
constexpr const char* kHelmetTexture = "harvo/media/maps/character/Gear02.png";

// The engine's sampler codes: trilinear minification, linear magnification, clamped addressing.
constexpr uint32_t kTrilinear = 5;
constexpr uint32_t kLinear = 1;
constexpr uint32_t kClamp = 2;
// Home rows 0 to 2, away rows 3 to 5.
constexpr uint32_t kAwayRows = 3;

// Offset in x and y, scale in z and w: the packing of AtlasParams for both the name decal and the
// hat's logo.
Vector4 atlasParams(const AtlasCell& cell) { return Vector4(cell.mUOffset, cell.mVOffset, cell.mUScale, cell.mVScale); }

// The shiny gear: helmet and catcher masks.
void setGloss(PMaterial& material, Plinth::PRendering::PSamplerState& shadow)
{
    material.setParameterFloat("Shininess", 8.0f);
    material.setParameterFloat("SpecularPower", 32.0f);
    material.setParameterFloat("FresnelPower", 5.0f);
    Graphics::SetShaderSamplerByName(material, "ShadowMapSampler", &shadow);
}

} // namespace

TeamUniformLook::TeamUniformLook(uint32_t teamNumber, bool isHome, Plinth::PCluster& materials)
    : mTeamNumber(teamNumber), mIsHome(isHome), mMaterials(materials)
{
}

// Does not look at mUniformLoaded, so it can run again on its own; materials already made keep the
// tint they were given.
void TeamUniformLook::loadTeamColors()
{
    const Graphics::ColorMap* map = Graphics::getColorMapAsset(kTeamColorsMap);
    if (!map)
        return;
    // Team 5 playing away reads column 4, rows 3, 4 and 5. The number must be at least 1, since
    // the unsigned subtraction would wrap at 0.
    const uint32_t column = mTeamNumber - 1;
    const uint32_t first = mIsHome ? 0 : kAwayRows;
    mTeamColor1 = map->getColor(column, first).toVector3();
    mTeamColor2 = map->getColor(column, first + 1).toVector3();
    mHomeAwayColor = map->getColor(column, first + 2).toVector3();
}

// Sets the two parameters that all six materials share; the caller adds those of its own effect.
// Null means that the effect is not published or that the material could not be created.
PMaterial* TeamUniformLook::makeMaterial(const char* effect, const Vector4& colour)
{
    auto* variant = Plinth::findPublishedAsset<Plinth::PRendering::PEffectVariant>(effect);
    if (!variant)
        return nullptr;
    PMaterial* material = Plinth::PRendering::createMaterial(*variant, mMaterials);
    if (material) {
        material->setParameterFloat("MaterialDiffuse", 1.0f);
        material->setParameterVector4("MaterialColour", colour);
    }
    return material;
}

PResult TeamUniformLook::loadUniformLook()
{
    if (mUniformLoaded)
        return Plinth::PE_OK;
    // Set before the work starts, so an attempt that fails part-way is not repeated at every later
    // request for a colour or material.
    mUniformLoaded = true;
    mDecalSampler.setMinFilter(kTrilinear);
    mDecalSampler.setMagFilter(kLinear);
    mDecalSampler.setWrapS(kClamp);
    mDecalSampler.setWrapT(kClamp);
    mDecalSampler.setWrapR(kClamp);
    // A negative bias picks a more detailed mip level, here by half a level.
    mDecalSampler.setLodBias(-0.5f);
    mDecalSampler.setMaxAnisotropy(16.0f);
    if (const PResult result = mDecalSampler.createPlatformData(); result != Plinth::PE_OK)
        return result;
    mShadowSampler.setMinFilter(kLinear);
    mShadowSampler.setMagFilter(kLinear);
    mShadowSampler.setWrapS(kClamp);
    mShadowSampler.setWrapT(kClamp);
    // With comparison on, a lookup yields the result of a depth test and not the stored depth.
    mShadowSampler.setEnableCompare(true);
    if (const PResult result = mShadowSampler.createPlatformData(); result != Plinth::PE_OK)
        return result;
    loadTeamColors();

    // Taken after loadTeamColors(), as it is a copy. Without the colour map it holds the initial
    // (0, 0, 0), and the tinted pieces come out black.
    const Vector4 team(mTeamColor1, 1.0f);
    mDecalMaterial = makeMaterial(kDecalEffect, Vector4(1.0f, 1.0f, 1.0f, 1.0f));
    if (!mDecalMaterial)
        return Plinth::PE_NOT_FOUND;
    Graphics::setShaderParameterFromAsset(*mDecalMaterial, "TextureSampler", kTeamNamesTexture, &mDecalSampler);
    mDecalMaterial->setParameterVector4("AtlasParams", atlasParams(teamNameAtlasCell(mTeamNumber)));
    mDecalMaterial->setParameterFloat("DepthBiasAmount", -9.0f);
    Graphics::SetShaderSamplerByName(*mDecalMaterial, "ShadowMapSampler", &mShadowSampler);

    mHelmetMaterial = makeMaterial(kHelmetEffect, team);
    if (!mHelmetMaterial)
        return Plinth::PE_NOT_FOUND;
    setGloss(*mHelmetMaterial, mShadowSampler);
    Graphics::setShaderParameterFromAsset(*mHelmetMaterial, "TextureSampler", kHelmetTexture, nullptr);

    // The order of the materials decides what is left after a failure: without the hat effect the
    // decal and helmet exist, while the hat, both masks and the gear stay null.
    mHatMaterial = makeMaterial(kHatEffect, team);
    if (!mHatMaterial)
        return Plinth::PE_NOT_FOUND;
    Graphics::setShaderParameterFromAsset(*mHatMaterial, "TextureSampler", kHatTexture, nullptr);
    mHatMaterial->setParameterVector4("AtlasParams", atlasParams(teamLogoAtlasCell(mTeamNumber)));
    Graphics::setShaderParameterFromAsset(*mHatMaterial, "SecondTextureSampler", kTeamLogosTexture, nullptr);
    Graphics::SetShaderSamplerByName(*mHatMaterial, "ShadowMapSampler", &mShadowSampler);

    mCatcherMaskMaterial = makeMaterial(kCatcherMaskEffect, Vector4(0.8f, 0.8f, 0.8f, 1.0f));
    if (!mCatcherMaskMaterial)
        return Plinth::PE_NOT_FOUND;
    setGloss(*mCatcherMaskMaterial, mShadowSampler);

    // A second material of the same effect, because the colour belongs to the material: one mask
    // stays light grey, the other takes the team's first colour.
    mCatcherMaskTeamMaterial = makeMaterial(kCatcherMaskEffect, team);
    if (!mCatcherMaskTeamMaterial)
        return Plinth::PE_NOT_FOUND;
    setGloss(*mCatcherMaskTeamMaterial, mShadowSampler);

    mCatcherGearMaterial = makeMaterial(kCatcherGearEffect, Vector4(0.05f, 0.05f, 0.05f, 1.0f));
    if (!mCatcherGearMaterial)
        return Plinth::PE_NOT_FOUND;
    mCatcherGearMaterial->setParameterFloat("Shininess", 1.0f);
    mCatcherGearMaterial->setParameterFloat("SpecularPower", 16.0f);
    mCatcherGearMaterial->setParameterFloat("FresnelPower", 5.0f);
    Graphics::SetShaderSamplerByName(*mCatcherGearMaterial, "ShadowMapSampler", &mShadowSampler);
    return Plinth::PE_OK;
}

// Drops the result: a caller of the accessors sees a failed build only as a null material or an
// unchanged colour.
void TeamUniformLook::loadOnce()
{
    if (!mUniformLoaded)
        loadUniformLook();
}

} // namespace Vornak::dov
