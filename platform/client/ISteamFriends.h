#pragma once
// The platform client's friends interface as the game calls it: the persona names of accounts.
// The stand-in knows only the signed-in account.
#include "platform/client/ISteamUser.h"

class ISteamFriends {
public:
    // The signed-in account's name for its id; "" for any other id, and while signed out. The
    // text stays valid until the account changes.
    const char* GetFriendPersonaName(CSteamID id);
};

// The one friends interface of the process.
ISteamFriends* SteamFriends();
