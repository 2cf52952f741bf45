#include "platform/client/ISteamFriends.h"

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "platform/client/ClientState_local.h"

namespace {

// The signed-in account's friends, or null.
const std::vector<uint64_t>* friendsOf(int friendFlags)
{
    ISteamUser& user = *SteamUser();
    if (!user.BLoggedOn() || !(friendFlags & k_EFriendFlagImmediate))
        return nullptr;
    const ClientAccount* account = ClientState::accounts().find(user.GetSteamID().ConvertToUint64());
    return account ? &account->friends : nullptr;
}

} // namespace

const char* ISteamFriends::GetFriendPersonaName(CSteamID id)
{
    ISteamUser& user = *SteamUser();
    if (user.BLoggedOn() && user.GetSteamID() == id)
        return user.getPersonaName().c_str();
    const ClientAccount* account = ClientState::accounts().find(id.ConvertToUint64());
    return account ? account->personaName.c_str() : "";
}

int ISteamFriends::GetFriendCount(int friendFlags)
{
    const std::vector<uint64_t>* friends = friendsOf(friendFlags);
    return friends ? int(friends->size()) : 0;
}

CSteamID ISteamFriends::GetFriendByIndex(int index, int friendFlags)
{
    const std::vector<uint64_t>* friends = friendsOf(friendFlags);
    return friends && index >= 0 && size_t(index) < friends->size() ? CSteamID((*friends)[size_t(index)]) : CSteamID();
}

void ISteamFriends::ActivateGameOverlayToUser(const char* dialog, CSteamID id)
{
    Plinth::PError::report(Plinth::PChannel::Detail, "No overlay to open: %s %llu\n", dialog ? dialog : "",
                           static_cast<unsigned long long>(id.ConvertToUint64()));
}

ISteamFriends* SteamFriends()
{
    static ISteamFriends sFriends;
    return &sFriends;
}
