#pragma once
// The platform client's shared types as the game's calls spell them: call handles, result codes,
// leaderboard handles and request kinds, and the answer structures that callbacks and call results
// deliver (each with its callback id and the byte layout the game's records expect).
#include <cstdint>

#include "platform/client/ISteamUser.h"

using SteamAPICall_t = uint64_t;
constexpr SteamAPICall_t k_uAPICallInvalid = 0;
using AppId_t = uint32_t;
using SteamLeaderboard_t = uint64_t;
using SteamLeaderboardEntries_t = uint64_t;
using UGCHandle_t = uint64_t;

enum EResult : int32_t {
    k_EResultOK = 1,
    k_EResultFail = 2,
    k_EResultNoConnection = 3,
    k_EResultIOFailure = 15,
};

enum ELeaderboardDataRequest : int32_t {
    k_ELeaderboardDataRequestGlobal = 0,
    k_ELeaderboardDataRequestGlobalAroundUser = 1,
    k_ELeaderboardDataRequestFriends = 2,
    k_ELeaderboardDataRequestUsers = 3,
};

enum ELeaderboardUploadScoreMethod : int32_t {
    k_ELeaderboardUploadScoreMethodNone = 0,
    k_ELeaderboardUploadScoreMethodKeepBest = 1,
    k_ELeaderboardUploadScoreMethodForceUpdate = 2,
};

enum EFriendFlags : int32_t {
    k_EFriendFlagNone = 0x00,
    k_EFriendFlagImmediate = 0x04,
    k_EFriendFlagAll = 0xFFFF,
};

// The details a leaderboard entry keeps at most.
constexpr int32_t k_cLeaderboardDetailsMax = 64;

struct LeaderboardEntry_t {
    CSteamID m_steamIDUser;
    // From 1, best first.
    int32_t m_nGlobalRank;
    int32_t m_nScore;
    int32_t m_cDetails;
    UGCHandle_t m_hUGC;
};

struct UserStatsReceived_t {
    static constexpr int k_iCallback = 1101;
    uint64_t m_nGameID;
    EResult m_eResult;
    CSteamID m_steamIDUser;
};

struct UserStatsStored_t {
    static constexpr int k_iCallback = 1102;
    uint64_t m_nGameID;
    EResult m_eResult;
};

struct UserAchievementStored_t {
    static constexpr int k_iCallback = 1103;
    uint64_t m_nGameID;
    bool m_bGroupAchievement;
    char m_rgchAchievementName[128];
    uint32_t m_nCurProgress;
    uint32_t m_nMaxProgress;
};

struct LeaderboardFindResult_t {
    static constexpr int k_iCallback = 1104;
    SteamLeaderboard_t m_hSteamLeaderboard;
    uint8_t m_bLeaderboardFound;
};

struct LeaderboardScoresDownloaded_t {
    static constexpr int k_iCallback = 1105;
    SteamLeaderboard_t m_hSteamLeaderboard;
    SteamLeaderboardEntries_t m_hSteamLeaderboardEntries;
    int32_t m_cEntryCount;
};

struct LeaderboardScoreUploaded_t {
    static constexpr int k_iCallback = 1106;
    uint8_t m_bSuccess;
    SteamLeaderboard_t m_hSteamLeaderboard;
    int32_t m_nScore;
    uint8_t m_bScoreChanged;
    int32_t m_nGlobalRankNew;
    int32_t m_nGlobalRankPrevious;
};

static_assert(sizeof(UserStatsReceived_t) == 24 && sizeof(UserStatsStored_t) == 16 &&
              sizeof(UserAchievementStored_t) == 152);
