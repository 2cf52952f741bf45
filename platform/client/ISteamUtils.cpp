#include "platform/client/ISteamUtils.h"

ISteamUtils* SteamUtils()
{
    static ISteamUtils sUtils;
    return &sUtils;
}
