#pragma once
// The platform client's remote storage as the game calls it, standing in for the client: the
// remote files are the files of one local folder. A write goes to a temporary file, which is on
// the disk before a rename puts it in place of the remote file, and the folder is on the disk
// before the write counts as done: a process that dies or a machine that loses power while
// writing leaves the previous file or the new one whole.
#include <cstdint>
#include <string>

#include "platform/client/RemoteStorageFiles.h"

class ISteamRemoteStorage {
public:
    bool FileExists(const char* fileName);
    // 0 for a missing file.
    int32_t GetFileSize(const char* fileName);
    // The number of bytes read, at most `size`; 0 when the file cannot be read.
    int32_t FileRead(const char* fileName, void* data, int32_t size);
    // True when every byte was stored.
    bool FileWrite(const char* fileName, const void* data, int32_t size);

    // Where the remote files live (a host folder, created on the first write); "remotestorage"
    // in the working folder unless set. The client keeps its settings file and store beside it, and
    // every listed account but the first its files in a folder of its own next to it. Set before
    // the storage is used from other threads.
    void setFolder(const char* hostFolder);
    const std::string& getFolder() const { return mFolder; }
    // The file calls a write makes; null puts the real ones back. Set before the storage is used
    // from other threads.
    void setFiles(RemoteStorageFiles* files) { mFiles = files ? files : &sRealFiles; }

private:
    // Empty for a name that is no plain file name: remote files never leave the folder.
    std::string pathOf(const char* fileName) const;

    static inline RemoteStorageFiles sRealFiles;

    std::string mFolder = "remotestorage";
    RemoteStorageFiles* mFiles = &sRealFiles;
};

// The one remote storage of the process.
ISteamRemoteStorage* SteamRemoteStorage();
