#pragma once
// A copy of the built template with a season of the player's choice written into it the way the
// new-season road writes it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/GlobalRandomState.h"
#include "game/season/ScheduleGenerator.h"
#include "game/season/SeasonRecords.h"
#include "game/testsupport/SaveFixtures.h"

namespace Vornak::dov::Testing {

inline NewSeasonChoices shortSeasonOf(int32_t playerTeamID)
{
    NewSeasonChoices choices;
    choices.mDivisionA = {1, 2, 3, 4, 5, 6};
    choices.mDivisionB = {7, 8, 9, 10, 11, 12};
    choices.mPlayerTeamID = playerTeamID;
    for (int32_t team = 1; team <= 12; ++team)
        choices.mTeamConfigurationIDs.push_back(team);
    return choices;
}

struct SeasonSave : db::Testing::FreshSave {
    // The season row, then its configurations and schedule from the given counter value.
    void writeSeason(int32_t playerTeamID, uint32_t counter, uint32_t lengthIndex = 0)
    {
        Game::DbQueryResult answer = run(Game::DbQuery(writeNewSeason(playerTeamID, lengthIndex, {30, 40, 50, 60}).getText()));
        ASSERT_TRUE(readNewSeasonID(answer, seasonID));
        RandomState random{counter};
        NewSeasonChoices choices = shortSeasonOf(playerTeamID);
        choices.mLengthIndex = lengthIndex;
        Plinth::PString script;
        ASSERT_EQ(writeSeasonSchedule(seasonID, choices, random, script), Plinth::PE_OK);
        ASSERT_EQ(connection.exec(script.getText()), Plinth::PE_OK);
    }

    int32_t seasonID = 0;
};

} // namespace Vornak::dov::Testing
