/*
 * Keeps a copy of both sides' line-ups before a match and puts them back when a restart was
 * requested.
 */
#include "game/screens/shared/session/RestartRecord.h"

#include "game/match/setup/MatchSetup.h"

namespace Vornak::dov {

void RestartRecord::prepareMatch(MatchSetup& setup)
{
    const bool restoring = mRestartRequested;
    // Cleared at once, so a request restores one match only.
    mRestartRequested = false;
    MatchTeam* const sides[] = {setup.mHomeTeam.get(), setup.mAwayTeam.get()};
    for (size_t index = 0; index < mSides.size(); ++index) {
        MatchTeam* side = sides[index];
        KeptSide& kept = mSides[index];
        if (!side) {
            kept.mLineupID = 0;
            continue;
        }
        // A different id means another line-up now holds the side, so that one is kept instead.
        if (restoring && kept.mLineupID == side->mLineup.getId()) {
            side->mLineup = kept.mLineup;
            continue;
        }
        kept.mLineupID = side->mLineup.getId();
        kept.mLineup = side->mLineup;
    }
}

RestartRecord& getRestartRecord()
{
    static RestartRecord record;
    return record;
}

} // namespace Vornak::dov
