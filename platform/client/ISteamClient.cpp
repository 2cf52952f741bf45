#include "platform/client/ISteamClient.h"

#include "engine/core/PEngine.h"
#include "platform/client/ISteamUser.h"

namespace {

// The account a parent signs its child in with: any id but zero.
constexpr uint64_t kEnvironmentAccountId = 1;

} // namespace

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
        SteamUser()->signIn(kEnvironmentAccountId, persona);
    return true;
}

void SteamAPI_RunCallbacks() {}

void SteamAPI_Shutdown() {}

ISteamClient* SteamClient()
{
    static ISteamClient sClient;
    return &sClient;
}
