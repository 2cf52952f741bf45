/*
 * Turns hair entries into changes on the built head, which it reaches through the head part. The
 * head part's last head name goes into the hair mesh names, so a head entry has to be applied
 * before the hair entry that goes with it.
 */
#include "game/characters/parts/HairEditablePart.h"

#include <cstring>

#include "engine/rendering/instances/PMeshInstance.h"
#include "game/characters/appearance/CharacterMeshes.h"
#include "game/characters/face/CharacterHead.h"
#include "game/characters/parts/CharacterEditableParts.h"
#include "game/characters/parts/HeadEditablePart.h"
#include "game/characters/parts/PartAssetNames.h"

namespace Vornak::dov {

bool HairEditablePart::isBald() const { return std::strcmp(hairName(), CharacterHead::kBaldStyle) == 0; }

int32_t HairEditablePart::apply(const AppearanceAttribute& entry)
{
    CharacterHead* head = mHead.head();
    switch (entry.mKind) {
    case AppearanceKind::HairColor:
        if (!head)
            return 0;
        for (uint32_t level = 0; level < CharacterHead::kLevelCount; ++level)
            if (Plinth::PRendering::PMeshInstance* hair = head->pieceMesh(CharacterHead::Piece::Hair, level))
                applyHairColour(*head->cluster(), *hair, entry.mValue);
        return 0;
    case AppearanceKind::Hair: {
        // Stored before the head check, so the style is kept even without a head, and isBald() and
        // hairName() below already read the new entry.
        mLastHair = entry;
        if (!head)
            return 0;
        const bool bald = isBald();
        // A bald entry swaps nothing: the previous hair meshes stay in place and are only hidden.
        if (!bald) {
            const std::string part = hairMeshPart(mHead.headName(), hairName());
            for (uint32_t level = 0; level < CharacterHead::kLevelCount; ++level)
                head->swapPiece(CharacterHead::Piece::Hair, level, headSetMeshName(part, level));
        }
        head->showHair(!bald);
        mBlock.fitHeadProps();
        return 0;
    }
    default:
        return 0;
    }
}

} // namespace Vornak::dov
