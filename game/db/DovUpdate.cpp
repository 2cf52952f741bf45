/*
 * Brings a save database forward one step at a time: a step is a fixed table of SQL statements,
 * and applyOwn runs that table in order on one connection until something fails. The kind stored
 * with a statement decides whether its text is run as it stands, read for a number, filled in with
 * a number or checked for an answer. Tables are changed by building a replacement, copying the
 * rows, dropping the old table and renaming the new one, so the order of the statements matters as
 * much as their text. The step objects link to one another from the oldest version to the newest.
 */
#include "game/db/DovUpdate.h"

#include "engine/core/containers/PString.h"
#include "game/sql/DbConnection.h"

using Plinth::PResult;

namespace Vornak::dov::db {

namespace {

using Kind = DovUpdate::Kind;

// The table renames below rely on SQLite's old rename, which leaves references to the renamed
// table's name in views, triggers and other tables as they are.
constexpr const char* kLegacyRename = "PRAGMA legacy_alter_table=ON;";

constexpr DovUpdate::Statement kStep26Statements[] = {
    {Kind::Exec, "PRAGMA foreign_keys=OFF;"},
    {Kind::Exec, "BEGIN TRANSACTION;"},
    {Kind::Exec, "CREATE TABLE [new_seasons] (  [ID] INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,   [teamID] INTEGER NOT NULL REFERENCES [teams]([ID]),   [teamConfigurationID] INTEGER NOT NULL REFERENCES [team_configurations]([ID]) ON DELETE RESTRICT ON UPDATE RESTRICT,   [playoffSeriesLength] INTEGER NOT NULL,   [battingEgo] INTEGER NOT NULL DEFAULT 20,   [baserunningEgo] INTEGER NOT NULL DEFAULT 20,   [pitchingEgo] INTEGER NOT NULL DEFAULT 20,   [fieldingEgo] INTEGER NOT NULL DEFAULT 20);"},
    {Kind::Exec, "INSERT INTO [new_seasons] SELECT ID, teamID, teamConfigurationID, playoffSeriesLength, defaultEgo as battingEgo, defaultEgo as baserunningEgo, defaultEgo as pitchingEgo, defaultEgo as fieldingEgo from seasons;"},
    {Kind::Exec, "DROP TABLE [seasons];"},
    {Kind::Exec, "ALTER TABLE [new_seasons] RENAME TO [seasons];"},
    {Kind::RememberSchemaVersion, "PRAGMA schema_version;"},
    {Kind::Exec, "PRAGMA writable_schema=ON;"},
    {Kind::Exec, "UPDATE sqlite_master SET sql='CREATE TABLE [season_game_results] (  [ID] INTEGER NOT NULL PRIMARY KEY REFERENCES [season_scheduled_games]([ID]) ON DELETE CASCADE,   [homeRunsScored] INTEGER NOT NULL,   [awayRunsScored] INTEGER NOT NULL,   [starPoints] INTEGER NOT NULL DEFAULT 0,   [minEgo] INTEGER NOT NULL DEFAULT 0)' WHERE type='table' AND name='season_game_results';"},
    {Kind::SetSchemaVersionAfterRemembered, "PRAGMA schema_version=%d;"},
    {Kind::Exec, "PRAGMA writable_schema=OFF;"},
    {Kind::RequireIntegrityOk, "PRAGMA integrity_check;"},
    {Kind::Exec, "COMMIT TRANSACTION;"},
    {Kind::Exec, "PRAGMA foreign_keys=ON;"},
};

// The copies with SELECT * need the old tables to have the new tables' columns in the same order.
// The trigger is created after the rename because dropping a table drops its triggers.
// season_team_configuration_joins is filled from seasons.teamConfigurationID before seasons is
// rebuilt without that column; the other way round the choice would be lost. A season of team 3
// gets its own configuration plus the 'default' ones, not built in, of teams other than 3. With
// foreign keys on, dropping seasons would cascade into these new rows.
constexpr DovUpdate::Statement kStep27Statements[] = {
    {Kind::Exec, "PRAGMA foreign_keys=OFF;"},
    {Kind::Exec, "BEGIN TRANSACTION;"},
    {Kind::Exec,
     "CREATE TABLE [new_team_configuration_character_attribute_joins] (\n"
     "  [ID] INTEGER NOT NULL ON CONFLICT ABORT PRIMARY KEY ON CONFLICT ABORT AUTOINCREMENT, \n"
     "  [teamConfigurationID] INTEGER NOT NULL ON CONFLICT ABORT REFERENCES [team_configurations]([ID]) ON DELETE CASCADE, \n"
     "  [baseballPlayerID] INTEGER NOT NULL ON CONFLICT ABORT REFERENCES [baseball_players]([ID]), \n"
     "  [characterAttributesID] INTEGER NOT NULL ON CONFLICT ABORT REFERENCES [character_attributes]([ID]) ON DELETE CASCADE,   UNIQUE([teamConfigurationID], [baseballPlayerID]));"},
    {Kind::Exec, "INSERT INTO [new_team_configuration_character_attribute_joins] SELECT * FROM [team_configuration_character_attribute_joins];"},
    {Kind::Exec, "DROP TABLE [team_configuration_character_attribute_joins];"},
    {Kind::Exec, "ALTER TABLE [new_team_configuration_character_attribute_joins] RENAME TO [team_configuration_character_attribute_joins];"},
    {Kind::Exec,
     "CREATE TRIGGER [delete_character_attributes]\n"
     " BEFORE DELETE\n"
     " ON [team_configuration_character_attribute_joins]\n"
     " FOR EACH ROW\n"
     " BEGIN\n"
     " DELETE FROM character_attributes WHERE character_attributes.ID = old.characterAttributesID;\n"
     " END;"},
    {Kind::Exec,
     "CREATE TABLE [new_character_attributes] (\n"
     "  [ID] INTEGER NOT NULL ON CONFLICT ABORT PRIMARY KEY ON CONFLICT ABORT AUTOINCREMENT, \n"
     "  [firstName] CHAR(25) NOT NULL ON CONFLICT ABORT, \n"
     "  [lastName] CHAR(25) NOT NULL ON CONFLICT ABORT, \n"
     "  [dispositionID] INTEGER NOT NULL ON CONFLICT ABORT REFERENCES [character_dispositions]([ID]) ON DELETE RESTRICT, \n"
     "  [skinTone] INTEGER NOT NULL ON CONFLICT ABORT, \n"
     "  [hairColor] INTEGER NOT NULL ON CONFLICT ABORT, \n"
     "  [eyeColor] INTEGER NOT NULL ON CONFLICT ABORT, \n"
     "  [bodyID] INTEGER NOT NULL ON CONFLICT ABORT REFERENCES [character_bodies]([ID]), \n"
     "  [headID] INTEGER NOT NULL ON CONFLICT ABORT REFERENCES [heads]([ID]), \n"
     "  [hairID] INTEGER NOT NULL ON CONFLICT ABORT REFERENCES [hair_head]([ID]), \n"
     "  [facialHairID] INTEGER NOT NULL ON CONFLICT ABORT REFERENCES [hair_facial]([ID]), \n"
     "  [eyeConfigurationID] INTEGER NOT NULL ON CONFLICT ABORT, \n"
     "  [headScale] FLOAT NOT NULL DEFAULT (0.85), \n"
     "  [uniqueAnim0] INTEGER NOT NULL DEFAULT (ABS(RANDOM())), \n"
     "  [uniqueAnim1] INTEGER NOT NULL DEFAULT (ABS(RANDOM())), \n"
     "  [uniqueAnim2] INTEGER NOT NULL DEFAULT (ABS(RANDOM())), \n"
     "  [uniqueAnim3] INTEGER NOT NULL DEFAULT (ABS(RANDOM())), \n"
     "  [uniqueAnim4] INTEGER NOT NULL DEFAULT (ABS(RANDOM())), \n"
     "  [uniqueAnim5] INTEGER NOT NULL DEFAULT (ABS(RANDOM())), \n"
     "  [uniqueAnim6] INTEGER NOT NULL DEFAULT (ABS(RANDOM())), \n"
     "  [uniqueAnim7] INTEGER NOT NULL DEFAULT (ABS(RANDOM())), \n"
     "  [uniqueAnim8] INTEGER NOT NULL DEFAULT (ABS(RANDOM())), \n"
     "  [uniqueAnim9] INTEGER NOT NULL DEFAULT (ABS(RANDOM())), \n"
     "  [cloneID] INTEGER DEFAULT NULL, \n"
     "  [playerJerseyNumber] INTEGER NOT NULL DEFAULT (ABS(RANDOM() % 99)));"},
    {Kind::Exec, "INSERT INTO [new_character_attributes] SELECT * FROM [character_attributes];"},
    {Kind::Exec, "DROP TABLE [character_attributes];"},
    {Kind::Exec, "ALTER TABLE [new_character_attributes] RENAME TO [character_attributes];"},
    {Kind::Exec,
     "CREATE TABLE [season_team_configuration_joins] (\n"
     "  [ID] INTEGER NOT NULL PRIMARY KEY, \n"
     "  [seasonID] INTEGER NOT NULL REFERENCES [seasons]([ID]) ON DELETE CASCADE, \n"
     "  [teamConfigurationID] INTEGER NOT NULL REFERENCES [team_configurations]([ID]) ON DELETE RESTRICT, \n"
     "  UNIQUE([seasonID], [teamConfigurationID]));"},
    {Kind::Exec,
     "INSERT INTO [season_team_configuration_joins] (seasonID, teamConfigurationID)\n"
     " SELECT ID as seasonID, teamConfigurationID FROM [seasons];"},
    {Kind::Exec,
     "INSERT INTO [season_team_configuration_joins] (seasonID, teamConfigurationID)\n"
     "SELECT s.[ID] as seasonID, c.[ID] as teamConfigurationID\n"
     "FROM [team_configurations] c, [seasons] s\n"
     "WHERE c.[teamID] <> s.[teamID]\n"
     "  AND c.[isBuiltIn] = 0\n"
     "  AND c.[name] = 'default';"},
    {Kind::Exec, "DROP VIEW [v_season_schedule];"},
    {Kind::Exec,
     "CREATE VIEW [v_season_schedule] AS \n"
     "SELECT games.[seasonID],\n"
     "       games.ID as gameID,\n"
     "       games.[homeTeamID],\n"
     "       games.[awayTeamID],\n"
     "       results.[homeRunsScored] as homeRunsScored,\n"
     "       results.[awayRunsScored] as awayRunsScored,\n"
     "       home_pitcher.[firstName] as probableHomePitcherFirstName,\n"
     "       home_pitcher.[lastName] as probableHomePitcherLastName,\n"
     "       away_pitcher.[firstName] as probableAwayPitcherFirstName,\n"
     "       away_pitcher.[lastName] as probableAwayPitcherLastName,\n"
     "       home_game_numbers.[homeGameNumber],\n"
     "       away_game_numbers.[awayGameNumber],\n"
     "       games.[playoffSeriesNumber]\n"
     " from season_scheduled_games games \n"
     " left join season_game_results results on results.[ID] = games.[ID] \n"
     "\n"
     " -- Find the game number for each team by counting the number of previous games played by each team.\n"
     " join (select home_games.[ID], count(prev_home_games.[ID]) as homeGameNumber\n"
     "      from season_scheduled_games home_games\n"
     "      left join season_scheduled_games prev_home_games on prev_home_games.[seasonID] = home_games.[seasonID] and (prev_home_games.[awayTeamID] = home_games.[homeTeamID] or prev_home_games.[homeTeamID] = home_games.[homeTeamID]) and prev_home_games.[ID] < home_games.[ID]\n"
     "      group by home_games.[ID]) as home_game_numbers\n"
     "      on home_game_numbers.[ID] = games.[ID]\n"
     " join (select away_games.[ID], count(prev_away_games.[ID]) as awayGameNumber\n"
     "      from season_scheduled_games away_games\n"
     "      left join season_scheduled_games prev_away_games on prev_away_games.[seasonID] = away_games.[seasonID] and (prev_away_games.[awayTeamID] = away_games.[awayTeamID] or prev_away_games.[homeTeamID] = away_games.[awayTeamID]) and prev_away_games.[ID] < away_games.[ID]\n"
     "      group by away_games.[ID]) as away_game_numbers\n"
     "      on away_game_numbers.[ID] = games.[ID]\n"
     "\n"
     " -- Join to the team_configurations for each team.\n"
     " JOIN season_team_configuration_joins home_tc_join ON home_tc_join.[seasonID] = games.[seasonID]\n"
     " JOIN season_team_configuration_joins away_tc_join ON away_tc_join.[seasonID] = games.[seasonID]\n"
     " JOIN team_configurations home_tc on home_tc.[ID] = home_tc_join.[teamConfigurationID] and home_tc.[teamID] = games.[homeTeamID]\n"
     " JOIN team_configurations away_tc on away_tc.[ID] = away_tc_join.[teamConfigurationID] and away_tc.[teamID] = games.[awayTeamID]\n"
     "\n"
     " -- Join the pitching rotation table based on:\n"
     " -- 1. (for AI teams) homeTeamID/awayTeamID to get the pitching rotation for the default configuration\n"
     " -- or\n"
     " -- 2. (for Human team) the season_team_configuration_joins table\n"
     " -- This prevents the user from nerfing the AI teams by mucking with their starting rotation.\n"
     " join seasons season on season.[ID] = games.[seasonID]\n"
     " join lineup_team_configuration_pitcher_rotation_join home_rotation on home_rotation.[teamConfigurationID] = coalesce(nullif(games.[homeTeamID], season.[teamID]), home_tc_join.[teamConfigurationID]) and home_rotation.[rotationIndex] = (home_game_numbers.[homeGameNumber] % 3)\n"
     " join lineup_team_configuration_pitcher_rotation_join away_rotation on away_rotation.[teamConfigurationID] = coalesce(nullif(games.[awayTeamID], season.[teamID]), away_tc_join.[teamConfigurationID]) and away_rotation.[rotationIndex] = (away_game_numbers.[awayGameNumber] % 3)\n"
     "\n"
     " -- Join to the character_attributes records for both pitchers. Use the result from the\n"
     " -- season_team_configuration_joins table for both AI and human teams since only the\n"
     " -- character names are being returned.\n"
     " join team_configuration_character_attribute_joins home_pitcher_ca_join on home_pitcher_ca_join.[teamConfigurationID] = home_tc.[ID] and home_pitcher_ca_join.[baseballPlayerID] = home_rotation.[baseballPlayerID]\n"
     " join team_configuration_character_attribute_joins away_pitcher_ca_join on away_pitcher_ca_join.[teamConfigurationID] = away_tc.[ID] and away_pitcher_ca_join.[baseballPlayerID] = away_rotation.[baseballPlayerID]\n"
     " join character_attributes home_pitcher on home_pitcher.[ID] = home_pitcher_ca_join.[characterAttributesID]\n"
     " join character_attributes away_pitcher on away_pitcher.[ID] = away_pitcher_ca_join.[characterAttributesID];"},
    {Kind::Exec, "DROP VIEW [v_season_stats_batting];"},
    {Kind::Exec,
     "CREATE VIEW [v_season_stats_batting] AS \n"
     "select stats_common.*,\n"
     "       hits / cast(nullif(atBats, 0) as real) as battingAverage,\n"
     "       onBasePct + sluggingPct as onBasePlusSlugging,\n"
     "       (hits - homeruns) / cast(nullif(atBats - strikeOuts - homeruns + sacrificeFlies, 0) as real) as babip,\n"
     "       ((hits - doubles - triples - homeruns) + 2 * doubles + 3 * triples + 4 * homeruns) as totalBases,\n"
     "       atBats / cast(nullif(homeruns, 0) as real) as atBatsPerHomeRun,\n"
     "       strikeOuts / cast(nullif(plateAppearances, 0) as real) as strikeoutPct,\n"
     "       baseOnBalls / cast(nullif(plateAppearances, 0) as real) as baseOnBallsPct,\n"
     "       extraBaseHits / cast(nullif(plateAppearances, 0) as real) as extraBaseHitsPct\n"
     " from (\n"
     "       -- Sub-select to allow for some calculated values to be reused (plateAppearances, onBasePct, sluggingPct)\n"
     "       select stats.*,\n"
     "              players.[teamID],\n"
     "              attr.[firstName],\n"
     "              attr.[lastName],\n"
     "              players.[primaryPositionID],\n"
     "              cbpj.[baseballPlayerPositionID] as lineupPosition,\n"
     "              cbpj.[battingOrder],\n"
     "              (case when players.[primaryPositionID] = 1 then players.[secondaryPositionID] else NULL end) as pitcherRole,\n"
     "              cprj.[rotationIndex],\n"
     "              (stats.[atBats] + stats.[baseOnBalls] + stats.[sacrificeFlies] + stats.[sacrificeHits] + stats.[hitByPitch]) as plateAppearances,\n"
     "              (stats.[atBats] + stats.[baseOnBalls] + stats.[sacrificeFlies] + stats.[sacrificeHits] + stats.[hitByPitch]) / cast(nullif(count(completed_games.[ID]), 0) as REAL) as plateAppearancesPerGame,\n"
     "              (hits + baseOnBalls + hitByPitch) / cast(nullif(atBats + baseOnBalls + hitByPitch + sacrificeFlies, 0) as real) as onBasePct,\n"
     "              ((hits - doubles - triples - homeruns) + 2 * doubles + 3 * triples + 4 * homeruns) / cast(nullif(atBats, 0) as real) as sluggingPct,\n"
     "              doubles + triples + homeruns as extraBaseHits\n"
     "       from season_stats_batting stats\n"
     "       join baseball_players players on players.[ID] = stats.[playerID]\n"
     "\n"
     "       -- Join the character_attributes table via season_team_configuration_joins.\n"
     "       join season_team_configuration_joins config_joins on config_joins.[seasonID] = stats.[seasonID]\n"
     "       join team_configurations configs on configs.[teamID] = players.[teamID] and configs.[ID] = config_joins.[teamConfigurationID]\n"
     "       join team_configuration_character_attribute_joins aj on aj.[baseballPlayerID] = players.[ID] and aj.[teamConfigurationID] = configs.[ID]\n"
     "       join character_attributes attr on attr.[ID] = aj.[characterAttributesID]\n"
     "\n"
     "       -- Join the lineup and pitching rotation tables based on:\n"
     "       -- 1. (for AI teams) players.[teamID] to get the pitching rotation for the default configuration\n"
     "       -- or\n"
     "       -- 2. (for Human team) the season_team_configuration_joins table\n"
     "       -- This matches what the v_season_schedule view does to prevent the user from nerfing the AI\n"
     "       -- teams by mucking with their starting rotation.\n"
     "       join seasons season on season.[ID] = stats.[seasonID]\n"
     "       left join lineup_team_configuration_baseballplayer_join cbpj on cbpj.[baseballPlayerID] = stats.[playerID] and cbpj.[teamConfigurationID] = coalesce(nullif(players.[teamID], season.[teamID]), config_joins.[teamConfigurationID])\n"
     "       left join lineup_team_configuration_pitcher_rotation_join cprj on cprj.[baseballPlayerID] = stats.[playerID] and cprj.[teamConfigurationID] = coalesce(nullif(players.[teamID], season.[teamID]), config_joins.[teamConfigurationID])\n"
     "\n"
     "       -- Join on each completed game this player's team played in.\n"
     "       left join season_scheduled_games games on (games.[awayTeamID] = players.[teamID] or games.[homeTeamID] = players.[teamID]) and games.[seasonID] = stats.[seasonID] and case when games.[playoffSeriesNumber] is null then 0 else 1 end = stats.[isPlayoffs]\n"
     "       join season_game_results completed_games on completed_games.[ID] = games.[ID]\n"
     "\n"
     "       group by stats.[ID]\n"
     " ) as stats_common;"},
    {Kind::Exec, "DROP VIEW [v_season_stats_pitching];"},
    {Kind::Exec,
     "CREATE VIEW [v_season_stats_pitching] AS \n"
     "select stats.*,\n"
     "       players.[teamID],\n"
     "       attr.[firstName],\n"
     "       attr.[lastName],\n"
     "       players.[primaryPositionID],\n"
     "       NULL as lineupPosition,\n"
     "       NULL as battingOrder,\n"
     "       (case when players.[primaryPositionID] = 1 then players.[secondaryPositionID] else NULL end) as pitcherRole,\n"
     "       cprj.[rotationIndex],\n"
     "       earnedRuns / (nullif(outsPitched, 0) / 27.0) as ERA,\n"
     "       hits / cast(nullif(battersFaced - baseOnBalls - battersHitByPitch, 0) as real) as opponent_AVG,\n"
     "       (baseOnBalls + hits) / (nullif(outsPitched, 0) / 3.0) as WHIP,\n"
     "       coalesce(pitches.totalPitches, 0) as totalPitches,\n"
     "       wins / cast(nullif(wins + losses, 0) as real) as winPct,\n"
     "       (hits + baseOnBalls + battersHitByPitch) / cast(nullif(battersFaced, 0) as real) as opponent_OBP,\n"
     "       strikeouts / (nullif(outsPitched, 0) / 27.0) as strikeouts_9,\n"
     "       baseOnBalls / (nullif(outsPitched, 0) / 27.0) as baseOnBalls_9,\n"
     "       hits / (nullif(outsPitched, 0) / 27.0) as hits_9,\n"
     "       strikeouts / cast(max(baseOnBalls, 1) as real) as strikeoutsPerWalk,\n"
     "       pitches.totalPitches / (nullif(outsPitched, 0) / 3.0) as pitchesPerInningPitched,\n"
     "       (stats.[outsPitched] / 3.0) / nullif(count(completed_games.[ID]), 0) as inningsPitchedPerGame\n"
     " from season_stats_pitching stats\n"
     " join baseball_players players on players.[ID] = stats.[playerID]\n"
     "\n"
     " -- Join the character_attributes table via season_team_configuration_joins.\n"
     " join season_team_configuration_joins config_joins on config_joins.[seasonID] = stats.[seasonID]\n"
     " join team_configurations configs on configs.[teamID] = players.[teamID] and configs.[ID] = config_joins.[teamConfigurationID]\n"
     " join team_configuration_character_attribute_joins aj on aj.[baseballPlayerID] = players.[ID] and aj.[teamConfigurationID] = configs.[ID]\n"
     " join character_attributes attr on attr.[ID] = aj.[characterAttributesID]\n"
     "\n"
     " left join v_season_total_pitches pitches on pitches.[pitcherID] = stats.[playerID] and pitches.[seasonID] = stats.[seasonID] and pitches.[isPlayoffs] = stats.[isPlayoffs]\n"
     "\n"
     " -- Join on each completed game this player's team played in.\n"
     " left join season_scheduled_games games on (games.[awayTeamID] = players.[teamID] or games.[homeTeamID] = players.[teamID]) and games.[seasonID] = stats.[seasonID] and case when games.[playoffSeriesNumber] is null then 0 else 1 end = stats.[isPlayoffs]\n"
     " join season_game_results completed_games on completed_games.[ID] = games.[ID]\n"
     "\n"
     " -- Join the pitching rotation table based on:\n"
     " -- 1. (for AI teams) players.[teamID] to get the pitching rotation for the default configuration\n"
     " -- or\n"
     " -- 2. (for Human team) the season_team_configuration_joins table\n"
     " -- This matches what the v_season_schedule view does to prevent the user from nerfing the AI\n"
     " -- teams by mucking with their starting rotation.\n"
     " join seasons season on season.[ID] = stats.[seasonID]\n"
     " left join lineup_team_configuration_pitcher_rotation_join cprj on cprj.[baseballPlayerID] = stats.[playerID] and cprj.[teamConfigurationID] = coalesce(nullif(players.[teamID], season.[teamID]), config_joins.[teamConfigurationID])\n"
     "\n"
     " group by stats.[ID];"},
    {Kind::Exec,
     "CREATE TABLE [new_seasons] (\n"
     "  [ID] INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,\n"
     "  [teamID] INTEGER NOT NULL REFERENCES [teams]([ID]),\n"
     "  [playoffSeriesLength] INTEGER NOT NULL,\n"
     "  [battingEgo] INTEGER NOT NULL DEFAULT 20,\n"
     "  [baserunningEgo] INTEGER NOT NULL DEFAULT 20,\n"
     "  [pitchingEgo] INTEGER NOT NULL DEFAULT 20,\n"
     "  [fieldingEgo] INTEGER NOT NULL DEFAULT 20);"},
    {Kind::Exec,
     "INSERT INTO [new_seasons]\n"
     "        (ID, teamID, playoffSeriesLength, battingEgo, baserunningEgo, pitchingEgo, fieldingEgo)\n"
     "  SELECT ID, teamID, playoffSeriesLength, battingEgo, baserunningEgo, pitchingEgo, fieldingEgo\n"
     "  FROM [seasons];"},
    {Kind::Exec, "DROP TABLE [seasons];"},
    {Kind::Exec, "ALTER TABLE [new_seasons] RENAME TO [seasons];"},
    {Kind::Exec, "UPDATE baseball_players SET secondaryPositionID = 8 WHERE ID = 211;"},
    {Kind::Exec, "UPDATE baseball_players SET secondaryPositionID = 9 WHERE ID = 126;"},
    {Kind::Exec, "UPDATE baseball_players SET secondaryPositionID = 9 WHERE ID = 176;"},
    {Kind::Exec, "UPDATE baseball_players SET secondaryPositionID = 8 WHERE ID = 216;"},
    {Kind::Exec, "COMMIT TRANSACTION;"},
    {Kind::Exec, "PRAGMA foreign_keys=ON;"},
};

// A row describes one keyboard or mouse source of an action, with actions, types and keys stored
// by name. There is no primary key or unique constraint, so an action with two sources simply has
// two rows with the same inputActionName. A single statement is atomic in SQLite, which is why
// this step needs no transaction of its own. Without IF NOT EXISTS, the step fails on a database
// that already has the table. The table starts out empty, and loadInputMappings answers an empty
// result with the default map.
constexpr DovUpdate::Statement kStep28Statements[] = {
    {Kind::Exec,
     "CREATE TABLE [input_mappings] (\n"
     "  [inputActionName] CHAR NOT NULL, \n"
     "  [inputType] CHAR NOT NULL, \n"
     "  [posSemantic] CHAR NOT NULL, \n"
     "  [negSemantic] CHAR NOT NULL, \n"
     "  [isInverted] BOOLEAN NOT NULL DEFAULT 0, \n"
     "  [scale] FLOAT NOT NULL DEFAULT (1.0));"},
};

} // namespace

// The steps are defined last one first: objects in one source file are constructed in the order of
// their definitions, so a step is handed the address of a successor that already exists. The null
// here ends the chain. A step for a later version would be defined above this one and take the
// place of the null. The statement tables have static storage, so the spans kept by the steps stay
// valid for the whole run; a table local to a function would leave its span dangling.
DovUpdate DovUpdate28(28, kStep28Statements, nullptr);
// In this step's schedule view a team's game number counts its earlier games in the season, so the
// first game has 0 and the fifth has 4, which picks rotationIndex 4 % 3 = 1. In a season of team
// 3, nullif leaves team 5 as it is and the rotation of configuration 5 is used; team 3 itself
// gives null and falls back to the joined configuration. This relies on a default configuration
// having its team's ID. In the statistics views, nullif turns a zero divisor into a NULL result,
// and 2 earned runs in 18 outs give an ERA of 2 / (18 / 27.0) = 3.
DovUpdate DovUpdate27(27, kStep27Statements, &DovUpdate28);
// This step has to come before step 27, which copies battingEgo and the other three ego columns by
// name. A seasons table has those only after defaultEgo has been split here. Step 27 also still
// needs the teamConfigurationID that this step carries over.
DovUpdate DovUpdate26(26, kStep26Statements, &DovUpdate27);

PResult DovUpdate::applyOwn(Game::DbConnection& connection) const
{
    // Set at the start of every step, so it holds whichever step the chain is entered at. With
    // SQLite's newer rename, a statement such as renaming new_seasons to seasons also checks and
    // rewrites the rest of the schema, and can fail on a view that names a table dropped a moment
    // earlier.
    PResult result = connection.exec(kLegacyRename);
    // Carries the number from RememberSchemaVersion to SetSchemaVersionAfterRemembered within this
    // one call. A table must list the two in that order: with nothing remembered, the later
    // statement would write 0 + 1 = 1 as the schema version.
    int32_t schemaVersion = 0;
    for (const Statement& statement : mStatements) {
        if (result != Plinth::PE_OK)
            break;
        // There is no default case: a kind added to the enum without a case here would be passed
        // over silently, with result still PE_OK from the statement before it.
        switch (statement.kind) {
        case Kind::Exec:
            // The text goes to SQLite unformatted. It has to, because several statements contain a
            // percent sign as the modulo operator, as in RANDOM() % 99 or homeGameNumber % 3,
            // which a format call would take for a placeholder.
            result = connection.exec(statement.sql);
            break;
        case Kind::RememberSchemaVersion:
            // The statement is a query whose one number is needed later, so it can't go through
            // exec, which hands back only a result code.
            result = connection.querySingleInt(statement.sql, schemaVersion);
            break;
        case Kind::SetSchemaVersionAfterRemembered: {
            Plinth::PString sql;
            // A remembered 41 is written back as 42. SQLite compares this number with the one its
            // parsed schema was read under, and reads the schema again when they differ. An UPDATE
            // of sqlite_master doesn't change the number by itself, so without this statement the
            // old definition of season_game_results could stay in use. The %d in the statement's
            // text takes the number, and the formatted string is a named local so that its text
            // outlives the exec call.
            result = connection.exec(Plinth::PString::format(sql, statement.sql, schemaVersion + 1).getText());
            break;
        }
        case Kind::RequireIntegrityOk: {
            Plinth::PString verdict;
            result = connection.querySingleText(statement.sql, verdict);
            if (result == Plinth::PE_OK && !(verdict == "ok"))
                result = Plinth::PE_UNKNOWN_ERROR;
            break;
        }
        }
    }
    return result;
}

} // namespace Vornak::dov::db
