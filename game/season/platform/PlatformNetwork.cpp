#include "game/season/platform/PlatformNetwork.h"

#include "application/network/NetworkInterfaceWin32.h"

namespace Vornak::dov {

namespace {

Application::Network::NetworkInterfaceWin32* sNetwork = nullptr;
uint32_t sGeneration = 0;

} // namespace

Application::Network::NetworkInterfaceWin32* getPlatformNetwork() { return sNetwork; }

void setPlatformNetwork(Application::Network::NetworkInterfaceWin32* network)
{
    sNetwork = network;
    ++sGeneration;
}

uint32_t getPlatformGeneration() { return sGeneration; }

bool isPlatformUserOnline()
{
    return sNetwork && sNetwork->getOnlineStatus(kPlatformUser) == Application::Network::NetworkInterfaceBase::kOnline;
}

void unlockTrophy(const char* name)
{
    if (sNetwork)
        sNetwork->unlockAchievement(kPlatformUser, name);
}

} // namespace Vornak::dov
