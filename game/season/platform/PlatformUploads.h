#pragma once
// What a finished game sends to the platform: its star points to its single-game or innings board
// and its contribution to the global statistics record. For a user who is not online both wait
// in the pending queues until the screens that hear his sign-in run them.
#include <cstdint>
#include <string>
#include <vector>

#include "game/season/platform/GlobalStatsRecord.h"
#include "game/season/platform/LeaderboardUtils.h"

namespace Vornak::dov {

class GlobalStatsTUSStorage;

struct GameUploads {
    uint32_t mUser = 0;
    // Empty for a game that has no board.
    std::string mBoard;
    int64_t mStarPoints = 0;
    uint8_t mLogo = 1;
    uint8_t mEgo = 99;
    GlobalStatsRecord mContribution;
};

struct PendingScore {
    uint32_t mUser;
    std::string mBoard;
    ScoreRecord mRecord;
};
struct PendingGlobalStats {
    uint32_t mUser;
    GlobalStatsRecord mContribution;
};
struct PendingPlatformUploads {
    std::vector<PendingScore> mScores;
    std::vector<PendingGlobalStats> mGlobalStats;
};
// The process-wide queues.
PendingPlatformUploads& getPendingPlatformUploads();

// Sends the game's uploads while the user is online, else keeps them.
void postGameUploads(const GameUploads& uploads);
// Merges, stores and publishes the contribution in the user's global record; contributions
// given while one runs follow it in order.
void startGlobalStatsGather(uint32_t user, const GlobalStatsRecord& contribution);
// The storage the gathers run through.
GlobalStatsTUSStorage& getGlobalStatsStorage();
// For a user now online: sends every kept score and contribution in the order kept, empties the
// queues, and resends the season's star points when their last upload failed.
void runPendingPlatformUploads();

} // namespace Vornak::dov
