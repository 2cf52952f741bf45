#pragma once
// Which post-game page follows which: the choices that depend on how many humans played, on which
// teams, and on the game mode. Each team has two controller slots; a human is a filled slot.
#include <cstdint>

#include "game/match/setup/MatchSetup.h"

namespace Vornak::dov::postgame {

struct HumanCount {
    // Filled controller slots of the home and of the away team, 0 to 2 each.
    uint32_t mHome = 0;
    uint32_t mAway = 0;

    uint32_t total() const { return mHome + mAway; }
    // Two players on one team against the computer.
    bool togetherAgainstComputer() const { return (mHome == 2 && mAway == 0) || (mHome == 0 && mAway == 2); }
    // One team has humans and the other none.
    bool oneSideHuman() const { return (mHome == 0) != (mAway == 0); }
};

HumanCount countHumans(const MatchSetup& setup);

enum class Step : uint32_t {
    PlayerSummary,
    StarpointSummary,
    LevelUpSummary,
    Leaderboards,
    // Save, then back to the front end.
    Finish,
};

// After the three stars: the player summaries for two or more humans, the star points for one in a
// season or an exhibition game, otherwise the end.
Step afterThreeStars(const HumanCount& humans, GameMode mode);
// After the player summaries: the star points unless humans played on both teams.
Step afterPlayerSummary(const HumanCount& humans);
// Once the save has completed: the front end straight away, unless one human played or two
// together against the computer; they see the level-ups (a season game with a level gained) or
// the leaderboards.
Step afterSave(const HumanCount& humans, GameMode mode, uint32_t levelsGained);

// Where the front end goes after the match.
FrontEndReturn returnTarget(GameMode mode);

inline constexpr int32_t kWinMusicTrack = 3;
inline constexpr int32_t kLossMusicTrack = 4;
// Track 4 when humans played on one team only and that team lost; a tie is the home team's win.
int32_t musicTrack(const HumanCount& humans, uint32_t homeRuns, uint32_t awayRuns);

} // namespace Vornak::dov::postgame
