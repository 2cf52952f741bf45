-- The save database's tables at schema version 29. The tables that the upgrade steps rebuild or
-- create carry the declarations those steps leave behind, word for word, so that an upgraded save
-- and a fresh copy of this template hold the same schema.
PRAGMA foreign_keys = ON;

CREATE TABLE [teams] (
  [ID] INTEGER NOT NULL PRIMARY KEY,
  [name] TEXT NOT NULL,
  [divisionID] INTEGER NOT NULL,
  [description] TEXT NOT NULL DEFAULT '');

CREATE TABLE [team_configurations] (
  [ID] INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,
  [teamID] INTEGER NOT NULL REFERENCES [teams]([ID]),
  [name] TEXT NOT NULL,
  [isBuiltIn] INTEGER NOT NULL DEFAULT 0,
  [outfitID] INTEGER NOT NULL DEFAULT 1,
  [staffReplenishmentFactor] REAL NOT NULL DEFAULT 0.5,
  [lastPermuteSeed] INTEGER NOT NULL DEFAULT 0);

CREATE TABLE [baseball_player_positions] (
  [ID] INTEGER NOT NULL PRIMARY KEY,
  [name] TEXT NOT NULL,
  [abbreviatedName] TEXT NOT NULL);

-- Ratings are reals from 0 to 1.
CREATE TABLE [baseball_players] (
  [ID] INTEGER NOT NULL PRIMARY KEY,
  [teamID] INTEGER NOT NULL REFERENCES [teams]([ID]),
  [primaryPositionID] INTEGER NOT NULL REFERENCES [baseball_player_positions]([ID]),
  [secondaryPositionID] INTEGER NOT NULL,
  [batsID] INTEGER NOT NULL,
  [throwsID] INTEGER NOT NULL,
  [power] REAL NOT NULL,
  [contact] REAL NOT NULL,
  [speed] REAL NOT NULL,
  [fielding] REAL NOT NULL,
  [arm] REAL NOT NULL,
  [mojo] REAL NOT NULL,
  [velocity] REAL NOT NULL,
  [junk] REAL NOT NULL,
  [accuracy] REAL NOT NULL);

CREATE TABLE [character_bodies] (
  [ID] INTEGER NOT NULL PRIMARY KEY,
  [name] TEXT NOT NULL,
  [genderID] INTEGER NOT NULL,
  [typeID] INTEGER NOT NULL);

CREATE TABLE [character_dispositions] (
  [ID] INTEGER NOT NULL PRIMARY KEY,
  [name] TEXT NOT NULL);

CREATE TABLE [heads] (
  [ID] INTEGER NOT NULL PRIMARY KEY,
  [name] TEXT NOT NULL);

CREATE TABLE [hair_head] (
  [ID] INTEGER NOT NULL PRIMARY KEY,
  [headID] INTEGER NOT NULL REFERENCES [heads]([ID]),
  [name] TEXT NOT NULL);

CREATE TABLE [hair_facial] (
  [ID] INTEGER NOT NULL PRIMARY KEY,
  [headID] INTEGER NOT NULL REFERENCES [heads]([ID]),
  [name] TEXT NOT NULL);

CREATE TABLE "character_attributes" (
  [ID] INTEGER NOT NULL ON CONFLICT ABORT PRIMARY KEY ON CONFLICT ABORT AUTOINCREMENT, 
  [firstName] CHAR(25) NOT NULL ON CONFLICT ABORT, 
  [lastName] CHAR(25) NOT NULL ON CONFLICT ABORT, 
  [dispositionID] INTEGER NOT NULL ON CONFLICT ABORT REFERENCES [character_dispositions]([ID]) ON DELETE RESTRICT, 
  [skinTone] INTEGER NOT NULL ON CONFLICT ABORT, 
  [hairColor] INTEGER NOT NULL ON CONFLICT ABORT, 
  [eyeColor] INTEGER NOT NULL ON CONFLICT ABORT, 
  [bodyID] INTEGER NOT NULL ON CONFLICT ABORT REFERENCES [character_bodies]([ID]), 
  [headID] INTEGER NOT NULL ON CONFLICT ABORT REFERENCES [heads]([ID]), 
  [hairID] INTEGER NOT NULL ON CONFLICT ABORT REFERENCES [hair_head]([ID]), 
  [facialHairID] INTEGER NOT NULL ON CONFLICT ABORT REFERENCES [hair_facial]([ID]), 
  [eyeConfigurationID] INTEGER NOT NULL ON CONFLICT ABORT, 
  [headScale] FLOAT NOT NULL DEFAULT (0.85), 
  [uniqueAnim0] INTEGER NOT NULL DEFAULT (ABS(RANDOM())), 
  [uniqueAnim1] INTEGER NOT NULL DEFAULT (ABS(RANDOM())), 
  [uniqueAnim2] INTEGER NOT NULL DEFAULT (ABS(RANDOM())), 
  [uniqueAnim3] INTEGER NOT NULL DEFAULT (ABS(RANDOM())), 
  [uniqueAnim4] INTEGER NOT NULL DEFAULT (ABS(RANDOM())), 
  [uniqueAnim5] INTEGER NOT NULL DEFAULT (ABS(RANDOM())), 
  [uniqueAnim6] INTEGER NOT NULL DEFAULT (ABS(RANDOM())), 
  [uniqueAnim7] INTEGER NOT NULL DEFAULT (ABS(RANDOM())), 
  [uniqueAnim8] INTEGER NOT NULL DEFAULT (ABS(RANDOM())), 
  [uniqueAnim9] INTEGER NOT NULL DEFAULT (ABS(RANDOM())), 
  [cloneID] INTEGER DEFAULT NULL, 
  [playerJerseyNumber] INTEGER NOT NULL DEFAULT (ABS(RANDOM() % 99)));;

