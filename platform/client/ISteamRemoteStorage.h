#pragma once
// The platform client's remote storage as the game calls it, standing in for the client: the
// remote files are the files of one local folder. A write goes to a temporary file first and
// replaces the remote file by a rename, so a process that dies while writing leaves the previous
// file whole.
#include <cstdint>
#include <string>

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
    // in the working folder unless set. Set before the storage is used from other threads.
    void setFolder(const char* hostFolder) { mFolder = hostFolder ? hostFolder : ""; }
    const std::string& getFolder() const { return mFolder; }

private:
    // Empty for a name that is no plain file name: remote files never leave the folder.
    std::string pathOf(const char* fileName) const;

    std::string mFolder = "remotestorage";
};

// The one remote storage of the process.
ISteamRemoteStorage* SteamRemoteStorage();
