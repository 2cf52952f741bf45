#pragma once
// The game's gateway to the platform's online services: the queues, result sources and flight
// marks of its services (friends, leaderboards, title user storage; statistics in the platform's
// own class), the
// leaderboard objects and the friend cache, and the online status of the local users with the
// texts the game shows for them.
#include <cstdint>
#include <vector>

#include "application/network/FriendCache.h"
#include "base/LockedQueue.h"
#include "application/network/NetworkRecords.h"
#include "base/ImmediateSource.h"

namespace Vornak::Input {
class InputOwner;
} // namespace Vornak::Input

namespace Vornak::Application::Network {

class LeaderboardSteam;

class NetworkInterfaceBase {
public:
    // Online statuses: 0 online, 1 not signed in, 3 parental restrictions, 4 no connection.
    static constexpr int32_t kOnline = 0;
    static constexpr int32_t kNotSignedIn = 1;
    static constexpr int32_t kRestricted = 3;
    static constexpr int32_t kNoConnection = 4;

    NetworkInterfaceBase();
    virtual ~NetworkInterfaceBase();
    NetworkInterfaceBase(const NetworkInterfaceBase&) = delete;
    NetworkInterfaceBase& operator=(const NetworkInterfaceBase&) = delete;

    virtual int32_t getOnlineStatus(uint32_t userIndex) = 0;
    // "No network connection." whatever the status when `noConnection` is set.
    static const char* getOnlineStatusText(int32_t status, bool noConnection);
    // The statuses for which the game shows its sign-in hint.
    static bool isSignInStatus(int32_t status) { return status == kNotSignedIn || status == kNoConnection; }

    // The next request id of every service: from 1, never reset.
    static uint32_t takeRequestId();

    const std::vector<LeaderboardSteam*>& getLeaderboards() const { return mLeaderboards; }
    // The first leaderboard object of that name, or null.
    LeaderboardSteam* findLeaderboard(const char* name) const;
    FriendCache& getFriendCache() { return *mFriendCache; }

    Event::ImmediateSource<Input::InputOwner*>& getUserActorSource() { return mUserActors; }
    Event::ImmediateSource<const FriendResult*>& getFriendSource() { return mFriendResultSource; }
    Event::ImmediateSource<const LeaderboardResult*>& getLeaderboardSource() { return mLeaderboardResultSource; }
    Event::ImmediateSource<const TUSResult*>& getStorageSource() { return mStorageResultSource; }

protected:
    std::vector<LeaderboardSteam*> mLeaderboards;
    LockedQueue<UserChange> mUserChanges;
    Event::ImmediateSource<Input::InputOwner*> mUserActors;
    int32_t mOptionsValue = 18;
    std::vector<int32_t> mOptions;

    LockedQueue<FriendResult> mFriendResults;
    Event::ImmediateSource<const FriendResult*> mFriendResultSource;
    bool mFriendsInFlight = false;
    uint32_t mFriendsInFlightId = 0;

    LockedQueue<LeaderboardCommand> mLeaderboardCommands;
    LockedQueue<LeaderboardResult> mLeaderboardResults;
    Event::ImmediateSource<const LeaderboardResult*> mLeaderboardResultSource;
    bool mLeaderboardBusy = false;
    uint32_t mLeaderboardInFlightId = 0;
    uint32_t mLeaderboardCancelledId = 0;

    LockedQueue<TUSCommand> mStorageCommands;
    LockedQueue<TUSResult> mStorageResults;
    Event::ImmediateSource<const TUSResult*> mStorageResultSource;
    bool mStorageInFlight = false;
    uint32_t mStorageInFlightId = 0;

    FriendCache* mFriendCache;
};

} // namespace Vornak::Application::Network
