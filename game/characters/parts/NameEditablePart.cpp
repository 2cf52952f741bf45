/*
 * Copies name and number entries straight into the line-up record it was given; entries that come
 * while no record is set are dropped, not kept for later.
 */
#include "game/characters/parts/NameEditablePart.h"

#include "game/season/teams/Lineup.h"

namespace Vornak::dov {

int32_t NameEditablePart::apply(const AppearanceAttribute& entry)
{
    if (!mRecord)
        return 0;
    switch (entry.mKind) {
    case AppearanceKind::FirstName:
        mRecord->mFirstName = attributeText(entry.mName);
        break;
    case AppearanceKind::LastName:
        mRecord->mLastName = attributeText(entry.mName);
        break;
    case AppearanceKind::JerseyNumber:
        mRecord->mJerseyNumber = entry.mValue;
        break;
    default:
        break;
    }
    return 0;
}

} // namespace Vornak::dov
