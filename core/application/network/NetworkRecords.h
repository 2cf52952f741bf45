#pragma once
// The records of the network interface's services: the commands the game queues and the results
// that its listeners receive. Every result begins with the same header.
#include <cstdint>
#include <string>
#include <vector>

#include "base/RawDataBlock.h"

namespace Vornak::Application::Network {

// The service a result belongs to.
enum Service : int32_t {
    kServiceFriends = 2,
    kServiceLeaderboards = 3,
    kServiceStatistics = 6,
    kServiceTitleUserStorage = 7,
};

// Event codes of the results, by service.
namespace EventCode {
constexpr int32_t kFriendsFetched = 23;
constexpr int32_t kFriendsFailed = 39;
constexpr int32_t kRangeDownloaded = 36;
constexpr int32_t kRangeFailed = 37;
constexpr int32_t kFriendsBoardDownloaded = 38;
constexpr int32_t kFriendsBoardFailed = 39;
constexpr int32_t kUnknownBoardCommandFailed = 40;
constexpr int32_t kScoreUploaded = 42;
constexpr int32_t kScoreUploadFailed = 43;
constexpr int32_t kOwnEntryDownloaded = 45;
constexpr int32_t kOwnEntryFailed = 46;
constexpr int32_t kStatisticsFailed = 5;
constexpr int32_t kStatisticsReceived = 52;
constexpr int32_t kStatisticsStored = 56;
constexpr int32_t kStorageDataPosted = 14;
constexpr int32_t kStorageDataFetched = 15;
constexpr int32_t kStorageVariablesPosted = 16;
constexpr int32_t kStorageVariablesFetched = 17;
constexpr int32_t kStorageFailed = 20;
} // namespace EventCode

// The error of a failure the interface itself finds.
constexpr int32_t kInterfaceError = -1;

struct ResultHeader {
    int32_t mService;
    int32_t mEventCode;
    // 0, a negative error of the interface, or a platform error code.
    int32_t mError;
    // The online status of the command's user when the result was made.
    int32_t mOnlineStatus;
};

struct StatsCommand {
    static constexpr uint32_t kRead = 0;
    static constexpr uint32_t kWriteAndStore = 1;

    uint32_t mRequestId;
    uint32_t mUserIndex;
    uint32_t mKind;
    std::vector<std::string> mNames;
    // A read's values, one per name in name order, once answered; a write's values to set.
    std::vector<int32_t> mValues;
};

struct SteamStatsResult {
    ResultHeader mHeader;
    StatsCommand mCommand;
};

struct LeaderboardEntry {
    static constexpr int32_t kDetails = 8;

    uint64_t mUserId;
    // 1 for a downloaded entry, 0 for a friend added from the friend cache.
    uint8_t mHasScore;
    int64_t mScore;
    int32_t mGlobalRank;
    // In bytes: 32 for a downloaded entry.
    int32_t mDetailsSize;
    int32_t mDetails[kDetails];
};

struct LeaderboardTable {
    std::string mName;
    std::vector<LeaderboardEntry> mEntries;
    uint32_t getEntryCount() const { return uint32_t(mEntries.size()); }
};

struct LeaderboardUpload {
    int32_t mScore = 0;
    int32_t mDetailCount = 0;
    int32_t mDetails[LeaderboardEntry::kDetails] = {};
};

struct LeaderboardCommand {
    static constexpr uint32_t kFriendsDownload = 0;
    static constexpr uint32_t kRangeDownload = 2;
    static constexpr uint32_t kAroundUserDownload = 3;
    static constexpr uint32_t kOwnEntryDownload = 4;
    static constexpr uint32_t kScoreUpload = 5;

    bool isDownload() const { return mKind == kFriendsDownload || (mKind >= kRangeDownload && mKind <= kOwnEntryDownload); }

    uint32_t mRequestId = 0;
    uint32_t mUserIndex = 0;
    std::string mLeaderboardName;
    uint32_t mKind = 0;
    LeaderboardUpload mUpload;
    int32_t mRangeStart = 1;
    int32_t mRangeCount = 10;
};

struct LeaderboardResult {
    ResultHeader mHeader;
    LeaderboardCommand mCommand;
    // 1 for a cancelled download.
    int32_t mCancelled;
    // Empty for uploads, failures and cancellations.
    LeaderboardTable mTable;
};

struct FriendsCommand {
    uint32_t mRequestId;
    uint32_t mUserIndex;
};

struct FriendResult {
    ResultHeader mHeader;
    std::vector<uint64_t> mUserIds;
    FriendsCommand mCommand;
    uint32_t getIdCount() const { return uint32_t(mUserIds.size()); }
};

struct TUSCommand {
    static constexpr uint32_t kReadVariables = 0;
    static constexpr uint32_t kWriteVariables = 1;
    static constexpr uint32_t kReadData = 2;
    static constexpr uint32_t kWriteData = 3;

    uint32_t mRequestId = 0;
    uint32_t mUserIndex = 0;
    uint32_t mKind = 0;
    std::vector<int32_t> mSlotIds;
    // One per slot id (variables write).
    std::vector<int64_t> mValuesToWrite;
    RawDataBlock mDataToWrite;
    RawDataBlock mDataRead;
    uint8_t mDataReadFlag = 0;
    // One per slot id in slot order (variables read).
    std::vector<int64_t> mVariablesRead;
    uint8_t mVariablesReadFlag = 0;
};

struct TUSResult {
    ResultHeader mHeader;
    TUSCommand mCommand;
};

// The error of a data read from a slot that was never written.
constexpr int32_t kStorageSlotNotFound = int32_t(0x80190194u);

// A local user whose sign-in state changed.
struct UserChange {
    uint32_t mUserIndex;
};

} // namespace Vornak::Application::Network
