#include "application/network/NetworkInterfaceWin32.h"

#include <chrono>
#include <cstring>

#include "application/network/LeaderboardSteam.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "game/input/InputOwnerList.h"
#include "platform/client/ISteamFriends.h"
#include "platform/client/ISteamRemoteStorage.h"
#include "platform/client/ISteamUser.h"
#include "platform/client/ISteamUserStats.h"
#include "platform/client/ISteamUtils.h"

namespace Vornak::Application::Network {

namespace {

double steadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Copies `text` into the record, cut at the last whole UTF-8 character that fits; the record stays
// zero-terminated.
void copyName(const char* text, char (&name)[NetworkInterfaceWin32::kNameRecordSize])
{
    std::memset(name, 0, sizeof name);
    if (!text)
        return;
    size_t length = std::strlen(text);
    if (length >= sizeof name) {
        length = sizeof name - 1;
        // Back over continuation bytes to the start of the character that did not fit.
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
            --length;
    }
    std::memcpy(name, text, length);
}

int32_t failureCodeOf(uint32_t kind)
{
    switch (kind) {
    case LeaderboardCommand::kFriendsDownload: return EventCode::kFriendsBoardFailed;
    case LeaderboardCommand::kRangeDownload:
    case LeaderboardCommand::kAroundUserDownload: return EventCode::kRangeFailed;
    case LeaderboardCommand::kOwnEntryDownload: return EventCode::kOwnEntryFailed;
    case LeaderboardCommand::kScoreUpload: return EventCode::kScoreUploadFailed;
    default: return EventCode::kUnknownBoardCommandFailed;
    }
}

int32_t successCodeOf(uint32_t kind)
{
    switch (kind) {
    case LeaderboardCommand::kFriendsDownload: return EventCode::kFriendsBoardDownloaded;
    case LeaderboardCommand::kOwnEntryDownload: return EventCode::kOwnEntryDownloaded;
    case LeaderboardCommand::kScoreUpload: return EventCode::kScoreUploaded;
    default: return EventCode::kRangeDownloaded;
    }
}

} // namespace

NetworkInterfaceWin32::NetworkInterfaceWin32()
    : mStatsReceivedCallback(this, &NetworkInterfaceWin32::onStatsReceived),
      mStatsStoredCallback(this, &NetworkInterfaceWin32::onStatsStored),
      mAchievementStoredCallback(this, &NetworkInterfaceWin32::onAchievementStored),
      mClock(&steadySeconds)
{
}

NetworkInterfaceWin32::~NetworkInterfaceWin32() = default;

int32_t NetworkInterfaceWin32::initialise(std::vector<LeaderboardSteam*> leaderboards, int32_t optionsValue,
                                          std::vector<int32_t> options)
{
    for (LeaderboardSteam* leaderboard : mLeaderboards)
        delete leaderboard;
    mLeaderboards = std::move(leaderboards);
    mUser = SteamUser();
    mUserStats = SteamUserStats();
    mRemoteStorage = SteamRemoteStorage();
    if (ISteamUtils* utils = SteamUtils())
        mGameId = utils->GetAppID() & 0xFFFFFFu;
    mOptionsValue = optionsValue;
    mOptions = std::move(options);
    return 0;
}

void NetworkInterfaceWin32::release()
{
    for (LeaderboardSteam* leaderboard : mLeaderboards)
        delete leaderboard;
    mLeaderboards.clear();
    delete mFriendCache;
    mFriendCache = new FriendCache;
}

int32_t NetworkInterfaceWin32::getOnlineStatus(uint32_t)
{
    return mUser && mUser->BLoggedOn() ? kOnline : kNoConnection;
}

void NetworkInterfaceWin32::getLocalUserName(char (&name)[kNameRecordSize])
{
    const CSteamID id = mUser ? mUser->GetSteamID() : CSteamID();
    copyName(SteamFriends()->GetFriendPersonaName(id), name);
}

void NetworkInterfaceWin32::getUserName(uint64_t userId, char (&name)[kNameRecordSize])
{
    copyName(SteamFriends()->GetFriendPersonaName(CSteamID(userId)), name);
}

void NetworkInterfaceWin32::openUserOverlay(uint64_t userId)
{
    SteamFriends()->ActivateGameOverlayToUser("steamid", CSteamID(userId));
}

int32_t NetworkInterfaceWin32::getLocalUserId(uint64_t& userId)
{
    if (!mUser)
        return kInterfaceError;
    userId = mUser->GetSteamID().ConvertToUint64();
    return 0;
}

int32_t NetworkInterfaceWin32::statusBlocking(uint32_t userIndex)
{
    if (mUserActorList) {
        Input::InputOwnerList::Users users;
        mUserActorList->getActiveLocalUsers(users);
        for (uint32_t i = 0; i < users.getCount(); ++i) {
            const int32_t index = users[i]->mPlatformUserId;
            if (index != Input::InputOwner::kNoPlatformAccount && getOnlineStatus(uint32_t(index)) == kRestricted)
                return kRestricted;
        }
    }
    return getOnlineStatus(userIndex);
}

void NetworkInterfaceWin32::processCommandBuffers()
{
    // A change of the sign-in state or of the account between two calls is a user change of user 0.
    const int32_t status = getOnlineStatus(0);
    const uint64_t account = mUser ? mUser->GetSteamID().ConvertToUint64() : 0;
    if (mLastStatus != -1 && (status != mLastStatus || account != mLastAccount))
        mUserChanges.pushBack({0});
    mLastStatus = status;
    mLastAccount = account;
    processUserChanges();
    processStatistics();
    processFriends();
    processLeaderboards();
    processStorage();
}

void NetworkInterfaceWin32::processUserChanges()
{
    for (UserChange change; mUserChanges.popFront(change);) {
        if (!mUserActorList)
            continue;
        Input::InputOwnerList::Users users;
        mUserActorList->getActiveLocalUsers(users);
        for (uint32_t i = 0; i < users.getCount(); ++i) {
            if (users[i]->mPlatformUserId == int32_t(change.mUserIndex))
                mUserActors.raise(users[i]);
        }
    }
}

// Statistics.

uint32_t NetworkInterfaceWin32::queueStatsRead(uint32_t userIndex, const std::vector<std::string>& names)
{
    const uint32_t id = takeRequestId();
    mStatsCommands.pushBack({id, userIndex, StatsCommand::kRead, names, {}});
    return id;
}

uint32_t NetworkInterfaceWin32::queueStatsWrite(uint32_t userIndex, const std::vector<std::string>& names,
                                                const std::vector<int32_t>& values)
{
    const uint32_t id = takeRequestId();
    mStatsCommands.pushBack({id, userIndex, StatsCommand::kWriteAndStore, names, values});
    return id;
}

int32_t NetworkInterfaceWin32::unlockAchievement(uint32_t userIndex, const char* name)
{
    if (!mUserStats)
        return 0;
    mUserStats->SetAchievement(name);
    queueStatsWrite(userIndex, {}, {});
    return 0;
}

void NetworkInterfaceWin32::failStatsCommand(int32_t status)
{
    if (StatsCommand command; mStatsCommands.popFront(command))
        mStatsResults.pushBack({{kServiceStatistics, EventCode::kStatisticsFailed, kInterfaceError, status}, command});
    mStatsInFlight = false;
}

void NetworkInterfaceWin32::processStatistics()
{
    if (mStatsInFlight && now() - mStatsSentAt > kAnswerPatience_s)
        failStatsCommand(getOnlineStatus(mStatsCommands.peekFront() ? mStatsCommands.peekFront()->mUserIndex : 0));
    if (!mStatsInFlight) {
        if (const std::optional<StatsCommand> command = mStatsCommands.peekFront()) {
            mStatsInFlight = true;
            mStatsInFlightId = command->mRequestId;
            mStatsSentAt = now();
            const int32_t status = getOnlineStatus(command->mUserIndex);
            bool sent = false;
            if (mUser && mUserStats) {
                mUser->GetSteamID();
                if (command->mKind == StatsCommand::kRead) {
                    sent = mUserStats->RequestCurrentStats();
                } else if (command->mKind == StatsCommand::kWriteAndStore && command->mNames.size() == command->mValues.size()) {
                    for (size_t i = 0; i < command->mNames.size(); ++i)
                        mUserStats->SetStat(command->mNames[i].c_str(), command->mValues[i]);
                    sent = mUserStats->StoreStats();
                }
            }
            if (!sent)
                failStatsCommand(status);
        }
    }
    for (SteamStatsResult result; mStatsResults.popFront(result);)
        mStatsResultSource.raise(&result);
}

bool NetworkInterfaceWin32::isAnsweringStats(uint64_t gameId)
{
    if (!mUserStats || gameId != mGameId || !mStatsInFlight)
        return false;
    const std::optional<StatsCommand> front = mStatsCommands.peekFront();
    return front && front->mRequestId == mStatsInFlightId;
}

void NetworkInterfaceWin32::onStatsReceived(UserStatsReceived_t* answer)
{
    if (!isAnsweringStats(answer->m_nGameID))
        return;
    std::optional<StatsCommand> command = mStatsCommands.peekFront();
    const int32_t status = getOnlineStatus(command->mUserIndex);
    if (answer->m_eResult != k_EResultOK) {
        failStatsCommand(status);
        return;
    }
    mStatsCommands.popFront(*command);
    command->mValues.clear();
    for (const std::string& name : command->mNames) {
        int32_t value = 0;
        mUserStats->GetStat(name.c_str(), &value);
        command->mValues.push_back(value);
    }
    mStatsResults.pushBack({{kServiceStatistics, EventCode::kStatisticsReceived, 0, status}, *command});
    mStatsInFlight = false;
}

void NetworkInterfaceWin32::onStatsStored(UserStatsStored_t* answer)
{
    if (!isAnsweringStats(answer->m_nGameID))
        return;
    std::optional<StatsCommand> command = mStatsCommands.peekFront();
    const int32_t status = getOnlineStatus(command->mUserIndex);
    if (answer->m_eResult != k_EResultOK) {
        failStatsCommand(status);
        return;
    }
    mStatsCommands.popFront(*command);
    mStatsResults.pushBack({{kServiceStatistics, EventCode::kStatisticsStored, 0, status}, *command});
    mStatsInFlight = false;
}

void NetworkInterfaceWin32::onAchievementStored(UserAchievementStored_t*) {}

// Friends.

uint32_t NetworkInterfaceWin32::queueFriendsRequest(uint32_t userIndex)
{
    const uint32_t id = takeRequestId();
    mFriendsCommands.pushBack({id, userIndex});
    return id;
}

void NetworkInterfaceWin32::processFriends()
{
    if (!mFriendsInFlight) {
        if (const std::optional<FriendsCommand> command = mFriendsCommands.peekFront()) {
            int32_t status = statusBlocking(command->mUserIndex);
            int32_t error = 0;
            uint64_t userId = 0;
            if (status == kOnline)
                error = getLocalUserId(userId);
            FriendsCommand taken;
            mFriendsCommands.popFront(taken);
            if (status != kOnline || error < 0) {
                mFriendResults.pushBack({{kServiceFriends, EventCode::kFriendsFailed, error, status}, {}, *command});
            } else {
                mFriendsInFlight = true;
                mFriendsInFlightId = command->mRequestId;
                FriendResult result{{kServiceFriends, EventCode::kFriendsFetched, 0, status}, {}, *command};
                ISteamFriends& friends = *SteamFriends();
                const int count = friends.GetFriendCount(k_EFriendFlagImmediate);
                for (int i = 0; i < count; ++i)
                    result.mUserIds.push_back(friends.GetFriendByIndex(i, k_EFriendFlagImmediate).ConvertToUint64());
                mFriendResults.pushBack(std::move(result));
            }
            mFriendsInFlight = false;
        }
    }
    for (FriendResult result; mFriendResults.popFront(result);)
        mFriendResultSource.raise(&result);
}

// Leaderboards.

uint32_t NetworkInterfaceWin32::queueLeaderboardCommand(uint32_t userIndex, const char* name, uint32_t kind,
                                                        bool cancel, LeaderboardCommand command)
{
    if (cancel)
        cancelDownloads();
    command.mRequestId = takeRequestId();
    command.mUserIndex = userIndex;
    command.mLeaderboardName = name ? name : "";
    command.mKind = kind;
    const uint32_t id = command.mRequestId;
    mLeaderboardCommands.pushBack(std::move(command));
    return id;
}

uint32_t NetworkInterfaceWin32::queueFriendsDownload(uint32_t userIndex, const char* name, bool cancel)
{
    return queueLeaderboardCommand(userIndex, name, LeaderboardCommand::kFriendsDownload, cancel, {});
}

uint32_t NetworkInterfaceWin32::queueRangeDownload(uint32_t userIndex, const char* name, int32_t start, int32_t count,
                                                   bool cancel)
{
    LeaderboardCommand command;
    command.mRangeStart = start;
    command.mRangeCount = count;
    return queueLeaderboardCommand(userIndex, name, LeaderboardCommand::kRangeDownload, cancel, std::move(command));
}

uint32_t NetworkInterfaceWin32::queueAroundUserDownload(uint32_t userIndex, const char* name, int32_t count, bool cancel)
{
    LeaderboardCommand command;
    command.mRangeCount = count;
    return queueLeaderboardCommand(userIndex, name, LeaderboardCommand::kAroundUserDownload, cancel, std::move(command));
}

uint32_t NetworkInterfaceWin32::queueOwnEntryDownload(uint32_t userIndex, const char* name, bool cancel)
{
    return queueLeaderboardCommand(userIndex, name, LeaderboardCommand::kOwnEntryDownload, cancel, {});
}

uint32_t NetworkInterfaceWin32::queueScoreUpload(uint32_t userIndex, const char* name, const LeaderboardUpload& upload)
{
    LeaderboardCommand command;
    command.mUpload = upload;
    return queueLeaderboardCommand(userIndex, name, LeaderboardCommand::kScoreUpload, false, std::move(command));
}

void NetworkInterfaceWin32::cancelDownloads()
{
    const std::optional<LeaderboardCommand> front = mLeaderboardCommands.peekFront();
    if (mLeaderboardBusy && front && front->mRequestId == mLeaderboardInFlightId && front->isDownload())
        mLeaderboardCancelledId = front->mRequestId;
    for (LeaderboardCommand& command : mLeaderboardCommands.takeAll()) {
        if (command.isDownload()) {
            const int32_t status = getOnlineStatus(command.mUserIndex);
            mLeaderboardResults.pushBack({{kServiceLeaderboards, successCodeOf(command.mKind), 0, status}, command, 1, {}});
        } else {
            mLeaderboardCommands.pushBack(std::move(command));
        }
    }
}

void NetworkInterfaceWin32::failLeaderboardCommand(int32_t error, int32_t status)
{
    if (LeaderboardCommand command; mLeaderboardCommands.popFront(command))
        mLeaderboardResults.pushBack({{kServiceLeaderboards, failureCodeOf(command.mKind), error, status}, command, 0, {}});
    mLeaderboardBusy = false;
}

void NetworkInterfaceWin32::processLeaderboards()
{
    if (mLeaderboardBusy && now() - mLeaderboardSentAt > kAnswerPatience_s) {
        const std::optional<LeaderboardCommand> front = mLeaderboardCommands.peekFront();
        if (front && front->mRequestId == mLeaderboardInFlightId) {
            if (LeaderboardSteam* board = findLeaderboard(front->mLeaderboardName.c_str())) {
                board->mDownloadRegistration.Cancel();
                board->mUploadRegistration.Cancel();
            }
            failLeaderboardCommand(kInterfaceError, getOnlineStatus(front->mUserIndex));
        }
        mLeaderboardBusy = false;
    }
    if (!mLeaderboardBusy) {
        if (const std::optional<LeaderboardCommand> command = mLeaderboardCommands.peekFront())
            sendLeaderboardCommand(*command);
    }
    for (LeaderboardResult result; mLeaderboardResults.popFront(result);) {
        storeLeaderboardResult(result);
        mLeaderboardResultSource.raise(&result);
    }
}

void NetworkInterfaceWin32::sendLeaderboardCommand(const LeaderboardCommand& command)
{
    if (const int32_t status = statusBlocking(command.mUserIndex); status != kOnline) {
        failLeaderboardCommand(0, status);
        return;
    }
    LeaderboardSteam* board = findLeaderboard(command.mLeaderboardName.c_str());
    mLeaderboardInFlightId = command.mRequestId;
    mLeaderboardBusy = true;
    mLeaderboardSentAt = now();
    // A board nobody made, or whose handle is not known yet, cannot be asked.
    if (!board || !board->isFound()) {
        if (board)
            board->findAgain();
        failLeaderboardCommand(kInterfaceError, kOnline);
        return;
    }
    SteamAPICall_t call = k_uAPICallInvalid;
    const SteamLeaderboard_t handle = board->getHandle();
    switch (command.mKind) {
    case LeaderboardCommand::kFriendsDownload:
        call = mUserStats->DownloadLeaderboardEntries(handle, k_ELeaderboardDataRequestFriends, 1, 1000);
        break;
    case LeaderboardCommand::kRangeDownload:
        call = mUserStats->DownloadLeaderboardEntries(handle, k_ELeaderboardDataRequestGlobal, command.mRangeStart,
                                                      command.mRangeStart + command.mRangeCount);
        break;
    case LeaderboardCommand::kAroundUserDownload: {
        const uint32_t count = uint32_t(command.mRangeCount);
        call = mUserStats->DownloadLeaderboardEntries(handle, k_ELeaderboardDataRequestGlobalAroundUser,
                                                      -int32_t(count / 2), int32_t(count));
        break;
    }
    case LeaderboardCommand::kOwnEntryDownload:
        call = mUserStats->DownloadLeaderboardEntries(handle, k_ELeaderboardDataRequestGlobalAroundUser, 0, 0);
        break;
    case LeaderboardCommand::kScoreUpload:
        call = mUserStats->UploadLeaderboardScore(handle, k_ELeaderboardUploadScoreMethodKeepBest, command.mUpload.mScore,
                                                  command.mUpload.mDetails, LeaderboardEntry::kDetails);
        if (call != k_uAPICallInvalid)
            board->mUploadRegistration.Set(call, this, &NetworkInterfaceWin32::onScoreUploaded);
        break;
    default:
        Plinth::PError::report(Plinth::PChannel::Error, "ERROR: Unknown leaderboard command in command buffer! \n");
        failLeaderboardCommand(0, kOnline);
        return;
    }
    if (call == k_uAPICallInvalid) {
        failLeaderboardCommand(kInterfaceError, kOnline);
        return;
    }
    if (command.isDownload())
        board->mDownloadRegistration.Set(call, this, &NetworkInterfaceWin32::onLeaderboardDownloaded);
}

void NetworkInterfaceWin32::onLeaderboardDownloaded(LeaderboardScoresDownloaded_t* answer, bool ioFailure)
{
    const std::optional<LeaderboardCommand> front = mLeaderboardCommands.peekFront();
    if (front && front->mRequestId == mLeaderboardInFlightId && mLeaderboardBusy) {
        const int32_t status = getOnlineStatus(front->mUserIndex);
        // A damaged answer is a failure, never a table.
        if (ioFailure) {
            failLeaderboardCommand(kInterfaceError, status);
            return;
        }
        LeaderboardCommand taken;
        mLeaderboardCommands.popFront(taken);
        LeaderboardResult result{{kServiceLeaderboards, successCodeOf(front->mKind), 0, status}, *front, 0, {}};
        result.mTable.mName = front->mLeaderboardName;
        for (int32_t i = 0; i < answer->m_cEntryCount; ++i) {
            LeaderboardEntry_t platformEntry{};
            LeaderboardEntry entry{};
            if (!mUserStats->GetDownloadedLeaderboardEntry(answer->m_hSteamLeaderboardEntries, i, &platformEntry,
                                                           entry.mDetails, LeaderboardEntry::kDetails))
                continue;
            entry.mUserId = platformEntry.m_steamIDUser.ConvertToUint64();
            entry.mHasScore = 1;
            entry.mScore = platformEntry.m_nScore;
            entry.mGlobalRank = platformEntry.m_nGlobalRank;
            entry.mDetailsSize = int32_t(sizeof entry.mDetails);
            result.mTable.mEntries.push_back(entry);
        }
        mLeaderboardResults.pushBack(std::move(result));
        mLeaderboardBusy = false;
    }
    if (mLeaderboardInFlightId == mLeaderboardCancelledId)
        mLeaderboardBusy = false;
}

void NetworkInterfaceWin32::onScoreUploaded(LeaderboardScoreUploaded_t* answer, bool ioFailure)
{
    const std::optional<LeaderboardCommand> front = mLeaderboardCommands.peekFront();
    if (front && front->mRequestId == mLeaderboardInFlightId && mLeaderboardBusy) {
        const int32_t status = getOnlineStatus(front->mUserIndex);
        // An upload the platform did not take is a failure, so that it can be sent again.
        if (ioFailure || !answer->m_bSuccess) {
            failLeaderboardCommand(kInterfaceError, status);
            return;
        }
        LeaderboardCommand taken;
        mLeaderboardCommands.popFront(taken);
        mLeaderboardResults.pushBack({{kServiceLeaderboards, EventCode::kScoreUploaded, 0, status}, *front, 0, {}});
    }
    mLeaderboardBusy = false;
}

void NetworkInterfaceWin32::storeLeaderboardResult(const LeaderboardResult& result)
{
    LeaderboardSteam* board = findLeaderboard(result.mCommand.mLeaderboardName.c_str());
    if (!board)
        return;
    switch (result.mCommand.mKind) {
    case LeaderboardCommand::kFriendsDownload: {
        board->mFriendsTable = result.mTable;
        // Friends without a score still show, after the scored ones, in the friends list's order.
        if (const FriendCache::CacheEntry* cached = mFriendCache->findEntry(result.mCommand.mUserIndex)) {
            for (const uint64_t friendId : cached->mFriends) {
                bool listed = false;
                for (const LeaderboardEntry& entry : result.mTable.mEntries)
                    listed = listed || entry.mUserId == friendId;
                if (!listed) {
                    LeaderboardEntry entry{};
                    entry.mUserId = friendId;
                    board->mFriendsTable.mEntries.push_back(entry);
                }
            }
        }
        break;
    }
    case LeaderboardCommand::kRangeDownload:
    case LeaderboardCommand::kAroundUserDownload: board->mRangeTable = result.mTable; break;
    case LeaderboardCommand::kOwnEntryDownload: board->mOwnEntryTable = result.mTable; break;
    default: break;
    }
}

} // namespace Vornak::Application::Network
