#include "platform/client/ISteamClient.h"

#include "engine/core/PEngine.h"

bool SteamAPI_Init()
{
    // Asked of the process's own environment, which a parent sets for its child.
    char value[2];
    return Plinth::getEnvironmentVariable("HARVO_CLIENT_NOT_RUNNING", value, sizeof value) == Plinth::PE_INVALID_ARGUMENT;
}

void SteamAPI_RunCallbacks() {}

void SteamAPI_Shutdown() {}

ISteamClient* SteamClient()
{
    static ISteamClient sClient;
    return &sClient;
}
