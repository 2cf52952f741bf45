/*
 * Colours the eye mesh and switches the lashes, reaching the head through the head part at each
 * entry, so a newly attached head is picked up without telling this part.
 */
#include "game/characters/parts/EyeballEditablePart.h"

#include "game/characters/appearance/BodyMaterials.h"
#include "game/characters/face/CharacterHead.h"
#include "game/characters/parts/ColourMapColour.h"
#include "game/characters/parts/HeadEditablePart.h"

namespace Vornak::dov {

namespace {

constexpr const char* kIrisColorsMap = "harvo/media/maps/indexed_material_sets.ags#CM_IrisColors";

} // namespace

int32_t EyeballEditablePart::apply(const AppearanceAttribute& entry)
{
    CharacterHead* head = mHead.head();
    Plinth::PRendering::PMeshInstance* eye = head ? head->eyeMesh() : nullptr;
    switch (entry.mKind) {
    case AppearanceKind::SkinTone:
        // Without an eye mesh the colour is dropped, not remembered, so the entry must be offered
        // again once a head is attached.
        if (eye)
            applyColourMapColour(kSkinTonesMap, "SkinTone", *eye, entry, false);
        return 0;
    case AppearanceKind::EyeColor:
        if (eye)
            applyColourMapColour(kIrisColorsMap, "IrisColor", *eye, entry, true);
        return 0;
    case AppearanceKind::Body:
        // Kept even when there is no head to show it on.
        mLashesShown = isFemaleBodyEntry(entry);
        if (head)
            head->showLashes(mLashesShown);
        return 0;
    default:
        return 0;
    }
}

} // namespace Vornak::dov
