-- The season views. v_season_total_pitches is the template's own; the other three carry the
-- statements that the version 27 upgrade creates them with.
CREATE VIEW [v_season_total_pitches] AS
SELECT pitching.[pitcherID] AS pitcherID,
       games.[seasonID] AS seasonID,
       (CASE WHEN games.[playoffSeriesNumber] IS NULL THEN 0 ELSE 1 END) AS isPlayoffs,
       sum(pitching.[pitchCount]) AS totalPitches
  FROM season_game_pitching pitching
  JOIN season_scheduled_games games ON games.[ID] = pitching.[gameResultID]
 GROUP BY pitching.[pitcherID], games.[seasonID], isPlayoffs;

CREATE VIEW [v_season_schedule] AS 
SELECT games.[seasonID],
       games.ID as gameID,
       games.[homeTeamID],
       games.[awayTeamID],
       results.[homeRunsScored] as homeRunsScored,
       results.[awayRunsScored] as awayRunsScored,
       home_pitcher.[firstName] as probableHomePitcherFirstName,
       home_pitcher.[lastName] as probableHomePitcherLastName,
       away_pitcher.[firstName] as probableAwayPitcherFirstName,
       away_pitcher.[lastName] as probableAwayPitcherLastName,
       home_game_numbers.[homeGameNumber],
       away_game_numbers.[awayGameNumber],
       games.[playoffSeriesNumber]
 from season_scheduled_games games 
 left join season_game_results results on results.[ID] = games.[ID] 

 -- Find the game number for each team by counting the number of previous games played by each team.
 join (select home_games.[ID], count(prev_home_games.[ID]) as homeGameNumber
      from season_scheduled_games home_games
      left join season_scheduled_games prev_home_games on prev_home_games.[seasonID] = home_games.[seasonID] and (prev_home_games.[awayTeamID] = home_games.[homeTeamID] or prev_home_games.[homeTeamID] = home_games.[homeTeamID]) and prev_home_games.[ID] < home_games.[ID]
      group by home_games.[ID]) as home_game_numbers
      on home_game_numbers.[ID] = games.[ID]
 join (select away_games.[ID], count(prev_away_games.[ID]) as awayGameNumber
      from season_scheduled_games away_games
      left join season_scheduled_games prev_away_games on prev_away_games.[seasonID] = away_games.[seasonID] and (prev_away_games.[awayTeamID] = away_games.[awayTeamID] or prev_away_games.[homeTeamID] = away_games.[awayTeamID]) and prev_away_games.[ID] < away_games.[ID]
      group by away_games.[ID]) as away_game_numbers
      on away_game_numbers.[ID] = games.[ID]

 -- Join to the team_configurations for each team.
 JOIN season_team_configuration_joins home_tc_join ON home_tc_join.[seasonID] = games.[seasonID]
 JOIN season_team_configuration_joins away_tc_join ON away_tc_join.[seasonID] = games.[seasonID]
 JOIN team_configurations home_tc on home_tc.[ID] = home_tc_join.[teamConfigurationID] and home_tc.[teamID] = games.[homeTeamID]
 JOIN team_configurations away_tc on away_tc.[ID] = away_tc_join.[teamConfigurationID] and away_tc.[teamID] = games.[awayTeamID]

 -- Join the pitching rotation table based on:
 -- 1. (for AI teams) homeTeamID/awayTeamID to get the pitching rotation for the default configuration
 -- or
 -- 2. (for Human team) the season_team_configuration_joins table
 -- This prevents the user from nerfing the AI teams by mucking with their starting rotation.
 join seasons season on season.[ID] = games.[seasonID]
 join lineup_team_configuration_pitcher_rotation_join home_rotation on home_rotation.[teamConfigurationID] = coalesce(nullif(games.[homeTeamID], season.[teamID]), home_tc_join.[teamConfigurationID]) and home_rotation.[rotationIndex] = (home_game_numbers.[homeGameNumber] % 3)
 join lineup_team_configuration_pitcher_rotation_join away_rotation on away_rotation.[teamConfigurationID] = coalesce(nullif(games.[awayTeamID], season.[teamID]), away_tc_join.[teamConfigurationID]) and away_rotation.[rotationIndex] = (away_game_numbers.[awayGameNumber] % 3)

 -- Join to the character_attributes records for both pitchers. Use the result from the
 -- season_team_configuration_joins table for both AI and human teams since only the
 -- character names are being returned.
 join team_configuration_character_attribute_joins home_pitcher_ca_join on home_pitcher_ca_join.[teamConfigurationID] = home_tc.[ID] and home_pitcher_ca_join.[baseballPlayerID] = home_rotation.[baseballPlayerID]
 join team_configuration_character_attribute_joins away_pitcher_ca_join on away_pitcher_ca_join.[teamConfigurationID] = away_tc.[ID] and away_pitcher_ca_join.[baseballPlayerID] = away_rotation.[baseballPlayerID]
 join character_attributes home_pitcher on home_pitcher.[ID] = home_pitcher_ca_join.[characterAttributesID]
 join character_attributes away_pitcher on away_pitcher.[ID] = away_pitcher_ca_join.[characterAttributesID];

