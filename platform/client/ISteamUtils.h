#pragma once
// The platform client's utilities as the game calls them: the application id it runs as.
#include "platform/client/SteamTypes.h"

class ISteamUtils {
public:
    static constexpr AppId_t kAppId = 1000;
    AppId_t GetAppID() const { return kAppId; }
};

// The one utilities interface of the process.
ISteamUtils* SteamUtils();
