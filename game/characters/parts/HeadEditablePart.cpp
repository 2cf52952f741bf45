/*
 * Routes body, head and skin-tone entries to the built head and keeps the sex, the tints and the
 * last head entry as state that later entries read. The sex has to be known first: a Body entry
 * only records it, and the head's drop and skin colours are worked out from it when a Head or
 * SkinTone entry follows.
 */
#include "game/characters/parts/HeadEditablePart.h"

#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/materials/PParameterBuffer.h"
#include "game/characters/appearance/BodyMaterials.h"
#include "game/characters/appearance/CharacterMeshes.h"
#include "game/characters/face/CharacterHead.h"
#include "game/characters/parts/ColourMapColour.h"
#include "game/characters/parts/HeadShape.h"
#include "game/characters/parts/PartAssetNames.h"

namespace Vornak::dov {

namespace {

constexpr const char* kSkinTonesList = "harvo/media/maps/indexed_material_sets.ags#IMS_SkinTones_Simple";
constexpr float kShininess = 0.5f;

// The head colours are one parameter of four vectors, written whole.
void setHeadColours(Plinth::PRendering::PMaterial& material, const HeadColours& colours)
{
    // A material without an effect variant or a parameter buffer is left as it was, as is one
    // whose effect has no such parameter.
    if (!material.m_effectVariant || !material.m_parameterBuffer)
        return;
    if (const auto* definition = Plinth::PRendering::findShaderParameterDefinition(*material.m_effectVariant, "HeadColors"))
        material.m_parameterBuffer->setShaderParameterBytes(*definition, colours.data(), uint32_t(sizeof(colours)));
}

} // namespace

void HeadEditablePart::setTints(float maleTint, float femaleTint)
{
    // Only stored here; the head colours follow when the next skin tone is applied.
    mMaleTint = maleTint;
    mFemaleTint = femaleTint;
}

int32_t HeadEditablePart::apply(const AppearanceAttribute& entry)
{
    switch (entry.mKind) {
    case AppearanceKind::Body:
        mMale = !isFemaleBodyEntry(entry);
        return 0;
    case AppearanceKind::Head: {
        // Kept even with no head built, because the hair meshes are named after it.
        mLastHead = entry;
        if (!mHead)
            return 0;
        for (uint32_t level = 0; level < CharacterHead::kLevelCount; ++level)
            mHead->swapPiece(CharacterHead::Piece::Head, level, headSetMeshName(headName(), level));
        // The entry's value is the head id; outside 1 to 8 the meshes are swapped but the old
        // shape stays.
        applyHeadShape(entry.mValue, *mHead, mMale);
        return 0;
    }
    case AppearanceKind::SkinTone: {
        if (!mHead)
            return 0;
        if (Plinth::PRendering::PMeshInstance* nearest = mHead->pieceMesh(CharacterHead::Piece::Head, 0)) {
            // Has to run before the head colours are computed, since the red of the colour it
            // returns feeds the woman's blend.
            const auto skin = applyColourMapColour(kSkinTonesMap, "SkinTone", *nearest, entry, true);
            if (Plinth::PRendering::PMaterial* material = firstMaterial(*nearest)) {
                const HeadColours colours = computeHeadColours(mMale, mMale ? mMaleTint : mFemaleTint, skin.getX());
                setHeadColours(*material, colours);
                material->setParameterFloat("Shininess", kShininess);
            }
        }
        // Starts at 1 because level 0 was coloured above; a level without a head mesh is passed
        // over.
        for (uint32_t level = 1; level < CharacterHead::kLevelCount; ++level)
            if (Plinth::PRendering::PMeshInstance* far = mHead->pieceMesh(CharacterHead::Piece::Head, level))
                applyMaterialSetEntry(*mHead->cluster(), *far, kSkinTonesList, entry.mValue);
        return 0;
    }
    default:
        return 0;
    }
}

} // namespace Vornak::dov