CREATE TABLE "team_configuration_character_attribute_joins" (
  [ID] INTEGER NOT NULL ON CONFLICT ABORT PRIMARY KEY ON CONFLICT ABORT AUTOINCREMENT, 
  [teamConfigurationID] INTEGER NOT NULL ON CONFLICT ABORT REFERENCES [team_configurations]([ID]) ON DELETE CASCADE, 
  [baseballPlayerID] INTEGER NOT NULL ON CONFLICT ABORT REFERENCES [baseball_players]([ID]), 
  [characterAttributesID] INTEGER NOT NULL ON CONFLICT ABORT REFERENCES [character_attributes]([ID]) ON DELETE CASCADE,   UNIQUE([teamConfigurationID], [baseballPlayerID]));;

CREATE TRIGGER [delete_character_attributes]
 BEFORE DELETE
 ON [team_configuration_character_attribute_joins]
 FOR EACH ROW
 BEGIN
 DELETE FROM character_attributes WHERE character_attributes.ID = old.characterAttributesID;
 END;

CREATE TABLE [umpire_team] (
  [ID] INTEGER NOT NULL PRIMARY KEY,
  [name] TEXT NOT NULL);

CREATE TABLE [umpires] (
  [ID] INTEGER NOT NULL PRIMARY KEY,
  [umpireTeamID] INTEGER NOT NULL REFERENCES [umpire_team]([ID]),
  [umpirePositionID] INTEGER NOT NULL);

CREATE TABLE [umpire_visual_configuration_character_attribute_joins] (
  [ID] INTEGER NOT NULL PRIMARY KEY,
  [umpireID] INTEGER NOT NULL REFERENCES [umpires]([ID]),
  [characterAttributesID] INTEGER NOT NULL REFERENCES [character_attributes]([ID]));

CREATE TABLE [lineup_team_configuration_baseballplayer_join] (
  [ID] INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,
  [teamConfigurationID] INTEGER NOT NULL REFERENCES [team_configurations]([ID]) ON DELETE CASCADE,
  [baseballPlayerID] INTEGER NOT NULL REFERENCES [baseball_players]([ID]),
  [baseballPlayerPositionID] INTEGER NOT NULL,
  [battingOrder] INTEGER NOT NULL);

CREATE TABLE [lineup_team_configuration_pitcher_rotation_join] (
  [ID] INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,
  [teamConfigurationID] INTEGER NOT NULL REFERENCES [team_configurations]([ID]) ON DELETE CASCADE,
  [baseballPlayerID] INTEGER NOT NULL REFERENCES [baseball_players]([ID]),
  [rotationIndex] INTEGER NOT NULL);

CREATE TABLE [stadiums] (
  [ID] INTEGER NOT NULL PRIMARY KEY,
  [name] TEXT NOT NULL,
  [graphicsScene] TEXT NOT NULL);

CREATE TABLE "seasons" (
  [ID] INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,
  [teamID] INTEGER NOT NULL REFERENCES [teams]([ID]),
  [playoffSeriesLength] INTEGER NOT NULL,
  [battingEgo] INTEGER NOT NULL DEFAULT 20,
  [baserunningEgo] INTEGER NOT NULL DEFAULT 20,
  [pitchingEgo] INTEGER NOT NULL DEFAULT 20,
  [fieldingEgo] INTEGER NOT NULL DEFAULT 20);;

CREATE TABLE [season_team_configuration_joins] (
  [ID] INTEGER NOT NULL PRIMARY KEY, 
  [seasonID] INTEGER NOT NULL REFERENCES [seasons]([ID]) ON DELETE CASCADE, 
  [teamConfigurationID] INTEGER NOT NULL REFERENCES [team_configurations]([ID]) ON DELETE RESTRICT, 
  UNIQUE([seasonID], [teamConfigurationID]));

