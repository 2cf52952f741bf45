#pragma once
// The network interface over the platform client: every request is a command queued at once and
// sent, one per service at a time, from processCommandBuffers; the platform's answers (callbacks
// and call results, run inside the client's callback pump) or the interface itself turn commands
// into results, which processCommandBuffers hands to each service's listeners in queue order.
// A platform answer still missing after 30 s of real time fails its command as a platform failure
// does, and its late answer is ignored.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "application/network/NetworkInterfaceBase.h"
#include "application/savedata/SaveData.h"
#include "engine/core/containers/PString.h"
#include "platform/client/SteamCallbacks.h"

class ISteamUser;
class ISteamUserStats;
class ISteamRemoteStorage;

namespace Vornak::Input {
class InputOwnerList;
} // namespace Vornak::Input

namespace Vornak::Application::Network {

class NetworkInterfaceWin32 : public NetworkInterfaceBase, public Game::CommandBufferProcessor {
public:
    static constexpr double kAnswerPatience_s = 30.0;

    NetworkInterfaceWin32();
    ~NetworkInterfaceWin32() override;

    // Takes ownership of the leaderboard objects and fetches the platform's interfaces.
    int32_t initialise(std::vector<LeaderboardSteam*> leaderboards, int32_t optionsValue, std::vector<int32_t> options);
    // Destroys the leaderboard objects and the friend cache's entries.
    void release();
    // Once per simulation step: user changes, statistics, friends, leaderboards, storage.
    void processCommandBuffers() override;

    int32_t getOnlineStatus(uint32_t userIndex) override;
    // 81 bytes, zero-filled, the persona name cut at the last whole character that fits.
    static constexpr size_t kNameRecordSize = 81;
    void getLocalUserName(char (&name)[kNameRecordSize]);
    void getUserName(uint64_t userId, char (&name)[kNameRecordSize]);
    void openUserOverlay(uint64_t userId);
    // -1 without a platform user, else 0 with the local user's id.
    int32_t getLocalUserId(uint64_t& userId);

    // The local users whose sign-in the users check asks about; none when not set.
    void setUserActors(const Input::InputOwnerList* users) { mUserActorList = users; }
    // The clock the answer patience is measured on, in seconds (tests step it).
    void setClock(std::function<double()> clock) { mClock = std::move(clock); }

    // Statistics.
    uint32_t queueStatsRead(uint32_t userIndex, const std::vector<std::string>& names);
    uint32_t queueStatsWrite(uint32_t userIndex, const std::vector<std::string>& names, const std::vector<int32_t>& values);
    int32_t unlockAchievement(uint32_t userIndex, const char* name);
    Event::ImmediateSource<const SteamStatsResult*>& getStatsSource() { return mStatsResultSource; }

    // Friends.
    uint32_t queueFriendsRequest(uint32_t userIndex);

    // Leaderboards; a set cancel flag first cancels the queued downloads.
    uint32_t queueFriendsDownload(uint32_t userIndex, const char* name, bool cancel);
    uint32_t queueRangeDownload(uint32_t userIndex, const char* name, int32_t start, int32_t count, bool cancel);
    uint32_t queueAroundUserDownload(uint32_t userIndex, const char* name, int32_t count, bool cancel);
    uint32_t queueOwnEntryDownload(uint32_t userIndex, const char* name, bool cancel);
    uint32_t queueScoreUpload(uint32_t userIndex, const char* name, const LeaderboardUpload& upload);
    void cancelDownloads();

    // Title user storage: numbered variables and data blocks in one record in remote storage,
    // scrambled with a key of the local user's.
    uint32_t queueVariablesRead(uint32_t userIndex, const std::vector<int32_t>& slotIds);
    uint32_t queueVariablesWrite(uint32_t userIndex, const std::vector<int32_t>& slotIds, const std::vector<int64_t>& values);
    uint32_t queueDataRead(uint32_t userIndex, int32_t slotId);
    uint32_t queueDataWrite(uint32_t userIndex, int32_t slotId, const RawDataBlock& data);
    // Up to 128 characters from the low 32 bits of the user's id; never a zero character.
    static Plinth::PString userKey(uint64_t userId);

private:
    friend class LeaderboardSteam;

    double now() const { return mClock(); }
    // The users check and the online check: 0 when the command may go, else the status to fail with.
    int32_t statusBlocking(uint32_t userIndex);

    void processUserChanges();
    void processStatistics();
    void processFriends();
    void processLeaderboards();

    void failStatsCommand(int32_t status);
    void onStatsReceived(UserStatsReceived_t* answer);
    void onStatsStored(UserStatsStored_t* answer);
    void onAchievementStored(UserAchievementStored_t* answer);
    bool isAnsweringStats(uint64_t gameId);

    // `command` brings the kind's own fields; the rest are set here.
    uint32_t queueLeaderboardCommand(uint32_t userIndex, const char* name, uint32_t kind, bool cancel,
                                     LeaderboardCommand command);
    void sendLeaderboardCommand(const LeaderboardCommand& command);
    void failLeaderboardCommand(int32_t error, int32_t status);
    void onLeaderboardDownloaded(LeaderboardScoresDownloaded_t* answer, bool ioFailure);
    void onScoreUploaded(LeaderboardScoreUploaded_t* answer, bool ioFailure);
    void storeLeaderboardResult(const LeaderboardResult& result);

    void processStorage();
    void executeStorageCommand(TUSCommand command, uint64_t userId, int32_t status);
    // `command` brings the kind's own fields; the rest are set here.
    uint32_t queueStorageCommand(uint32_t userIndex, uint32_t kind, std::vector<int32_t> slotIds, TUSCommand command);

    LockedQueue<FriendsCommand> mFriendsCommands;
    CCallback<NetworkInterfaceWin32, UserStatsReceived_t> mStatsReceivedCallback;
    CCallback<NetworkInterfaceWin32, UserStatsStored_t> mStatsStoredCallback;
    CCallback<NetworkInterfaceWin32, UserAchievementStored_t> mAchievementStoredCallback;
    ISteamUser* mUser = nullptr;
    ISteamUserStats* mUserStats = nullptr;
    ISteamRemoteStorage* mRemoteStorage = nullptr;
    uint64_t mGameId = 0;
    bool mStatsInFlight = false;
    uint32_t mStatsInFlightId = 0;
    LockedQueue<StatsCommand> mStatsCommands;
    LockedQueue<SteamStatsResult> mStatsResults;
    Event::ImmediateSource<const SteamStatsResult*> mStatsResultSource;

    const Input::InputOwnerList* mUserActorList = nullptr;
    std::function<double()> mClock;
    double mStatsSentAt = 0.0;
    double mLeaderboardSentAt = 0.0;
    // The status and account seen at the last call, to queue a user change when either differs.
    int32_t mLastStatus = -1;
    uint64_t mLastAccount = 0;
};

} // namespace Vornak::Application::Network
