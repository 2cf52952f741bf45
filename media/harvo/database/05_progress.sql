-- A fresh account: level 1 with no experience; no season and no configuration of the user's own.
INSERT INTO xp (ID, level, xp, seed) VALUES (1, 1, 0, 0);

PRAGMA user_version = 29;
