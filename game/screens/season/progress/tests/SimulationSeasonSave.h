#pragma once
// A fresh save holding a short season of twelve teams in two divisions, written as the new-season
// road writes it, and the hub's picture of it.
#include <gtest/gtest.h>

#include <string>

#include "base/GlobalRandomState.h"
#include "game/season/ScheduleGenerator.h"
#include "game/season/SeasonProgress.h"
#include "game/season/SeasonRecords.h"
#include "game/testsupport/SaveFixtures.h"

namespace Vornak::dov::Testing {

struct SimulationSeasonSave : db::Testing::FreshSave {
    void writeSeason(int32_t playerTeamID, uint32_t counter = 2026)
    {
        Game::DbQueryResult answer = run(Game::DbQuery(writeNewSeason(playerTeamID, 0, {30, 40, 50, 60}).getText()));
        ASSERT_TRUE(readNewSeasonID(answer, seasonID));
        NewSeasonChoices choices;
        choices.mDivisionA = {1, 2, 3, 4, 5, 6};
        choices.mDivisionB = {7, 8, 9, 10, 11, 12};
        choices.mPlayerTeamID = playerTeamID;
        for (int32_t team = 1; team <= 12; ++team)
            choices.mTeamConfigurationIDs.push_back(team);
        RandomState random{counter};
        Plinth::PString script;
        ASSERT_EQ(writeSeasonSchedule(seasonID, choices, random, script), Plinth::PE_OK);
        exec(script.getText());
    }

    void exec(const char* sql) { ASSERT_EQ(connection.exec(sql), Plinth::PE_OK) << sql; }

    void storeResult(const SeasonGameRecord& game, int32_t homeRuns = 4, int32_t awayRuns = 2)
    {
        exec(("insert into season_game_results (ID, homeRunsScored, awayRunsScored) values (" +
              std::to_string(game.mGameID) + ", " + std::to_string(homeRuns) + ", " + std::to_string(awayRuns) + ");")
                 .c_str());
    }

    void load() { ASSERT_EQ(progress.loadSeason(connection, seasonID, {}), Plinth::PE_OK); }

    int32_t seasonID = 0;
    SeasonProgress progress;
};

} // namespace Vornak::dov::Testing
