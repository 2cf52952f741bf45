#pragma once
// The logic that writes a line-up the player edited, and when asked its rotation, back to the save
// through its entity's database component, as one transaction.
#include "game/season/records/SeasonDatabaseLogic.h"
#include "game/season/teams/Lineup.h"

namespace Vornak::dov {

class LineupSaveLogic : public SeasonDatabaseLogic {
public:
    PLINTH_REFLECTED_CLASS(LineupSaveLogic);

    // A failed save leaves the stored line-up as it was and is the write result.
    void save(const Lineup& lineup, bool includeRotation);
};

} // namespace Vornak::dov
