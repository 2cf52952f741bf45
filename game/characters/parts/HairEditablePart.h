#pragma once
// The hair as an editable part: a style swaps the hair meshes of every level (named after the
// current head), "Bald" hides them instead, and either way the head props are fitted again; a hair
// colour picks the entry of the hair colours' material sets.
#include "game/characters/parts/EditablePart.h"

namespace Vornak::dov {

class CharacterEditableParts;
class HeadEditablePart;

class HairEditablePart final : public EditablePart {
public:
    HairEditablePart(HeadEditablePart& head, CharacterEditableParts& block) : mHead(head), mBlock(block) {}

    // Hair (meshes, shown or hidden, props re-fitted) and HairColor; other kinds pass.
    int32_t apply(const AppearanceAttribute& entry) override;

    const AppearanceAttribute& lastHairEntry() const { return mLastHair; }
    // The last hair entry's mesh name ("" before one comes).
    const char* hairName() const { return attributeText(mLastHair.mMeshName); }
    bool isBald() const;

    // Under a hat or a helmet (the props then sit on the hair's placement nodes).
    void setHeadgear(bool on) { mHeadgear = on; }
    bool hasHeadgear() const { return mHeadgear; }

private:
    HeadEditablePart& mHead;
    CharacterEditableParts& mBlock;
    AppearanceAttribute mLastHair = noAppearanceEntry();
    bool mHeadgear = false;
};

} // namespace Vornak::dov
