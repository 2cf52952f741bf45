#pragma once
// A fresh save, and save files of the older schema versions, made by the tests from a copy of the built template:
// each older version's SQL takes the newer file back to what a file of that version holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/sql/DbConnection.h"
#include "game/sql/DbQuery.h"
#include "game/testsupport/DbTestSupport.h"

namespace Vornak::dov::db::Testing {

// A user configuration of team 1 that the season plays with, and 'default' configurations of teams
// 2 and 3 as the older releases made them.
constexpr const char* kUserConfigurations = R"sql(
INSERT INTO team_configurations (ID, teamID, name, isBuiltIn) VALUES (13, 1, 'My Gulls', 0);
INSERT INTO team_configurations (ID, teamID, name, isBuiltIn) VALUES (14, 2, 'default', 0);
INSERT INTO team_configurations (ID, teamID, name, isBuiltIn) VALUES (15, 3, 'default', 0);
INSERT INTO team_configurations (ID, teamID, name, isBuiltIn) VALUES (16, 4, 'renamed', 0);
)sql";

// Version 28 had no input mappings.
constexpr const char* kBackTo28 = R"sql(
DROP TABLE input_mappings;
PRAGMA user_version = 28;
)sql";

// Version 27 kept a season's configuration in the seasons row, had the joins and attribute tables
// without their final declarations or trigger, older season views, and four second positions
// that the upgrade corrects.
constexpr const char* kBackTo27 = R"sql(
PRAGMA foreign_keys = OFF;
PRAGMA legacy_alter_table = ON;
DROP VIEW v_season_schedule;
DROP VIEW v_season_stats_batting;
DROP VIEW v_season_stats_pitching;
DROP TABLE season_team_configuration_joins;
DROP TRIGGER delete_character_attributes;
CREATE TABLE [old_seasons] ([ID] INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,
  [teamID] INTEGER NOT NULL REFERENCES [teams]([ID]),
  [teamConfigurationID] INTEGER NOT NULL REFERENCES [team_configurations]([ID]),
  [playoffSeriesLength] INTEGER NOT NULL, [battingEgo] INTEGER NOT NULL DEFAULT 20,
  [baserunningEgo] INTEGER NOT NULL DEFAULT 20, [pitchingEgo] INTEGER NOT NULL DEFAULT 20,
  [fieldingEgo] INTEGER NOT NULL DEFAULT 20);
DROP TABLE seasons;
ALTER TABLE old_seasons RENAME TO seasons;
CREATE TABLE [old_joins] ([ID] INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,
  [teamConfigurationID] INTEGER NOT NULL REFERENCES [team_configurations]([ID]),
  [baseballPlayerID] INTEGER NOT NULL REFERENCES [baseball_players]([ID]),
  [characterAttributesID] INTEGER NOT NULL REFERENCES [character_attributes]([ID]));
INSERT INTO old_joins SELECT * FROM team_configuration_character_attribute_joins;
DROP TABLE team_configuration_character_attribute_joins;
ALTER TABLE old_joins RENAME TO team_configuration_character_attribute_joins;
CREATE TABLE [old_attributes] ([ID] INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, [firstName] CHAR(25) NOT NULL,
  [lastName] CHAR(25) NOT NULL, [dispositionID] INTEGER NOT NULL REFERENCES [character_dispositions]([ID]),
  [skinTone] INTEGER NOT NULL, [hairColor] INTEGER NOT NULL, [eyeColor] INTEGER NOT NULL,
  [bodyID] INTEGER NOT NULL, [headID] INTEGER NOT NULL, [hairID] INTEGER NOT NULL, [facialHairID] INTEGER NOT NULL,
  [eyeConfigurationID] INTEGER NOT NULL, [headScale] FLOAT NOT NULL DEFAULT (0.85),
  [uniqueAnim0] INTEGER NOT NULL DEFAULT 0, [uniqueAnim1] INTEGER NOT NULL DEFAULT 0,
  [uniqueAnim2] INTEGER NOT NULL DEFAULT 0, [uniqueAnim3] INTEGER NOT NULL DEFAULT 0,
  [uniqueAnim4] INTEGER NOT NULL DEFAULT 0, [uniqueAnim5] INTEGER NOT NULL DEFAULT 0,
  [uniqueAnim6] INTEGER NOT NULL DEFAULT 0, [uniqueAnim7] INTEGER NOT NULL DEFAULT 0,
  [uniqueAnim8] INTEGER NOT NULL DEFAULT 0, [uniqueAnim9] INTEGER NOT NULL DEFAULT 0,
  [cloneID] INTEGER DEFAULT NULL, [playerJerseyNumber] INTEGER NOT NULL DEFAULT 0);
