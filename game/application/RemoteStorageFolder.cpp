/*
 * Creates the folder for the remote storage, points the storage at it and moves the saves of an
 * earlier folder into it. placeRemoteStorage returns at the first step that fails, before the
 * storage is touched; the moves come last, and a save that cannot be moved is reported without
 * failing the call.
 */
#include "game/application/RemoteStorageFolder.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "application/ApplicationFolders.h"
#include "application/savedata/SaveDataFiles.h"
#include "engine/core/containers/PString.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "platform/client/ISteamRemoteStorage.h"

namespace Vornak::Application {

using Plinth::PResult;
namespace fs = std::filesystem;

namespace {

// A rename, or a copy and a removal where the folders lie on different file systems.
bool moveFile(const fs::path& from, const fs::path& to)
{
    // The target must not exist yet, as the caller checks: rename would replace it, and the
    // failure path below removes it.
    std::error_code error;
    fs::rename(from, to, error);
    if (!error)
        return true;
    if (!fs::copy_file(from, to, error) || error) {
        // A half-written copy left here would hold the save's name and block the move the next
        // time.
        fs::remove(to, error);
        return false;
    }
    fs::remove(from, error);
    return true;
}

void moveEarlierSaves(const fs::path& earlier, const fs::path& folder)
{
    std::error_code error;
    // When both paths name one folder, every save would collide with itself.
    if (!fs::is_directory(earlier, error) || fs::equivalent(earlier, folder, error))
        return;
    // Listed first: the moves change the folder being read.
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(earlier, error)) {
        // Files ending in ".writing" are left behind, and they keep the earlier folder from being
        // removed at the end.
        if (entry.is_regular_file(error) && entry.path().extension() != ".writing")
            files.push_back(entry.path());
    }
    for (const fs::path& file : files) {
        const fs::path target = folder / file.filename();
        const std::string from = fs::absolute(file, error).string();
        // A save already in the new folder wins, so the earlier one is never written over it.
        if (fs::exists(target, error)) {
            Plinth::PError::report(Plinth::PChannel::Warning, "The save %s stays where it is: %s has one of its name\n",
                                   from.c_str(), folder.string().c_str());
        } else if (moveFile(file, target)) {
            Plinth::PError::report(Plinth::PChannel::Warning, "Moved the save %s to %s\n", from.c_str(),
                                   target.string().c_str());
        } else {
            Plinth::PError::report(Plinth::PChannel::Error, "The save %s could not be moved to %s\n", from.c_str(),
                                   target.string().c_str());
        }
    }
    // Only an empty folder goes.
    fs::remove(earlier, error);
}

} // namespace

PResult placeRemoteStorage(ISteamRemoteStorage& storage, const char* appDataFolder, const char* earlierFolder)
{
    Plinth::PString folder;
    // The two parts are joined with nothing between them, so appDataFolder needs its own separator
    // at the end unless the name begins with one.
    Plinth::PString::format(folder, "%s%s", appDataFolder ? appDataFolder : "", kRemoteStorageFolderName);
    // Made whole, its last part too.
    Plinth::PString within;
    if (const PResult result = createFolders(Plinth::PString::format(within, "%s\\", folder.getText()).getText());
        result != Plinth::PE_OK)
        return result;
    Plinth::PString hostFolder;
    if (const PResult result = Game::SaveDataFiles::hostPathOf(folder.getText(), hostFolder); result != Plinth::PE_OK)
        return result;
    // Set before the moves, which take their target from storage.getFolder(); the folder itself
    // was created above.
    storage.setFolder(hostFolder.getText());
    if (earlierFolder)
        moveEarlierSaves(earlierFolder, storage.getFolder());
    return Plinth::PE_OK;
}

} // namespace Vornak::Application
