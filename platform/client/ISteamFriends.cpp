#include "platform/client/ISteamFriends.h"

const char* ISteamFriends::GetFriendPersonaName(CSteamID id)
{
    ISteamUser& user = *SteamUser();
    return user.BLoggedOn() && user.GetSteamID() == id ? user.getPersonaName().c_str() : "";
}

ISteamFriends* SteamFriends()
{
    static ISteamFriends sFriends;
    return &sFriends;
}
