#include "platform/client/ISteamClient.h"

#include <cstdlib>

bool SteamAPI_Init() { return std::getenv("HARVO_CLIENT_NOT_RUNNING") == nullptr; }

void SteamAPI_RunCallbacks() {}

void SteamAPI_Shutdown() {}

ISteamClient* SteamClient()
{
    static ISteamClient sClient;
    return &sClient;
}
