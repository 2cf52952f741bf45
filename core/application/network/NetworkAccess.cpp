/*
 * Holds a plain pointer without owning it: installing another replaces it and deletes nothing.
 */
#include "application/network/NetworkAccess.h"

namespace Vornak::Application::Network {

namespace {

NetworkInterface* sNetwork = nullptr;

} // namespace

NetworkInterface* getNetworkInterface() { return sNetwork; }

void installNetworkInterface(NetworkInterface* network) { sNetwork = network; }

} // namespace Vornak::Application::Network
