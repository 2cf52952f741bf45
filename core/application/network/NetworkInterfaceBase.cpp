/*
 * Owns the leaderboard objects and the friend cache, numbers the requests and supplies the status
 * texts. The services themselves are left to derived classes.
 */
#include "application/network/NetworkInterfaceBase.h"

#include "application/network/LeaderboardSteam.h"

namespace Vornak::Application::Network {

namespace {

// Shared by all interfaces in the process, so ids do not repeat between them.
uint32_t sLastRequestId = 0;

} // namespace

NetworkInterfaceBase::NetworkInterfaceBase() : mFriendCache(new FriendCache) {}

NetworkInterfaceBase::~NetworkInterfaceBase()
{
    for (LeaderboardSteam* leaderboard : mLeaderboards)
        delete leaderboard;
    // Deleted in the body, while the member sources its connections refer to still exist.
    delete mFriendCache;
}

const char* NetworkInterfaceBase::getOnlineStatusText(int32_t status, bool noConnection)
{
    // Tested first, so a missing connection hides even status 0.
    if (noConnection)
        return "No network connection.";
    switch (status) {
    case 1: return "Not signed in to Steam.";
    case 2: return "Create a Steam account to use online features.";
    case 3: return "Online service is disabled due to parental control restrictions.";
    case 4: return "No network connection.";
    case 5:
    case 6: return "Cannot use Online features, system software must be updated.";
    case 7:
    case 8: return "Cannot use Online features, a newer patch exists.";
    case 10: return "Cannot use Online features due to unknown error!";
    // Status 0 and unlisted values such as 9 give an empty text, never null.
    default: return "";
    }
}

uint32_t NetworkInterfaceBase::takeRequestId() { return ++sLastRequestId; }

LeaderboardSteam* NetworkInterfaceBase::findLeaderboard(const char* name) const
{
    // Comparing a std::string with a null pointer is undefined, so null is answered early.
    if (!name)
        return nullptr;
    for (LeaderboardSteam* leaderboard : mLeaderboards) {
        if (leaderboard->getName() == name)
            return leaderboard;
    }
    return nullptr;
}

} // namespace Vornak::Application::Network
