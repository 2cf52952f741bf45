/*
 * Recolours or swaps the facial hair on each level of the head. The hair colour acts only on the
 * meshes present at that moment, while the facial hair entry itself is remembered.
 */
#include "game/characters/parts/FacialHairEditablePart.h"

#include "game/characters/appearance/CharacterMeshes.h"
#include "game/characters/face/CharacterHead.h"
#include "game/characters/parts/HeadEditablePart.h"
#include "game/characters/parts/PartAssetNames.h"

namespace Vornak::dov {

int32_t FacialHairEditablePart::apply(const AppearanceAttribute& entry)
{
    CharacterHead* head = mHead.head();
    constexpr auto kPiece = CharacterHead::Piece::FacialHair;
    switch (entry.mKind) {
    case AppearanceKind::HairColor:
        if (!head)
            return 0;
        for (uint32_t level = 0; level < CharacterHead::pieceLevels(kPiece); ++level)
            if (Plinth::PRendering::PMeshInstance* facialHair = head->pieceMesh(kPiece, level))
                applyHairColour(*head->cluster(), *facialHair, entry.mValue);
        return 0;
    case AppearanceKind::FacialHair: {
        // Stored before the head is checked, so a choice made without a head is not lost.
        mLastFacialHair = entry;
        if (!head)
            return 0;
        // The name is built from the current head's, so after a change of head the entry must be
        // applied again to get the matching meshes.
        const std::string part = facialHairMeshPart(mHead.headName(), attributeText(entry.mMeshName));
        for (uint32_t level = 0; level < CharacterHead::pieceLevels(kPiece); ++level)
            head->swapPiece(kPiece, level, headSetMeshName(part, level));
        return 0;
    }
    default:
        return 0;
    }
}

} // namespace Vornak::dov
