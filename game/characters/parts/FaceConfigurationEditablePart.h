#pragma once
// The face as an editable part: the eye configuration moves the eyes onto its eye nodes, the
// disposition becomes the character's expression and starts its idle face.
#include "game/characters/parts/EditablePart.h"

namespace Vornak::dov {

class CharacterEditableParts;

class FaceConfigurationEditablePart final : public EditablePart {
public:
    explicit FaceConfigurationEditablePart(CharacterEditableParts& block) : mBlock(block) {}

    // EyeConfiguration (value - 1) and Disposition (value - 1); other kinds pass.
    int32_t apply(const AppearanceAttribute& entry) override;

private:
    CharacterEditableParts& mBlock;
};

} // namespace Vornak::dov
