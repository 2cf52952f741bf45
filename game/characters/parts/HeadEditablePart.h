#pragma once
// The head as an editable part: a new head swaps the head meshes of every level and gives the
// head its proportions, the body's sex chooses the head's tint and offsets, and the skin tone
// colours the nearest level through its head colours and the farther ones through the skin-tone
// material sets.
#include "game/characters/parts/EditablePart.h"

namespace Vornak::dov {

class CharacterHead;

class HeadEditablePart final : public EditablePart {
public:
    // The built head the part changes (none: entries are remembered, nothing is drawn).
    void setHead(CharacterHead* head) { mHead = head; }
    CharacterHead* head() const { return mHead; }
    // The character's two tints: the man's and the woman's share of the head colours.
    void setTints(float maleTint, float femaleTint);

    // Head, Body (sex only) and SkinTone; other kinds pass.
    int32_t apply(const AppearanceAttribute& entry) override;

    bool isMale() const { return mMale; }
    // The last head entry applied; its kind is the kind count until one comes.
    const AppearanceAttribute& lastHeadEntry() const { return mLastHead; }
    // The last head entry's mesh name, which the hair and facial-hair meshes are named after.
    const char* headName() const { return attributeText(mLastHead.mMeshName); }

private:
    CharacterHead* mHead = nullptr;
    AppearanceAttribute mLastHead = noAppearanceEntry();
    bool mMale = true;
    float mMaleTint = 0.0f;
    float mFemaleTint = 0.0f;
};

} // namespace Vornak::dov
