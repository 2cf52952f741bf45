#pragma once
// The player's body as an editable part: a new body swaps the body and team-decal meshes on every
// level, the skin tone and the outfit rewrite the body's materials.
#include "game/characters/parts/EditablePart.h"

namespace Vornak::dov {

class CharacterBody;

class BodyEditablePart final : public EditablePart {
public:
    // The body the part changes; none (not built, or gone) leaves every entry without effect
    // except the body's sex, which is kept for the body to come.
    void setBody(CharacterBody* body) { mBody = body; }
    CharacterBody* body() const { return mBody; }

    // Body (meshes and sex), SkinTone and Outfit; other kinds pass.
    int32_t apply(const AppearanceAttribute& entry) override;
    bool isMale() const { return mMale; }

private:
    CharacterBody* mBody = nullptr;
    bool mMale = true;
};

} // namespace Vornak::dov
