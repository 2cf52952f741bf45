-- The league: twelve teams in two divisions of six, each with its built-in configuration (whose ID is
-- the team's), eighteen players, their appearance, a starting line-up and a three-man rotation; and
-- three umpire crews of four. Values come from each row's ID, so every build is the same.
INSERT INTO teams (ID, name, divisionID, description) VALUES
  (1, 'Harbor City Gulls', 1, 'Salt air, short porch, long memories.'),
  (2, 'Redrock Miners', 1, 'They dig in and they do not give up ground.'),
  (3, 'Port Albin Clippers', 1, 'Fast on the bases and faster to celebrate.'),
  (4, 'Cedar Falls Lumberjacks', 1, 'Big swings from a small mill town.'),
  (5, 'Mesa Verde Scorpions', 1, 'A desert club with a sting in the late innings.'),
  (6, 'Northgate Foxes', 1, 'Clever, patient and hard to pin down.'),
  (7, 'Lakeshore Herons', 2, 'Tall arms and a calm clubhouse.'),
  (8, 'Ironbridge Forgers', 2, 'Hammer the ball, then hammer it again.'),
  (9, 'Silver Plains Mustangs', 2, 'Wide-open outfield, wide-open running game.'),
  (10, 'Bayview Pelicans', 2, 'They scoop up everything hit their way.'),
  (11, 'Granite Peak Rams', 2, 'Mountain air makes for long fly balls.'),
  (12, 'Willow Creek Owls', 2, 'Night games are their specialty.');

INSERT INTO team_configurations (ID, teamID, name, isBuiltIn, outfitID, staffReplenishmentFactor, lastPermuteSeed)
  SELECT ID, ID, name, 1, ID, 0.3 + (ID % 5) * 0.1, 0 FROM teams ORDER BY ID;

-- Per team, slots 1 to 7 are pitchers (three starters, three relievers, a closer), slots 8 to 15 the
-- starters at positions 2 to 9 and slots 16 to 18 the bench. A pitcher's second position is his role.
WITH RECURSIVE player(ID) AS (SELECT 1 UNION ALL SELECT ID + 1 FROM player WHERE ID < 216),
     slotted(ID, teamID, slot) AS (SELECT ID, (ID - 1) / 18 + 1, (ID - 1) % 18 + 1 FROM player)
INSERT INTO baseball_players (ID, teamID, primaryPositionID, secondaryPositionID, batsID, throwsID, power, contact,
                              speed, fielding, arm, mojo, velocity, junk, accuracy)
  SELECT ID, teamID,
         CASE WHEN slot <= 7 THEN 1 WHEN slot <= 15 THEN slot - 6 WHEN slot = 16 THEN 2 WHEN slot = 17 THEN 4
              ELSE 7 END,
         CASE WHEN slot <= 3 THEN 1 WHEN slot <= 6 THEN 2 WHEN slot = 7 THEN 3 WHEN slot <= 15 THEN (slot - 6) % 8 + 2
              WHEN slot = 16 THEN 3 WHEN slot = 17 THEN 6 ELSE 9 END,
         1 + (ID * 7) % 3 / 2, 1 + (ID * 5) % 4 / 3,
         round(0.30 + ((ID * 37 + 11) % 50) / 100.0 - (slot <= 7) * 0.15, 2),
         round(0.35 + ((ID * 53 + 7) % 50) / 100.0 - (slot <= 7) * 0.15, 2),
         round(0.30 + ((ID * 29 + 3) % 55) / 100.0, 2),
         round(0.40 + ((ID * 41 + 17) % 45) / 100.0, 2),
         round(0.40 + ((ID * 31 + 5) % 45) / 100.0, 2),
         round(0.25 + ((ID * 19 + 13) % 60) / 100.0, 2),
         round(CASE WHEN slot <= 7 THEN 0.50 + ((ID * 23 + 1) % 45) / 100.0 ELSE 0.10 + (ID % 20) / 100.0 END, 2),
         round(CASE WHEN slot <= 7 THEN 0.45 + ((ID * 43 + 9) % 50) / 100.0 ELSE 0.05 + (ID % 15) / 100.0 END, 2),
         round(CASE WHEN slot <= 7 THEN 0.45 + ((ID * 47 + 2) % 50) / 100.0 ELSE 0.10 + (ID % 25) / 100.0 END, 2)
    FROM slotted ORDER BY ID;

-- Second positions as the released rosters carry them.
UPDATE baseball_players SET secondaryPositionID = 8 WHERE ID = 211;
UPDATE baseball_players SET secondaryPositionID = 9 WHERE ID = 126;
UPDATE baseball_players SET secondaryPositionID = 9 WHERE ID = 176;
UPDATE baseball_players SET secondaryPositionID = 8 WHERE ID = 216;

CREATE TEMP TABLE first_names (n INTEGER PRIMARY KEY, name TEXT);
INSERT INTO first_names (n, name) VALUES
  (0, 'Abel'), (1, 'Brody'), (2, 'Cal'), (3, 'Dario'), (4, 'Emmett'), (5, 'Felix'), (6, 'Gus'), (7, 'Hank'),
  (8, 'Ike'), (9, 'Jonah'), (10, 'Kip'), (11, 'Luis'), (12, 'Milo'), (13, 'Nate'), (14, 'Otis'), (15, 'Pablo'),
  (16, 'Quinn'), (17, 'Rafe'), (18, 'Sully'), (19, 'Teo'), (20, 'Ulric'), (21, 'Vic'), (22, 'Wade'), (23, 'Yusuf'),
  (24, 'Ansel'), (25, 'Benny'), (26, 'Casey'), (27, 'Dex'), (28, 'Eli'), (29, 'Flynn'), (30, 'Gabe'),
  (31, 'Hal'), (32, 'Isaac'), (33, 'Jude'), (34, 'Knox'), (35, 'Lonnie'), (36, 'Marco'), (37, 'Nico'),
  (38, 'Orrin'), (39, 'Perry'), (40, 'Reggie'), (41, 'Sid'), (42, 'Toby'), (43, 'Vern'), (44, 'Wes'),
  (45, 'Zane'), (46, 'Arlo'), (47, 'Beau'), (48, 'Corey'), (49, 'Dell'), (50, 'Emil'), (51, 'Fritz'),
  (52, 'Grady'), (53, 'Hector'), (54, 'Ivan'), (55, 'Joey'), (56, 'Kurt'), (57, 'Lamar'), (58, 'Mateo'),
  (59, 'Norm'), (60, 'Oren'), (61, 'Porter'), (62, 'Ramon'), (63, 'Seth'), (64, 'Tucker'), (65, 'Victor'),
  (66, 'Wyatt'), (67, 'Xander'), (68, 'Yuri'), (69, 'Zack'), (70, 'Alonzo'), (71, 'Boone');
CREATE TEMP TABLE last_names (n INTEGER PRIMARY KEY, name TEXT);
INSERT INTO last_names (n, name) VALUES
  (0, 'Abernathy'), (1, 'Baptiste'), (2, 'Castellan'), (3, 'Dunmore'), (4, 'Ellery'), (5, 'Fairweather'),
  (6, 'Gorski'), (7, 'Halloran'), (8, 'Ibarra'), (9, 'Jessup'), (10, 'Kowal'), (11, 'Lindqvist'),
  (12, 'Marchetti'), (13, 'Nakamura'), (14, 'Okafor'), (15, 'Pruitt'), (16, 'Quarles'), (17, 'Rosales'),
  (18, 'Stroud'), (19, 'Tillman'), (20, 'Underhill'), (21, 'Vasquez'), (22, 'Whitlock'), (23, 'Yarbrough'),
  (24, 'Zeller'), (25, 'Ashby'), (26, 'Birch'), (27, 'Crane'), (28, 'Delacroix'), (29, 'Eastwood'),
  (30, 'Finnegan'), (31, 'Greer'), (32, 'Holt'), (33, 'Iverson'), (34, 'Jardine'), (35, 'Keough');

-- Rows 1 to 216 dress the players (the row ID is the player's), 217 to 228 the umpires. Each third
-- of the league (four teams) walks the 72 first names in a step of its own, so that two teams share
-- at most five first names and none bats one at the same spot of its line-up; the first team and the
-- umpires take theirs from the first 24.
WITH RECURSIVE person(ID) AS (SELECT 1 UNION ALL SELECT ID + 1 FROM person WHERE ID < 228),
     dressed(ID, headID) AS (SELECT ID, 1 + (ID * 3) % 4 FROM person)
INSERT INTO character_attributes (ID, firstName, lastName, dispositionID, skinTone, hairColor, eyeColor, bodyID,
                                  headID, hairID, facialHairID, eyeConfigurationID, headScale, uniqueAnim0,
                                  uniqueAnim1, uniqueAnim2, uniqueAnim3, uniqueAnim4, uniqueAnim5, uniqueAnim6,
                                  uniqueAnim7, uniqueAnim8, uniqueAnim9, cloneID, playerJerseyNumber)
  SELECT ID,
         (SELECT name FROM first_names
           WHERE n = CASE WHEN ID <= 18 OR ID > 216 THEN ID * 7 % 24 WHEN ID <= 72 THEN (ID + 1) % 72
                          WHEN ID <= 144 THEN (ID * 11 + 48) % 72 ELSE (ID * 23 + 10) % 72 END),
         (SELECT name FROM last_names WHERE n = (ID * 11 + ID / 36) % 36),
         1 + ID % 5, ID % 6, (ID * 3) % 8, (ID * 7) % 5, CASE WHEN ID > 216 THEN 5 ELSE 1 + ID % 4 END,
         headID, (headID - 1) * 3 + 1 + ID % 3, (headID - 1) * 2 + 1 + (ID / 2) % 2, 1 + ID % 3,
         0.85, ID % 4, (ID * 3) % 4, (ID / 2) % 4, (ID * 5) % 4, (ID / 3) % 4, (ID * 7) % 4, (ID / 5) % 4,
         (ID * 11) % 4, (ID / 7) % 4, (ID * 13) % 4, NULL, CASE WHEN ID > 216 THEN 0 ELSE (ID * 13) % 99 END
    FROM dressed ORDER BY ID;

DROP TABLE first_names;
DROP TABLE last_names;

INSERT INTO team_configuration_character_attribute_joins (ID, teamConfigurationID, baseballPlayerID,
                                                          characterAttributesID)
  SELECT ID, teamID, ID, ID FROM baseball_players ORDER BY ID;

-- Batting order by roster slot; the ninth spot is the pitcher's, which the day's starter takes.
CREATE TEMP TABLE batting_slots (slot INTEGER PRIMARY KEY, battingOrder INTEGER, positionID INTEGER);
INSERT INTO batting_slots (slot, battingOrder, positionID) VALUES
  (14, 1, 8), (12, 2, 6), (9, 3, 3), (11, 4, 5), (13, 5, 7), (15, 6, 9), (8, 7, 2), (10, 8, 4), (1, 9, 1);
INSERT INTO lineup_team_configuration_baseballplayer_join (teamConfigurationID, baseballPlayerID,
                                                           baseballPlayerPositionID, battingOrder)
  SELECT t.ID, (t.ID - 1) * 18 + s.slot, s.positionID, s.battingOrder
    FROM teams t, batting_slots s ORDER BY t.ID, s.battingOrder;
DROP TABLE batting_slots;

WITH RECURSIVE starter(rotationIndex) AS (SELECT 0 UNION ALL SELECT rotationIndex + 1 FROM starter WHERE rotationIndex < 2)
INSERT INTO lineup_team_configuration_pitcher_rotation_join (teamConfigurationID, baseballPlayerID, rotationIndex)
  SELECT t.ID, (t.ID - 1) * 18 + 1 + rotationIndex, rotationIndex FROM teams t, starter ORDER BY t.ID, rotationIndex;

-- Posts 1 to 4: home plate, first, second and third base.
INSERT INTO umpire_team (ID, name) VALUES (1, 'North Crew'), (2, 'Central Crew'), (3, 'South Crew');
WITH RECURSIVE umpire(ID) AS (SELECT 1 UNION ALL SELECT ID + 1 FROM umpire WHERE ID < 12)
INSERT INTO umpires (ID, umpireTeamID, umpirePositionID) SELECT ID, (ID - 1) / 4 + 1, (ID - 1) % 4 + 1 FROM umpire;
INSERT INTO umpire_visual_configuration_character_attribute_joins (ID, umpireID, characterAttributesID)
  SELECT ID, ID, 216 + ID FROM umpires ORDER BY ID;