INSERT INTO old_attributes SELECT * FROM character_attributes;
DROP TABLE character_attributes;
ALTER TABLE old_attributes RENAME TO character_attributes;
CREATE VIEW [v_season_schedule] AS SELECT games.[seasonID], games.ID AS gameID, games.[homeTeamID],
  games.[awayTeamID], season.[teamConfigurationID] FROM season_scheduled_games games
  JOIN seasons season ON season.[ID] = games.[seasonID];
CREATE VIEW [v_season_stats_batting] AS SELECT stats.*, season.[teamConfigurationID] FROM season_stats_batting stats
  JOIN seasons season ON season.[ID] = stats.[seasonID];
CREATE VIEW [v_season_stats_pitching] AS SELECT stats.*, season.[teamConfigurationID] FROM season_stats_pitching stats
  JOIN seasons season ON season.[ID] = stats.[seasonID];
UPDATE baseball_players SET secondaryPositionID = 7 WHERE ID IN (211, 126, 176, 216);
INSERT INTO seasons (ID, teamID, teamConfigurationID, playoffSeriesLength, battingEgo, baserunningEgo, pitchingEgo,
                     fieldingEgo) VALUES (1, 1, 13, 3, 30, 40, 50, 60);
PRAGMA user_version = 27;
)sql";

// Version 26 had one ego per season and the results table without its cascade and defaults.
constexpr const char* kBackTo26 = R"sql(
PRAGMA foreign_keys = OFF;
PRAGMA legacy_alter_table = ON;
CREATE TABLE [old_seasons] ([ID] INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,
  [teamID] INTEGER NOT NULL REFERENCES [teams]([ID]),
  [teamConfigurationID] INTEGER NOT NULL REFERENCES [team_configurations]([ID]),
  [playoffSeriesLength] INTEGER NOT NULL, [defaultEgo] INTEGER NOT NULL DEFAULT 20);
INSERT INTO old_seasons SELECT ID, teamID, teamConfigurationID, playoffSeriesLength, 35 FROM seasons;
DROP TABLE seasons;
ALTER TABLE old_seasons RENAME TO seasons;
CREATE TABLE [old_results] ([ID] INTEGER NOT NULL PRIMARY KEY, [homeRunsScored] INTEGER NOT NULL,
  [awayRunsScored] INTEGER NOT NULL, [starPoints] INTEGER NOT NULL, [minEgo] INTEGER NOT NULL);
DROP TABLE season_game_results;
ALTER TABLE old_results RENAME TO season_game_results;
PRAGMA user_version = 26;
)sql";

// Copies the built template to `path` and takes it back to `version` (26 to 29).
inline void makeSaveOfVersion(const std::string& path, int version)
{
    std::filesystem::copy_file(HARVO_TEMPLATE_DATABASE, path, std::filesystem::copy_options::overwrite_existing);
    Game::DbConnection connection;
    ASSERT_EQ(connection.open(path.c_str()), Plinth::PE_OK);
    ASSERT_EQ(connection.exec(kUserConfigurations), Plinth::PE_OK);
    const char* const steps[] = {kBackTo28, kBackTo27, kBackTo26};
    for (int i = 0; i < 29 - version; ++i)
        ASSERT_EQ(connection.exec(steps[i]), Plinth::PE_OK) << "back to " << 28 - i;
}

// A working copy of the built template, as a new save starts.
struct FreshSave : ::testing::Test {
    void SetUp() override
    {
        std::filesystem::copy_file(HARVO_TEMPLATE_DATABASE, path);
        ASSERT_EQ(connection.open(path.c_str()), Plinth::PE_OK);
    }

    // Runs the query as the database thread would and expects it to succeed.
    Game::DbQueryResult run(const Game::DbQuery& query)
    {
        Game::DbQueryResult result;
        EXPECT_EQ(connection.runQuery(query, result), Plinth::PE_OK) << query.getSql();
        return result;
    }

    Game::Testing::DatabaseFolder folder;
    std::string path = folder / "save.sqlite";
    Game::DbConnection connection;
};

} // namespace Vornak::dov::db::Testing
