/*
 * Keeps body, skin tone and outfit entries for the character's body and drops other kinds; the sex
 * is noted before the body is looked for, so it survives without one.
 */
#include "game/characters/parts/BodyEditablePart.h"

#include "game/characters/appearance/CharacterBody.h"

namespace Vornak::dov {

int32_t BodyEditablePart::apply(const AppearanceAttribute& entry)
{
    switch (entry.mKind) {
    case AppearanceKind::Body:
        mMale = !isFemaleBodyEntry(entry);
        break;
    case AppearanceKind::SkinTone:
    case AppearanceKind::Outfit:
        break;
    default:
        return 0;
    }
    if (mBody)
        mBody->applyBodyPart(entry);
    return 0;
}

} // namespace Vornak::dov
