/*
 * Turns the entry's stored value into an index and passes it to the owning block, which does the
 * work.
 */
#include "game/characters/parts/FaceConfigurationEditablePart.h"

#include "game/characters/face/FaceExpression.h"
#include "game/characters/parts/CharacterEditableParts.h"

namespace Vornak::dov {

int32_t FaceConfigurationEditablePart::apply(const AppearanceAttribute& entry)
{
    switch (entry.mKind) {
    case AppearanceKind::EyeConfiguration:
        // Value 1 becomes index 0, the Wide set; a failure answered by the block is not passed on.
        mBlock.setEyeConfiguration(eyeConfigurationIndex(entry.mValue));
        return 0;
    case AppearanceKind::Disposition:
        mBlock.setDisposition(dispositionIndex(entry.mValue));
        return 0;
    default:
        return 0;
    }
}

} // namespace Vornak::dov