CREATE VIEW [v_season_stats_batting] AS 
select stats_common.*,
       hits / cast(nullif(atBats, 0) as real) as battingAverage,
       onBasePct + sluggingPct as onBasePlusSlugging,
       (hits - homeruns) / cast(nullif(atBats - strikeOuts - homeruns + sacrificeFlies, 0) as real) as babip,
       ((hits - doubles - triples - homeruns) + 2 * doubles + 3 * triples + 4 * homeruns) as totalBases,
       atBats / cast(nullif(homeruns, 0) as real) as atBatsPerHomeRun,
       strikeOuts / cast(nullif(plateAppearances, 0) as real) as strikeoutPct,
       baseOnBalls / cast(nullif(plateAppearances, 0) as real) as baseOnBallsPct,
       extraBaseHits / cast(nullif(plateAppearances, 0) as real) as extraBaseHitsPct
 from (
       -- Sub-select to allow for some calculated values to be reused (plateAppearances, onBasePct, sluggingPct)
       select stats.*,
              players.[teamID],
              attr.[firstName],
              attr.[lastName],
              players.[primaryPositionID],
              cbpj.[baseballPlayerPositionID] as lineupPosition,
              cbpj.[battingOrder],
              (case when players.[primaryPositionID] = 1 then players.[secondaryPositionID] else NULL end) as pitcherRole,
              cprj.[rotationIndex],
              (stats.[atBats] + stats.[baseOnBalls] + stats.[sacrificeFlies] + stats.[sacrificeHits] + stats.[hitByPitch]) as plateAppearances,
              (stats.[atBats] + stats.[baseOnBalls] + stats.[sacrificeFlies] + stats.[sacrificeHits] + stats.[hitByPitch]) / cast(nullif(count(completed_games.[ID]), 0) as REAL) as plateAppearancesPerGame,
              (hits + baseOnBalls + hitByPitch) / cast(nullif(atBats + baseOnBalls + hitByPitch + sacrificeFlies, 0) as real) as onBasePct,
              ((hits - doubles - triples - homeruns) + 2 * doubles + 3 * triples + 4 * homeruns) / cast(nullif(atBats, 0) as real) as sluggingPct,
              doubles + triples + homeruns as extraBaseHits
       from season_stats_batting stats
       join baseball_players players on players.[ID] = stats.[playerID]

       -- Join the character_attributes table via season_team_configuration_joins.
       join season_team_configuration_joins config_joins on config_joins.[seasonID] = stats.[seasonID]
       join team_configurations configs on configs.[teamID] = players.[teamID] and configs.[ID] = config_joins.[teamConfigurationID]
       join team_configuration_character_attribute_joins aj on aj.[baseballPlayerID] = players.[ID] and aj.[teamConfigurationID] = configs.[ID]
       join character_attributes attr on attr.[ID] = aj.[characterAttributesID]

       -- Join the lineup and pitching rotation tables based on:
       -- 1. (for AI teams) players.[teamID] to get the pitching rotation for the default configuration
       -- or
       -- 2. (for Human team) the season_team_configuration_joins table
       -- This matches what the v_season_schedule view does to prevent the user from nerfing the AI
       -- teams by mucking with their starting rotation.
       join seasons season on season.[ID] = stats.[seasonID]
       left join lineup_team_configuration_baseballplayer_join cbpj on cbpj.[baseballPlayerID] = stats.[playerID] and cbpj.[teamConfigurationID] = coalesce(nullif(players.[teamID], season.[teamID]), config_joins.[teamConfigurationID])
       left join lineup_team_configuration_pitcher_rotation_join cprj on cprj.[baseballPlayerID] = stats.[playerID] and cprj.[teamConfigurationID] = coalesce(nullif(players.[teamID], season.[teamID]), config_joins.[teamConfigurationID])

       -- Join on each completed game this player's team played in.
       left join season_scheduled_games games on (games.[awayTeamID] = players.[teamID] or games.[homeTeamID] = players.[teamID]) and games.[seasonID] = stats.[seasonID] and case when games.[playoffSeriesNumber] is null then 0 else 1 end = stats.[isPlayoffs]
       join season_game_results completed_games on completed_games.[ID] = games.[ID]

       group by stats.[ID]
 ) as stats_common;

