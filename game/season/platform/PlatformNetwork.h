#pragma once
// The platform's online services as the season's code reaches them: the network interface the
// game installs (the test driver installs its own), and the one local user of this platform.
// Until one is installed there is none, and every request goes unsent. What is read from the
// platform belongs to a session: a session ends when another interface is installed, or when a
// new one is begun over the same interface; what was read in it is then read again.
#include <cstdint>

namespace Vornak::Application::Network {
class NetworkInterface;
}

namespace Vornak::dov {

// Every controller of this platform belongs to its one signed-in user.
constexpr uint32_t kPlatformUser = 0;

Application::Network::NetworkInterface* getPlatformNetwork();

struct PlatformSession {
    const void* mNetwork = nullptr;
    uint32_t mGeneration = 0;
    bool operator==(const PlatformSession&) const = default;
};
PlatformSession currentPlatformSession();
void beginPlatformSession();

// An interface is installed and the platform user is online.
bool isPlatformUserOnline();
// Sets the achievement for the platform user (the platform keeps it: a second unlock is harmless)
// and has it stored; nothing without an interface.
void unlockTrophy(const char* name);

} // namespace Vornak::dov
