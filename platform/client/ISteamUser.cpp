#include "platform/client/ISteamUser.h"

bool ISteamUser::BLoggedOn() { return mId.IsValid(); }

CSteamID ISteamUser::GetSteamID() { return mId; }

void ISteamUser::signIn(uint64_t id, const char* personaName)
{
    mId = CSteamID(id);
    mPersonaName = mId.IsValid() && personaName ? personaName : "";
}

void ISteamUser::signOut() { signIn(0, nullptr); }

ISteamUser* SteamUser()
{
    static ISteamUser sUser;
    return &sUser;
}
