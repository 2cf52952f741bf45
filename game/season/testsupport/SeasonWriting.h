#pragma once
// A new season written into a save the way the new-season road writes it: the season row, then
// the configurations and the whole schedule of twelve teams in two divisions of six (teams 1-6 and
// 7-12), every team on its built-in configuration.
#include <cstdint>

#include "base/GlobalRandomState.h"
#include "game/season/records/ScheduleGenerator.h"
#include "game/season/records/SeasonRecords.h"
#include "game/sql/DbConnection.h"
#include "game/sql/DbQuery.h"
#include "game/sql/DbQueryResult.h"

namespace Vornak::dov::Testing {

inline NewSeasonChoices twelveTeamSeason(int32_t playerTeamID, uint32_t lengthIndex = 0)
{
    NewSeasonChoices choices;
    choices.mLengthIndex = lengthIndex;
    choices.mDivisionA = {1, 2, 3, 4, 5, 6};
    choices.mDivisionB = {7, 8, 9, 10, 11, 12};
    choices.mPlayerTeamID = playerTeamID;
    for (int32_t team = 1; team <= 12; ++team)
        choices.mTeamConfigurationIDs.push_back(team);
    return choices;
}

// What failed, or null once the season is written; its ID in `seasonID`. The schedule is drawn
// from `random`.
inline const char* writeSeason(Game::DbConnection& connection, const NewSeasonChoices& choices, const Egos& egos,
                               RandomState& random, int32_t& seasonID)
{
    Game::DbQueryResult answer;
    if (connection.runQuery(Game::DbQuery(writeNewSeason(choices.mPlayerTeamID, choices.mLengthIndex, egos).getText()),
                            answer) != Plinth::PE_OK ||
        !readNewSeasonID(answer, seasonID))
        return "the season row was not written";
    Plinth::PString schedule;
    if (writeSeasonSchedule(seasonID, choices, random, schedule) != Plinth::PE_OK ||
        connection.exec(schedule.getText()) != Plinth::PE_OK)
        return "the schedule was not written";
    return nullptr;
}

} // namespace Vornak::dov::Testing
