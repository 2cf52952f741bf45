#pragma once
// The running game's network interface, for the screens and rules that ask the platform's online
// services: null until the game (or a test) installs one, and again after it is removed.
// Main thread only.

namespace Vornak::Application::Network {

class NetworkInterface;

NetworkInterface* getNetworkInterface();
// The caller keeps the interface alive while it is installed; null removes it.
void installNetworkInterface(NetworkInterface* network);

} // namespace Vornak::Application::Network
