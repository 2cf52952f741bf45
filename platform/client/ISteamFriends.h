#pragma once
// The platform client's friends interface as the game calls it: the persona names of accounts,
// the signed-in account's friends (from the client's settings file) and the overlay, which this
// client does not have: opening it is only reported.
#include "platform/client/ISteamUser.h"
#include "platform/client/SteamTypes.h"

class ISteamFriends {
public:
    // The persona name of any account the client knows; "" for any other id. The text stays
    // valid until the accounts are read again.
    const char* GetFriendPersonaName(CSteamID id);
    // The signed-in account's friends when `friendFlags` asks for immediate friends; 0 otherwise
    // and while signed out.
    int GetFriendCount(int friendFlags);
    // The invalid id past the count.
    CSteamID GetFriendByIndex(int index, int friendFlags);
    void ActivateGameOverlayToUser(const char* dialog, CSteamID id);
};

// The one friends interface of the process.
ISteamFriends* SteamFriends();