CREATE TABLE [season_scheduled_games] (
  [ID] INTEGER NOT NULL PRIMARY KEY,
  [seasonID] INTEGER NOT NULL REFERENCES [seasons]([ID]) ON DELETE CASCADE,
  [homeTeamID] INTEGER NOT NULL REFERENCES [teams]([ID]),
  [awayTeamID] INTEGER NOT NULL REFERENCES [teams]([ID]),
  [stadiumID] INTEGER NOT NULL REFERENCES [stadiums]([ID]),
  [playoffSeriesNumber] INTEGER DEFAULT NULL);

CREATE TABLE [season_game_results] (  [ID] INTEGER NOT NULL PRIMARY KEY REFERENCES [season_scheduled_games]([ID]) ON DELETE CASCADE,   [homeRunsScored] INTEGER NOT NULL,   [awayRunsScored] INTEGER NOT NULL,   [starPoints] INTEGER NOT NULL DEFAULT 0,   [minEgo] INTEGER NOT NULL DEFAULT 0);

CREATE TABLE [season_game_pitching] (
  [ID] INTEGER NOT NULL PRIMARY KEY,
  [gameResultID] INTEGER NOT NULL REFERENCES [season_game_results]([ID]) ON DELETE CASCADE,
  [pitcherID] INTEGER NOT NULL REFERENCES [baseball_players]([ID]),
  [pitchCount] INTEGER NOT NULL);

CREATE TABLE [season_stats_batting] (
  [ID] INTEGER NOT NULL PRIMARY KEY,
  [seasonID] INTEGER NOT NULL REFERENCES [seasons]([ID]) ON DELETE CASCADE,
  [playerID] INTEGER NOT NULL REFERENCES [baseball_players]([ID]),
  [isPlayoffs] INTEGER NOT NULL DEFAULT 0,
  [gamesBatting] INTEGER NOT NULL DEFAULT 0,
  [atBats] INTEGER NOT NULL DEFAULT 0,
  [runs] INTEGER NOT NULL DEFAULT 0,
  [hits] INTEGER NOT NULL DEFAULT 0,
  [doubles] INTEGER NOT NULL DEFAULT 0,
  [triples] INTEGER NOT NULL DEFAULT 0,
  [homeruns] INTEGER NOT NULL DEFAULT 0,
  [rbi] INTEGER NOT NULL DEFAULT 0,
  [stolenBases] INTEGER NOT NULL DEFAULT 0,
  [caughtStealing] INTEGER NOT NULL DEFAULT 0,
  [baseOnBalls] INTEGER NOT NULL DEFAULT 0,
  [strikeOuts] INTEGER NOT NULL DEFAULT 0,
  [hitByPitch] INTEGER NOT NULL DEFAULT 0,
  [sacrificeHits] INTEGER NOT NULL DEFAULT 0,
  [sacrificeFlies] INTEGER NOT NULL DEFAULT 0,
  UNIQUE([seasonID], [playerID], [isPlayoffs]));

CREATE TABLE [season_stats_pitching] (
  [ID] INTEGER NOT NULL PRIMARY KEY,
  [seasonID] INTEGER NOT NULL REFERENCES [seasons]([ID]) ON DELETE CASCADE,
  [playerID] INTEGER NOT NULL REFERENCES [baseball_players]([ID]),
  [isPlayoffs] INTEGER NOT NULL DEFAULT 0,
  [wins] INTEGER NOT NULL DEFAULT 0,
  [losses] INTEGER NOT NULL DEFAULT 0,
  [games] INTEGER NOT NULL DEFAULT 0,
  [gamesStarted] INTEGER NOT NULL DEFAULT 0,
  [completeGames] INTEGER NOT NULL DEFAULT 0,
  [shutouts] INTEGER NOT NULL DEFAULT 0,
  [saves] INTEGER NOT NULL DEFAULT 0,
  [outsPitched] INTEGER NOT NULL DEFAULT 0,
  [hits] INTEGER NOT NULL DEFAULT 0,
  [earnedRuns] INTEGER NOT NULL DEFAULT 0,
  [homeRuns] INTEGER NOT NULL DEFAULT 0,
  [baseOnBalls] INTEGER NOT NULL DEFAULT 0,
  [strikeOuts] INTEGER NOT NULL DEFAULT 0,
  [battersHitByPitch] INTEGER NOT NULL DEFAULT 0,
  [battersFaced] INTEGER NOT NULL DEFAULT 0,
  [gamesFinished] INTEGER NOT NULL DEFAULT 0,
  [runsAllowed] INTEGER NOT NULL DEFAULT 0,
  UNIQUE([seasonID], [playerID], [isPlayoffs]));

