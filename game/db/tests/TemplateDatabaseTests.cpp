/*
 * Checks the database that a new save starts with, by running SQL through the fixture's connection
 * and comparing the answers as text. The tests go from the file's soundness and version, to the
 * league data in it, to statements that must run against its tables and views, and last to what
 * deleting a parent row does to the rows that depend on it. The first two tests only read. The
 * other two also write, and the last one builds its own configuration and season before it deletes
 * them in a fixed order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testsupport/CapturingSink.h"
#include "game/db/DovUpdate.h"
#include "game/sql/DbConnection.h"
#include "game/testsupport/DbTestSupport.h"
#include "game/testsupport/SaveFixtures.h"

using Vornak::Game::DbValue;
using Vornak::Game::Testing::answerOf;
using Vornak::dov::db::Testing::FreshSave;
using Vornak::Game::Testing::Answer;

TEST_F(FreshSave, IsSoundAndAtTheCurrentVersion)
{
    EXPECT_EQ(answerOf(connection, "PRAGMA integrity_check"), (Answer{{"ok"}}));
    EXPECT_EQ(answerOf(connection, "PRAGMA foreign_key_check"), Answer{});
    int32_t version = 0;
    ASSERT_EQ(connection.getUserVersion(version), Plinth::PE_OK);
    // Comparing with the constant ties the data to the code: raising the current version without
    // bringing this database up to it fails here.
    EXPECT_EQ(version, Vornak::dov::db::kCurrentSaveVersion);
}

// Each case is one query over the finished data, so a change to the teams, players or looks that
// breaks a rule shows up under the name of that rule.
TEST_F(FreshSave, HoldsTheLeagueTheGameExpects)
{
    // Every configuration's players by first name, with their batting spots (null off the line-up).
    const std::string namedPlayers =
        "WITH named(team, spot, name) AS (SELECT j.teamConfigurationID, l.battingOrder, a.firstName FROM "
        "team_configuration_character_attribute_joins j JOIN character_attributes a ON a.ID = j.characterAttributesID "
        "LEFT JOIN lineup_team_configuration_baseballplayer_join l ON l.teamConfigurationID = j.teamConfigurationID "
        "AND l.baseballPlayerID = j.baseballPlayerID) ";
    // Asking for y.team > x.team counts each pair of teams once and never pairs a team with
    // itself. Players off the line-up drop out by themselves, because their spot is null and null
    // equals nothing in SQL.
    const std::string sameSpotNames =
        namedPlayers + "SELECT count(*) FROM named x JOIN named y ON y.team > x.team AND y.spot = x.spot AND "
                       "y.name = x.name";
    // The inner query gives one row per pair of teams, with the number of different first names
    // they share. Two teams sharing six names leave one row after the filter, so the count becomes
    // 1 and the case fails; with five shared names the row is filtered out and the count stays 0.
    const std::string sharedNames =
        namedPlayers + "SELECT count(*) FROM (SELECT count(DISTINCT x.name) AS shared FROM named x JOIN named y ON "
                       "y.team > x.team AND y.name = x.name GROUP BY x.team, y.team) WHERE shared > 5";
    // An answer is a list of rows of text cells. An empty list means that the query returned no
    // rows, which differs from {{"0"}}, one row holding a zero.
    struct Case {
        const char* what;
        const char* sql;
        Answer answer;
    };
    // The cases prove their rule in different ways. Some count offenders and expect 0, or list
    // them and expect no rows, as the batting order case does. Others count the rows that satisfy
    // a chain of joins and expect the full number: 12 teams of 18 players give 216, and 12 teams
    // with 3 rotation places give 36. A row that breaks a join condition lowers such a count. Two
    // cases point into the strings built above, which must therefore live as long as this array.
    const Case cases[] = {
        {"team IDs run from 1 without gaps, six per division",
         "SELECT divisionID, count(*), min(ID), max(ID) FROM teams GROUP BY divisionID", {{"1", "6", "1", "6"}, {"2", "6", "7", "12"}}},
        {"one built-in configuration per team, with the team's ID",
         "SELECT count(*) FROM team_configurations c JOIN teams t ON c.ID = t.ID AND c.teamID = t.ID WHERE c.isBuiltIn = 1",
         {{"12"}}},
        {"no configuration of the user's own", "SELECT count(*) FROM team_configurations WHERE isBuiltIn = 0", {{"0"}}},
        {"eighteen players per team", "SELECT count(DISTINCT teamID), count(*) FROM baseball_players", {{"12", "216"}}},
        {"every player dressed once in his team's configuration",
         "SELECT count(*) FROM baseball_players p JOIN team_configuration_character_attribute_joins j "
         "ON j.baseballPlayerID = p.ID AND j.teamConfigurationID = p.teamID JOIN character_attributes a "
         "ON a.ID = j.characterAttributesID",
         {{"216"}}},
        {"batting orders 1 to 9 with one pitcher's spot per configuration",
         "SELECT teamConfigurationID FROM lineup_team_configuration_baseballplayer_join GROUP BY teamConfigurationID "
         "HAVING count(DISTINCT battingOrder) <> 9 OR min(battingOrder) <> 1 OR max(battingOrder) <> 9 "
         "OR sum(baseballPlayerPositionID = 1) <> 1",
         {}},
        {"rotation indexes 0 to 2 of the team's own starting pitchers",
         "SELECT count(*) FROM lineup_team_configuration_pitcher_rotation_join r JOIN baseball_players p "
         "ON p.ID = r.baseballPlayerID AND p.teamID = r.teamConfigurationID AND p.primaryPositionID = 1 "
         "AND p.secondaryPositionID = 1 WHERE r.rotationIndex BETWEEN 0 AND 2",
         {{"36"}}},
        {"no two teams bat the same first name at the same spot of their line-ups",
         sameSpotNames.c_str(), {{"0"}}},
        {"no two teams share more than five first names", sharedNames.c_str(), {{"0"}}},
        {"ratings between 0 and 1",
         "SELECT count(*) FROM baseball_players WHERE min(power, contact, speed, fielding, arm, mojo, velocity, junk, "
         "accuracy) < 0 OR max(power, contact, speed, fielding, arm, mojo, velocity, junk, accuracy) > 1",
         {{"0"}}},
        {"hair that fits the head", "SELECT count(*) FROM character_attributes a JOIN hair_head h ON h.ID = a.hairID "
                                    "JOIN hair_facial f ON f.ID = a.facialHairID WHERE h.headID <> a.headID OR f.headID <> a.headID",
         {{"0"}}},
        {"bodies offered in the editor, each build a man's and a woman's (her name begins with \"F\")",
         "SELECT sum(name GLOB 'F*'), sum(NOT name GLOB 'F*'), sum((name GLOB 'F*') <> (genderID = 2)) "
         "FROM character_bodies WHERE typeID = 1",
         {{"4", "4", "0"}}},
        {"a head for every head fit", "SELECT group_concat(ID, ' ') FROM (SELECT ID FROM heads ORDER BY ID)",
         {{"1 2 3 4 5 6 7 8"}}},
        {"every head with one bald choice, styled hair and facial hair",
         "SELECT count(*) FROM heads h WHERE (SELECT count(*) FROM hair_head WHERE headID = h.ID AND name = 'Bald') <> 1 "
         "OR (SELECT count(*) FROM hair_head WHERE headID = h.ID AND name <> 'Bald') = 0 "
         "OR (SELECT count(*) FROM hair_facial WHERE headID = h.ID) = 0",
         {{"0"}}},
        {"seven dispositions", "SELECT group_concat(ID, ' ') FROM (SELECT ID FROM character_dispositions ORDER BY ID)",
         {{"1 2 3 4 5 6 7"}}},
        {"three umpire crews of four, each dressed",
         "SELECT u.umpireTeamID, count(*) FROM umpires u JOIN umpire_visual_configuration_character_attribute_joins j "
         "ON j.umpireID = u.ID JOIN character_attributes a ON a.ID = j.characterAttributesID GROUP BY u.umpireTeamID",
         {{"1", "4"}, {"2", "4"}, {"3", "4"}}},
        {"the playable stadiums", "SELECT group_concat(ID || ':' || graphicsScene, ' ') FROM stadiums",
         {{"1:Stadium01 2:Stadium02 3:Stadium03 4:Stadium04 5:Stadium05 7:Stadium07"}}},
        {"modifiers of the four categories, each with ranks",
         "SELECT m.categoryID, count(DISTINCT m.ID), count(*) > count(DISTINCT m.ID) FROM modifiers m "
         "JOIN modifiers_ranks r ON r.modifierID = m.ID GROUP BY m.categoryID",
         {{"1", "3", "1"}, {"2", "3", "1"}, {"3", "3", "1"}, {"4", "3", "1"}}},
        {"a fresh account", "SELECT ID, level, xp, seed FROM xp", {{"1", "1", "0", "0"}}},
        {"no season", "SELECT (SELECT count(*) FROM seasons) + (SELECT count(*) FROM season_scheduled_games)", {{"0"}}},
        {"no configuration being cloned", "SELECT count(*) FROM character_attributes WHERE cloneID IS NOT NULL", {{"0"}}},
    };
    // EXPECT lets the remaining cases run after a failure, and the description tells which rule
    // was broken.
    for (const Case& c : cases)
        EXPECT_EQ(answerOf(connection, c.sql), c.answer) << c.what;
}

// Shows that the statements find the tables, columns and views they name. Their results are not
// compared, since the test asks only whether each one runs.
TEST_F(FreshSave, RunsTheStatementsOfTheDatabaseParts)
{
    // The values are bound in order to :1, :2 and so on, so a case needs as many values as its
    // highest parameter number.
    struct Case {
        const char* sql;
        std::vector<uint32_t> values;
    };
    // The cases share one connection and run in this order, so a row written by one is there for
    // those after it. A text may hold several statements: the help_system_state case uses :1 in
    // its DELETE and :2 in its INSERT, and so passes two values. The _Variables case opens and
    // commits its own transaction and drops its temporary table, so it leaves neither behind.
    // Names in double quotes, such as "MusicVolume" used as a value, rely on SQLite reading an
    // unknown quoted name as a string.
    const Case cases[] = {
        {"SELECT 0", {}},
        {"select * from input_mappings;", {}},
        {"select * from options;", {}},
        {"insert or replace into options (ID, name, value) values ((select ID from options where Name = \"MusicVolume\"), "
         "\"MusicVolume\", 56);",
         {}},
        {"select hasSeen, helpStoryID from help_system_state", {}},
        {" DELETE FROM help_system_state WHERE helpStoryID = :1; insert into help_system_state (name, hasSeen, "
         "helpStoryID) VALUES (\"\", 1, :2);",
         {7, 7}},
        {" BEGIN TRANSACTION; CREATE TEMP TABLE _Variables(Name TEXT PRIMARY KEY, RealValue REAL, IntegerValue "
         "INTEGER, BlobValue BLOB, TextValue TEXT); INSERT INTO _Variables (Name, IntegerValue) VALUES "
         "('newTeamConfigurationID', 0); DROP TABLE _Variables; COMMIT TRANSACTION;",
         {}},
        {"SELECT ID, name FROM teams WHERE teams.[ID] == :1", {3}},
        {"SELECT name from team_configurations WHERE ID = :1", {3}},
        {"select    t.[ID],    t.[name],    t.[divisionID] from teams t", {}},
        {"SELECT ID, name, abbreviatedName from baseball_player_positions", {}},
        {" SELECT * FROM lineup_team_configuration_pitcher_rotation_join WHERE teamConfigurationID = :1", {1}},
        {"SELECT * FROM lineup_team_configuration_baseballplayer_join WHERE teamConfigurationID = :1", {1}},
        {" SELECT umpires.* FROM umpires, umpire_team  WHERE umpires.umpireTeamID = umpire_team.ID  AND umpire_team.ID = :1 ",
         {2}},
        {"SELECT baseball_players.ID FROM baseball_players, teams WHERE TEAMS.ID=:1 AND baseball_players.teamID = teams.ID",
         {5}},
        {" SELECT *, modifiers_ranks.[ID] as modifierRankID  FROM modifiers, modifiers_ranks  WHERE modifiers.ID = "
         "modifiers_ranks.modifierID  ORDER BY levelRequired ",
         {}},
        {"select * from account_stats", {}},
        {"select * from xp", {}},
        {"SELECT * FROM v_season_schedule", {}},
        {"SELECT * FROM v_season_stats_batting", {}},
        {"SELECT * FROM v_season_stats_pitching", {}},
        {"SELECT pitcherID, seasonID, isPlayoffs, totalPitches FROM v_season_total_pitches", {}},
    };
    for (const Case& c : cases) {
        // The array is sized before it is filled by index; a case without parameters gives an
        // array of size 0 and skips the loop.
        Plinth::PSharray<DbValue> values;
        values.resize(uint32_t(c.values.size()));
        for (uint32_t i = 0; i < c.values.size(); ++i)
            values[i] = DbValue(c.values[i]);
        const Answer answer = answerOf(connection, c.sql, values);
        // A failed statement is recognised by a first cell that begins with "error"; rfind with
        // position 0 matches at the very start and nowhere else. The two empty checks come first
        // because the first cell can only be read when there is a row with a column in it, and a
        // query on an empty table is a pass.
        EXPECT_TRUE(answer.empty() || answer[0].empty() || answer[0][0].rfind("error", 0) != 0) << c.sql;
    }
}

// The copied attributes get the IDs 1001 to 1018, and the new join rows point at player ID + 1000.
// This works because the copy takes attributes 1 to 18 and team 1 has 18 players whose IDs must
// match them. The season, its game, the result and the pitching row all use ID 1, which forms a
// chain from the season down to the pitch count.
TEST_F(FreshSave, DeletingAParentTakesItsRowsAlongOrIsRefused)
{
    // A user configuration of team 1 dressed like the built-in one, and a season that uses it.
    ASSERT_EQ(connection.exec(
                  "INSERT INTO team_configurations (ID, teamID, name, isBuiltIn) VALUES (13, 1, 'Mine', 0);"
                  "INSERT INTO character_attributes (ID, firstName, lastName, dispositionID, skinTone, hairColor, "
                  "eyeColor, bodyID, headID, hairID, facialHairID, eyeConfigurationID) SELECT ID + 1000, firstName, "
                  "lastName, dispositionID, skinTone, hairColor, eyeColor, bodyID, headID, hairID, facialHairID, "
                  "eyeConfigurationID FROM character_attributes WHERE ID <= 18;"
                  "INSERT INTO team_configuration_character_attribute_joins (teamConfigurationID, baseballPlayerID, "
                  "characterAttributesID) SELECT 13, ID, ID + 1000 FROM baseball_players WHERE teamID = 1;"
                  "INSERT INTO seasons (ID, teamID, playoffSeriesLength) VALUES (1, 1, 3);"
                  "INSERT INTO season_team_configuration_joins (seasonID, teamConfigurationID) VALUES (1, 13);"
                  "INSERT INTO season_scheduled_games (ID, seasonID, homeTeamID, awayTeamID, stadiumID) VALUES (1, 1, 1, 2, 1);"
                  "INSERT INTO season_game_results (ID, homeRunsScored, awayRunsScored) VALUES (1, 4, 2);"
                  "INSERT INTO season_game_pitching (gameResultID, pitcherID, pitchCount) VALUES (1, 1, 90);"),
              Plinth::PE_OK);
    {
        // Catches what the refused delete reports, so that an expected error does not show among
        // the test's output. The block ends the capture before the statements that must succeed.
        Plinth::Testing::CapturingSink quiet;
        // Season 1 still refers to configuration 13 through season_team_configuration_joins, so
        // the delete has to fail.
        EXPECT_EQ(connection.exec("DELETE FROM team_configurations WHERE ID = 13"), Plinth::PE_UNKNOWN_ERROR);
    }
    // 216 players and 12 umpires make 228 attributes, and the 18 copies bring them to 246. The
    // full number shows that the refused delete did not take some of the copies with it.
    EXPECT_EQ(answerOf(connection, "SELECT count(*) FROM character_attributes"), (Answer{{"246"}}));

    // The season has to go before the configuration, because its join row is what blocks the other
    // delete.
    ASSERT_EQ(connection.exec("DELETE FROM seasons WHERE ID = 1"), Plinth::PE_OK);
    // Counts cannot be negative, so a sum of 0 means that each of the four tables is empty. The
    // result and pitching rows do not name the season; they must go by way of the scheduled game.
    EXPECT_EQ(answerOf(connection, "SELECT (SELECT count(*) FROM season_team_configuration_joins) + (SELECT count(*) "
                                   "FROM season_scheduled_games) + (SELECT count(*) FROM season_game_results) + "
                                   "(SELECT count(*) FROM season_game_pitching)"),
              (Answer{{"0"}}));
    // The same statement that was refused above now succeeds, since no season uses the
    // configuration any longer.
    ASSERT_EQ(connection.exec("DELETE FROM team_configurations WHERE ID = 13"), Plinth::PE_OK);
    // Both numbers matter: the count is back to 228, and a highest ID of 228 shows that the copies
    // from 1001 up are the ones that went, while the built-in configuration kept its own.
    EXPECT_EQ(answerOf(connection, "SELECT count(*), max(ID) FROM character_attributes"), (Answer{{"228", "228"}}));
    // Finally, no remaining row may point at something the two deletes removed.
    EXPECT_EQ(answerOf(connection, "PRAGMA foreign_key_check"), Answer{});
}
