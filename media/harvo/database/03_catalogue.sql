-- What every team draws on: fielding positions, the appearance catalogue, stadiums and the
-- modifiers with their ranks.
INSERT INTO baseball_player_positions (ID, name, abbreviatedName) VALUES
  (1, 'Pitcher', 'P'), (2, 'Catcher', 'C'), (3, 'First Base', '1B'), (4, 'Second Base', '2B'),
  (5, 'Third Base', '3B'), (6, 'Shortstop', 'SS'), (7, 'Left Field', 'LF'), (8, 'Center Field', 'CF'),
  (9, 'Right Field', 'RF');

-- Type 1 bodies are offered in the character editor; the umpires' body is not. A body whose name
-- begins with "F" is a woman's: each build comes in both.
INSERT INTO character_bodies (ID, name, genderID, typeID) VALUES
  (1, 'body_lean', 1, 1), (2, 'body_athletic', 1, 1), (3, 'body_stocky', 1, 1), (4, 'body_tall', 1, 1),
  (5, 'body_umpire', 1, 2),
  (6, 'Female_lean', 2, 1), (7, 'Female_athletic', 2, 1), (8, 'Female_stocky', 2, 1), (9, 'Female_tall', 2, 1);

-- Disposition n plays the n-th idle expression of the face.
INSERT INTO character_dispositions (ID, name) VALUES
  (1, 'Steady'), (2, 'Fiery'), (3, 'Showboat'), (4, 'Stoic'), (5, 'Jolly'), (6, 'Cheerful'), (7, 'Jittery');

-- One head for each row of the head fits (IDs 1 to 8).
INSERT INTO heads (ID, name) VALUES
  (1, 'head_round'), (2, 'head_square'), (3, 'head_long'), (4, 'head_broad'),
  (5, 'head_narrow'), (6, 'head_oval'), (7, 'head_heart'), (8, 'head_jaw');

-- Three hair styles and two facial hair styles fitted to each head; then every head's "Bald", which
-- wears no hair of its own.
WITH RECURSIVE head(h) AS (SELECT 1 UNION ALL SELECT h + 1 FROM head WHERE h < 8),
     style(s, name) AS (VALUES (1, 'cropped'), (2, 'shaggy'), (3, 'shaved'))
INSERT INTO hair_head (ID, headID, name)
  SELECT (h - 1) * 3 + s, h, 'hair_' || name || '_' || h FROM head, style ORDER BY 1;
INSERT INTO hair_head (ID, headID, name) SELECT 24 + ID, ID, 'Bald' FROM heads ORDER BY ID;

WITH RECURSIVE head(h) AS (SELECT 1 UNION ALL SELECT h + 1 FROM head WHERE h < 8),
     style(s, name) AS (VALUES (1, 'clean'), (2, 'stubble'))
INSERT INTO hair_facial (ID, headID, name)
  SELECT (h - 1) * 2 + s, h, 'facial_' || name || '_' || h FROM head, style ORDER BY 1;

INSERT INTO stadiums (ID, name, graphicsScene) VALUES
  (1, 'Duzir Izaro', 'Stadium01'), (2, 'Dirazi Zoriv', 'Stadium02'), (3, 'Vorozeda Zuzed', 'Stadium03'),
  (4, 'Daredav Azured', 'Stadium04'), (5, 'Dezaz Uriv', 'Stadium05'), (7, 'Zeridev Avovovu', 'Stadium07');

-- Categories: 1 gear, 2 training, 3 coaching, 4 styling. Each modifier raises one skill; its ranks
-- raise it further and unlock at higher levels.
CREATE TEMP TABLE modifier_catalogue (ID INTEGER, categoryID INTEGER, name TEXT, icon TEXT, skill TEXT, what TEXT);
INSERT INTO modifier_catalogue VALUES
  (1, 1, 'Weighted Bat', 'mod_weighted_bat', 'power', 'Drives the ball deeper.'),
  (2, 1, 'Tacky Grip', 'mod_tacky_grip', 'contact', 'Keeps the bat steady through contact.'),
  (3, 1, 'Featherweight Spikes', 'mod_spikes', 'speed', 'Quicker out of the box and around the bases.'),
  (4, 2, 'Long Toss Program', 'mod_long_toss', 'arm', 'Stronger throws from the field.'),
  (5, 2, 'Bullpen Sessions', 'mod_bullpen', 'velocity', 'More zip on the fastball.'),
  (6, 2, 'Glove Work', 'mod_glove_work', 'fielding', 'Cleaner picks and quicker reactions.'),
  (7, 3, 'Pitch Design', 'mod_pitch_design', 'junk', 'Sharper breaking pitches.'),
  (8, 3, 'Command Clinic', 'mod_command', 'accuracy', 'Hits the corners more often.'),
  (9, 3, 'Video Scouting', 'mod_video', 'contact', 'Reads the pitcher earlier.'),
  (10, 4, 'Lucky Socks', 'mod_lucky_socks', 'mojo', 'Never washed, never doubted.'),
  (11, 4, 'War Paint', 'mod_war_paint', 'mojo', 'Eye black with attitude.'),
  (12, 4, 'Gold Chain', 'mod_gold_chain', 'power', 'Swagger that carries to the warning track.');

INSERT INTO modifiers (ID, categoryID, isOnOff, conditionalFunction)
  SELECT ID, categoryID, 0, NULL FROM modifier_catalogue;

WITH RECURSIVE rank(r, numeral) AS (VALUES (1, 'I'), (2, 'II'), (3, 'III'))
INSERT INTO modifiers_ranks (ID, modifierID, rank, levelRequired, name, description, iconName, effectPower,
                             effectContact, effectSpeed, effectFielding, effectArm, effectMojo, effectVelocity,
                             effectJunk, effectAccuracy)
  SELECT (m.ID - 1) * 3 + r, m.ID, r, 1 + (m.ID - 1) * 2 + (r - 1) * 30, m.name || ' ' || numeral, m.what,
         m.icon || '_' || r,
         (m.skill = 'power') * 0.1 * r, (m.skill = 'contact') * 0.1 * r, (m.skill = 'speed') * 0.1 * r,
         (m.skill = 'fielding') * 0.1 * r, (m.skill = 'arm') * 0.1 * r, (m.skill = 'mojo') * 0.1 * r,
         (m.skill = 'velocity') * 0.1 * r, (m.skill = 'junk') * 0.1 * r, (m.skill = 'accuracy') * 0.1 * r
    FROM modifier_catalogue m, rank ORDER BY 1;

DROP TABLE modifier_catalogue;
