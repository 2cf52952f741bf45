#pragma once
// The network interface the game embeds.
#include "application/network/NetworkInterfaceWin32.h"

namespace Vornak::Application::Network {

class NetworkInterface : public NetworkInterfaceWin32 {};

} // namespace Vornak::Application::Network