CREATE VIEW [v_season_stats_pitching] AS 
select stats.*,
       players.[teamID],
       attr.[firstName],
       attr.[lastName],
       players.[primaryPositionID],
       NULL as lineupPosition,
       NULL as battingOrder,
       (case when players.[primaryPositionID] = 1 then players.[secondaryPositionID] else NULL end) as pitcherRole,
       cprj.[rotationIndex],
       earnedRuns / (nullif(outsPitched, 0) / 27.0) as ERA,
       hits / cast(nullif(battersFaced - baseOnBalls - battersHitByPitch, 0) as real) as opponent_AVG,
       (baseOnBalls + hits) / (nullif(outsPitched, 0) / 3.0) as WHIP,
       coalesce(pitches.totalPitches, 0) as totalPitches,
       wins / cast(nullif(wins + losses, 0) as real) as winPct,
       (hits + baseOnBalls + battersHitByPitch) / cast(nullif(battersFaced, 0) as real) as opponent_OBP,
       strikeouts / (nullif(outsPitched, 0) / 27.0) as strikeouts_9,
       baseOnBalls / (nullif(outsPitched, 0) / 27.0) as baseOnBalls_9,
       hits / (nullif(outsPitched, 0) / 27.0) as hits_9,
       strikeouts / cast(max(baseOnBalls, 1) as real) as strikeoutsPerWalk,
       pitches.totalPitches / (nullif(outsPitched, 0) / 3.0) as pitchesPerInningPitched,
       (stats.[outsPitched] / 3.0) / nullif(count(completed_games.[ID]), 0) as inningsPitchedPerGame
 from season_stats_pitching stats
 join baseball_players players on players.[ID] = stats.[playerID]

 -- Join the character_attributes table via season_team_configuration_joins.
 join season_team_configuration_joins config_joins on config_joins.[seasonID] = stats.[seasonID]
 join team_configurations configs on configs.[teamID] = players.[teamID] and configs.[ID] = config_joins.[teamConfigurationID]
 join team_configuration_character_attribute_joins aj on aj.[baseballPlayerID] = players.[ID] and aj.[teamConfigurationID] = configs.[ID]
 join character_attributes attr on attr.[ID] = aj.[characterAttributesID]

 left join v_season_total_pitches pitches on pitches.[pitcherID] = stats.[playerID] and pitches.[seasonID] = stats.[seasonID] and pitches.[isPlayoffs] = stats.[isPlayoffs]

 -- Join on each completed game this player's team played in.
 left join season_scheduled_games games on (games.[awayTeamID] = players.[teamID] or games.[homeTeamID] = players.[teamID]) and games.[seasonID] = stats.[seasonID] and case when games.[playoffSeriesNumber] is null then 0 else 1 end = stats.[isPlayoffs]
 join season_game_results completed_games on completed_games.[ID] = games.[ID]

 -- Join the pitching rotation table based on:
 -- 1. (for AI teams) players.[teamID] to get the pitching rotation for the default configuration
 -- or
 -- 2. (for Human team) the season_team_configuration_joins table
 -- This matches what the v_season_schedule view does to prevent the user from nerfing the AI
 -- teams by mucking with their starting rotation.
 join seasons season on season.[ID] = stats.[seasonID]
 left join lineup_team_configuration_pitcher_rotation_join cprj on cprj.[baseballPlayerID] = stats.[playerID] and cprj.[teamConfigurationID] = coalesce(nullif(players.[teamID], season.[teamID]), config_joins.[teamConfigurationID])

 group by stats.[ID];
