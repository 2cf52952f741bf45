#pragma once
// The scorer's rules over a team's live box: finding a runner's or a pitcher's record, changing
// pitchers, crediting sacrifices, the pitching decisions at the end of the game, and a player's
// batting and pitching line of the game. Plain functions of the records and the situation's values,
// so the statistics sub-state only feeds them what the match says.
#include <cstdint>

#include "events/PlayerKey.h"
#include "game/match/stats/BoxScoreRecords.h"
#include "game/season/statistics/PerformanceStatistics.h"

namespace Vornak::dov {

// Searched from the newest record back: a runner who came round again is his latest record. Null
// when none matches.
RunnerBoxRecord* findRunner(TeamBox& box, const PlayerKey& runner);
// Searched from the first record on; a pitcher who is not found means the current (last) record,
// null only when the team has none.
PitcherRecord* findPitcher(TeamBox& box, const PlayerKey& pitcher);
// The last record, or null.
PitcherRecord* currentPitcher(TeamBox& box);
PlateAppearanceRecord* currentPlateAppearance(TeamBox& box);

// A pitcher who has not thrown yet is simply renamed; otherwise the current one leaves with
// `lead` (no longer finishing the game) and a new record starts with `lead` and the runners on base.
void changePitchers(TeamBox& box, const PlayerKey& pitcher, int32_t lead, uint32_t runnersOnBase);

// What the sacrifice rules read of the play that is ending.
struct SacrificeFacts {
    bool mPredictionValid = false;
    float mContactDistance = 0.0f;
    uint32_t mRunsThisPlay = 0;
    uint32_t mOuts = 0;
    uint32_t mOutsThisPlay = 0;
    bool mBuntContact = false;
    bool mRunnerChangedBase = false;
};
// An out in play that drove a run home from a ball first met more than 50 m out is a sacrifice fly;
// an out or an error on a bunt with fewer than two outs before the play that scored or moved a
// runner is a sacrifice bunt.
void creditSacrifice(PlateAppearanceRecord& plateAppearance, const SacrificeFacts& play);

// Win, loss and save from the final score; each team's last pitcher finishes the game.
void assignPitchingDecisions(TeamBox& home, TeamBox& away, uint32_t homeRuns, uint32_t awayRuns);

// Adds the player's line of this game to the record's counters.
void addGameBatting(const TeamBox& box, const PlayerKey& player, OffensiveStatistics& line);
void addGamePitching(const TeamBox& box, const PlayerKey& player, PitchingStatistics& line);

PlayerStatisticsIdentity identityOf(const PlayerKey& key);

} // namespace Vornak::dov
