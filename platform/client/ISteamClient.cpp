#include "platform/client/ISteamClient.h"

#include "engine/core/PEngine.h"
#include "platform/client/ClientAnswers_local.h"
#include "platform/client/ClientState_local.h"
#include "platform/client/ISteamUserStats.h"

bool SteamAPI_Init()
{
    // Asked of the process's own environment, which a parent sets for its child.
    char value[2];
    if (Plinth::getEnvironmentVariable("HARVO_CLIENT_NOT_RUNNING", value, sizeof value) != Plinth::PE_INVALID_ARGUMENT)
        return false;
    // A persona name of up to 80 bytes, as the platform's name records hold; a longer or empty one
    // leaves the client signed out.
    char persona[81];
    if (Plinth::getEnvironmentVariable("HARVO_CLIENT_ACCOUNT", persona, sizeof persona) == Plinth::PE_OK && persona[0])
        ClientState::signInByName(persona);
    return true;
}

void SteamAPI_RunCallbacks() { ClientAnswers::deliver(); }

void SteamAPI_Shutdown()
{
    ClientAnswers::clear();
    SteamUserStats()->forget();
    ClientState::shutdown();
}

ISteamClient* SteamClient()
{
    static ISteamClient sClient;
    return &sClient;
}
