#pragma once
// Where the game's remote storage lives: a folder of its own, "remotestorage", in the application's
// data folder beside "Config.ini" and the log, so that a player's saves outlast the build and the
// folder the game was started from. Saves found in the working folder's "remotestorage" move here
// once, each move reported.
#include "engine/core/diagnostics/PResult.h"

class ISteamRemoteStorage;

namespace Vornak::Application {

constexpr const char* kRemoteStorageFolderName = "remotestorage";

// Points the storage at `appDataFolder` (a Windows path with its trailing separator) plus
// "remotestorage", made with its parents, then moves in the files of the host folder
// `earlierFolder` that the new folder lacks and removes the earlier folder once it is empty. A
// file the new folder has already, or one half-written (".writing"), stays where it is. The
// folder's failure to be made or to have a host form is returned, the storage left as it was.
Plinth::PResult placeRemoteStorage(ISteamRemoteStorage& storage, const char* appDataFolder, const char* earlierFolder);

} // namespace Vornak::Application
