#pragma once
// What the client's interfaces share: the accounts of its settings file and its store, both kept
// beside remote storage's folder.
#include <string>

#include "platform/client/ClientAccounts.h"
#include "platform/client/ClientStore.h"

namespace ClientState {

// Reads the settings file beside `remoteFolder`, closes the store (it opens there on next use) and
// signs the account asked for at start-up in under its listed id.
void placeBeside(const std::string& remoteFolder);
// The persona name start-up signs in; a listed account of that name takes its id.
void signInByName(const std::string& personaName);

const ClientAccounts& accounts();
// Null when no store can be opened beside remote storage.
ClientStore* store();
// The signed-in account's remote-storage folder: `baseFolder` for the first listed account and
// for an unlisted one, a folder of its own beside it for every other.
std::string accountFolder(const std::string& baseFolder);

void shutdown();

} // namespace ClientState
