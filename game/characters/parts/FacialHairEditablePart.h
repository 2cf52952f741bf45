#pragma once
// The facial hair as an editable part: a style swaps the facial-hair meshes of the two nearer
// levels (named after the current head), a hair colour colours them as it colours the hair.
#include "game/characters/parts/EditablePart.h"

namespace Vornak::dov {

class HeadEditablePart;

class FacialHairEditablePart final : public EditablePart {
public:
    explicit FacialHairEditablePart(HeadEditablePart& head) : mHead(head) {}

    // FacialHair and HairColor; other kinds pass.
    int32_t apply(const AppearanceAttribute& entry) override;
    const AppearanceAttribute& lastFacialHairEntry() const { return mLastFacialHair; }

private:
    HeadEditablePart& mHead;
    AppearanceAttribute mLastFacialHair = noAppearanceEntry();
};

} // namespace Vornak::dov