CREATE TABLE [account_stats] (
  [ID] INTEGER NOT NULL PRIMARY KEY,
  [value] INTEGER NOT NULL DEFAULT 0);

CREATE TABLE [xp] (
  [ID] INTEGER NOT NULL PRIMARY KEY,
  [level] INTEGER NOT NULL DEFAULT 1,
  [xp] INTEGER NOT NULL DEFAULT 0,
  [seed] INTEGER NOT NULL DEFAULT 0);

-- Values are written as integer literals and read back as text.
CREATE TABLE [options] (
  [ID] INTEGER NOT NULL PRIMARY KEY,
  [name] TEXT NOT NULL,
  [value] TEXT NOT NULL);

CREATE TABLE [input_mappings] (
  [inputActionName] CHAR NOT NULL, 
  [inputType] CHAR NOT NULL, 
  [posSemantic] CHAR NOT NULL, 
  [negSemantic] CHAR NOT NULL, 
  [isInverted] BOOLEAN NOT NULL DEFAULT 0, 
  [scale] FLOAT NOT NULL DEFAULT (1.0));

CREATE TABLE [help_system_state] (
  [ID] INTEGER NOT NULL PRIMARY KEY,
  [name] TEXT NOT NULL DEFAULT '',
  [hasSeen] INTEGER NOT NULL DEFAULT 0,
  [helpStoryID] INTEGER NOT NULL);

CREATE TABLE [modifiers] (
  [ID] INTEGER NOT NULL PRIMARY KEY,
  [categoryID] INTEGER NOT NULL,
  [isOnOff] INTEGER NOT NULL DEFAULT 0,
  [conditionalFunction] TEXT DEFAULT NULL);

-- Each rank names itself and carries its own effects.
CREATE TABLE [modifiers_ranks] (
  [ID] INTEGER NOT NULL PRIMARY KEY,
  [modifierID] INTEGER NOT NULL REFERENCES [modifiers]([ID]),
  [rank] INTEGER NOT NULL,
  [levelRequired] INTEGER NOT NULL,
  [name] TEXT NOT NULL,
  [description] TEXT NOT NULL,
  [iconName] TEXT NOT NULL,
  [effectPower] REAL NOT NULL DEFAULT 0,
  [effectContact] REAL NOT NULL DEFAULT 0,
  [effectSpeed] REAL NOT NULL DEFAULT 0,
  [effectFielding] REAL NOT NULL DEFAULT 0,
  [effectArm] REAL NOT NULL DEFAULT 0,
  [effectMojo] REAL NOT NULL DEFAULT 0,
  [effectVelocity] REAL NOT NULL DEFAULT 0,
  [effectJunk] REAL NOT NULL DEFAULT 0,
  [effectAccuracy] REAL NOT NULL DEFAULT 0);

CREATE TABLE [modifiers_unlocked_slot_baseball_player_join] (
  [ID] INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,
  [baseballPlayerID] INTEGER NOT NULL REFERENCES [baseball_players]([ID]),
  [modifiersCategoryID] INTEGER NOT NULL);

CREATE TABLE [modifiers_staff] (
  [ID] INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,
  [FirstName] TEXT NOT NULL,
  [LastName] TEXT NOT NULL,
  [teamConfigurationID] INTEGER NOT NULL REFERENCES [team_configurations]([ID]) ON DELETE CASCADE,
  [hiredAtSeed] INTEGER NOT NULL,
  [contractLength] INTEGER NOT NULL);

CREATE TABLE [modifiers_staff_pool] (
  [ID] INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,
  [FirstName] TEXT NOT NULL,
  [LastName] TEXT NOT NULL,
  [teamConfigurationID] INTEGER NOT NULL REFERENCES [team_configurations]([ID]) ON DELETE CASCADE,
  [seed] INTEGER NOT NULL,
  [contractLength] INTEGER NOT NULL);

CREATE TABLE [modifiers_staff_modifiers_join] (
  [ID] INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,
  [modifiersStaffID] INTEGER NOT NULL REFERENCES [modifiers_staff]([ID]) ON DELETE CASCADE,
  [modifierRankID] INTEGER NOT NULL REFERENCES [modifiers_ranks]([ID]),
  [modifiersUnlockedSlotBaseballPlayerJoinID] INTEGER DEFAULT NULL
    REFERENCES [modifiers_unlocked_slot_baseball_player_join]([ID]) ON DELETE SET NULL);

CREATE TABLE [modifiers_staff_pool_modifiers_join] (
  [ID] INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT,
  [modifiersStaffPoolID] INTEGER NOT NULL REFERENCES [modifiers_staff_pool]([ID]) ON DELETE CASCADE,
  [modifierRankID] INTEGER NOT NULL REFERENCES [modifiers_ranks]([ID]));
