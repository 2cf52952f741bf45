#pragma once
// A fresh save holding a short season of twelve teams in two divisions, written as the new-season
// road writes it, and the hub's picture of it.
#include <gtest/gtest.h>

#include <string>

#include "game/season/records/SeasonProgress.h"
#include "game/season/testsupport/SeasonWriting.h"
#include "game/testsupport/SaveFixtures.h"

namespace Vornak::dov::Testing {

struct SimulationSeasonSave : db::Testing::FreshSave {
    void writeSeason(int32_t playerTeamID, uint32_t counter = 2026)
    {
        RandomState random{counter};
        const char* failure =
            Testing::writeSeason(connection, twelveTeamSeason(playerTeamID), {30, 40, 50, 60}, random, seasonID);
        ASSERT_FALSE(failure) << failure;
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
