#pragma once
// The platform's online services as the season's code reaches them: the network interface the
// game installs (the test driver installs its own), and the one local user of this platform.
// Until one is installed there is none, and every request goes unsent.
#include <cstdint>

namespace Vornak::Application::Network {
class NetworkInterfaceWin32;
}

namespace Vornak::dov {

// Every controller of this platform belongs to its one signed-in user.
constexpr uint32_t kPlatformUser = 0;

Application::Network::NetworkInterfaceWin32* getPlatformNetwork();
// Null uninstalls it. Each installation begins a new platform session (its generation): what was
// read from an earlier one is read again.
void setPlatformNetwork(Application::Network::NetworkInterfaceWin32* network);
uint32_t getPlatformGeneration();
// An interface is installed and the platform user is online.
bool isPlatformUserOnline();
// Sets the achievement for the platform user (the platform keeps it: a second unlock is harmless)
// and has it stored; nothing without an interface.
void unlockTrophy(const char* name);

} // namespace Vornak::dov
