/*
 * Gives the season's code its one way to the installed network interface and tells one platform
 * session from the next; the calls that need an interface check for null first.
 */
#include "game/season/platform/PlatformNetwork.h"

#include "application/network/NetworkAccess.h"
#include "application/network/NetworkInterface.h"

namespace Vornak::dov {

namespace {

// Tells apart two sessions over the same interface, whose addresses alone would compare equal.
uint32_t sGeneration = 0;

} // namespace

Application::Network::NetworkInterface* getPlatformNetwork() { return Application::Network::getNetworkInterface(); }

PlatformSession currentPlatformSession() { return {getPlatformNetwork(), sGeneration}; }

void beginPlatformSession() { ++sGeneration; }

bool isPlatformUserOnline()
{
    Application::Network::NetworkInterface* network = getPlatformNetwork();
    return network && network->getOnlineStatus(kPlatformUser) == Application::Network::NetworkInterfaceBase::kOnline;
}

void unlockTrophy(const char* name)
{
    if (Application::Network::NetworkInterface* network = getPlatformNetwork())
        network->unlockAchievement(kPlatformUser, name);
}

} // namespace Vornak::dov
