#pragma once
// The platform client's statistics, achievements and leaderboards as the game calls them, kept in
// the client's store. Statistics take any name and read 0 until set; SetStat and SetAchievement
// store at once while signed in, before any read has answered. Boards are found by any name (made
// on first use), best score first, ties by the earlier upload. Requests answer with a callback or
// a call result on a later SteamAPI_RunCallbacks. Signed out, the statistics calls answer false and
// the board calls give no call handle.
#include <map>
#include <string>
#include <vector>

#include "platform/client/SteamTypes.h"

class ISteamUserStats {
public:
    bool RequestCurrentStats();
    bool GetStat(const char* name, int32_t* data);
    bool SetStat(const char* name, int32_t data);
    bool StoreStats();
    bool GetAchievement(const char* name, bool* achieved);
    bool SetAchievement(const char* name);

    SteamAPICall_t FindLeaderboard(const char* name);
    // "" for a handle no find answered.
    const char* GetLeaderboardName(SteamLeaderboard_t board);
    // Global: ranks start to end (from 1); around the user: from his rank + start to his rank + end,
    // empty when he has no entry; friends: his and his friends' entries (start and end unused).
    SteamAPICall_t DownloadLeaderboardEntries(SteamLeaderboard_t board, ELeaderboardDataRequest request, int start, int end);
    bool GetDownloadedLeaderboardEntry(SteamLeaderboardEntries_t entries, int index, LeaderboardEntry_t* entry,
                                       int32_t* details, int detailsMax);
    SteamAPICall_t UploadLeaderboardScore(SteamLeaderboard_t board, ELeaderboardUploadScoreMethod method, int32_t score,
                                          const int32_t* details, int detailsCount);

    // Forgets the downloads and names kept for the game's reads (shutdown).
    void forget();

private:
    struct Download {
        SteamLeaderboard_t board;
        std::vector<LeaderboardEntry_t> entries;
        std::vector<std::vector<int32_t>> details;
    };

    std::map<SteamLeaderboard_t, std::string> mBoardNames;
    std::map<SteamLeaderboardEntries_t, Download> mDownloads;
    SteamLeaderboardEntries_t mLastDownload = 0;
};

// The one statistics interface of the process.
ISteamUserStats* SteamUserStats();
