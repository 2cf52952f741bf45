#pragma once
// One platform leaderboard as the game sees it: its platform handle, found by name when it is
// made, and the tables its last downloads left (a range, the user's friends, his own entry).
#include <cstdint>
#include <string>

#include "application/network/NetworkRecords.h"
#include "platform/client/SteamCallbacks.h"

namespace Vornak::Application::Network {

class NetworkInterfaceWin32;

class LeaderboardSteam {
public:
    // Asks the platform for the board's handle at once.
    explicit LeaderboardSteam(const char* name);
    ~LeaderboardSteam();
    LeaderboardSteam(const LeaderboardSteam&) = delete;
    LeaderboardSteam& operator=(const LeaderboardSteam&) = delete;

    // Asks for the handle again unless it is known or a find is in flight (the first ask fails
    // while the user is signed out).
    void findAgain();

    const std::string& getName() const { return mName; }
    bool isFound() const { return mFound != 0; }
    SteamLeaderboard_t getHandle() const { return mHandle; }
    const LeaderboardTable& getRangeTable() const { return mRangeTable; }
    const LeaderboardTable& getFriendsTable() const { return mFriendsTable; }
    const LeaderboardTable& getOwnEntryTable() const { return mOwnEntryTable; }
    // The own-entry table's entry when it holds exactly one; else an entry of zeros.
    const LeaderboardEntry* getOwnEntry() const;

private:
    friend class NetworkInterfaceWin32;

    void onFound(LeaderboardFindResult_t* answer, bool ioFailure);

    std::string mName;
    LeaderboardTable mRangeTable;
    LeaderboardTable mFriendsTable;
    LeaderboardTable mOwnEntryTable;
    CCallResult<LeaderboardSteam, LeaderboardFindResult_t> mFindRegistration;
    CCallResult<NetworkInterfaceWin32, LeaderboardScoreUploaded_t> mUploadRegistration;
    CCallResult<NetworkInterfaceWin32, LeaderboardScoresDownloaded_t> mDownloadRegistration;
    SteamLeaderboard_t mHandle = 0;
    uint8_t mFound = 0;
};

} // namespace Vornak::Application::Network
