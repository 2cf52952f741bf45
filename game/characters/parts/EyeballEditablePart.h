#pragma once
// The eyes as an editable part: the skin tone and the iris colour go into the eyes' material, and
// the lashes show on a woman only.
#include "game/characters/parts/EditablePart.h"

namespace Vornak::dov {

class HeadEditablePart;

class EyeballEditablePart final : public EditablePart {
public:
    explicit EyeballEditablePart(HeadEditablePart& head) : mHead(head) {}

    // SkinTone, EyeColor and Body (the lashes); other kinds pass.
    int32_t apply(const AppearanceAttribute& entry) override;
    bool lashesShown() const { return mLashesShown; }

private:
    HeadEditablePart& mHead;
    bool mLashesShown = false;
};

} // namespace Vornak::dov
