/*
 * Looks up a platform leaderboard by name through an asynchronous call whose answer arrives in
 * onFound. Until then the board counts as not found, and findAgain may be repeated.
 */
#include "application/network/LeaderboardSteam.h"

#include "application/network/NetworkInterfaceWin32.h"
#include "platform/client/ISteamUserStats.h"

namespace Vornak::Application::Network {

LeaderboardSteam::LeaderboardSteam(const char* name) : mName(name ? name : "")
{
    findAgain();
}

LeaderboardSteam::~LeaderboardSteam() = default;

void LeaderboardSteam::findAgain()
{
    if (mFound || mFindRegistration.IsActive())
        return;
    const SteamAPICall_t call = SteamUserStats()->FindLeaderboard(mName.c_str());
    // A call that could not be started registers nothing, so a later findAgain can try again.
    if (call != k_uAPICallInvalid)
        mFindRegistration.Set(call, this, &LeaderboardSteam::onFound);
}

void LeaderboardSteam::onFound(LeaderboardFindResult_t* answer, bool ioFailure)
{
    if (!answer->m_bLeaderboardFound || ioFailure)
        return;
    // The handle is kept only if the platform's name for it matches the one asked for.
    if (mName == SteamUserStats()->GetLeaderboardName(answer->m_hSteamLeaderboard)) {
        mHandle = answer->m_hSteamLeaderboard;
        mFound = 1;
    }
}

const LeaderboardEntry* LeaderboardSteam::getOwnEntry() const
{
    // A shared empty entry spares callers a null check.
    static const LeaderboardEntry sNoEntry{};
    return mOwnEntryTable.mEntries.size() == 1 ? &mOwnEntryTable.mEntries.front() : &sNoEntry;
}

} // namespace Vornak::Application::Network
