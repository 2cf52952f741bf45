/*
 * Gives save-data tests a ready environment: a fixture points the shared remote storage at a
 * folder of its own, builds load and save requests, and can run one whole save with substituted
 * file calls. The requests name one callback, which appends what it receives to a global log that
 * the test then compares. A request and its log entry are matched by number: tag 1 goes out with
 * user value 101. Request paths are passed as pointers into the fixture's strings, so keep the
 * fixture alive while a request is in use.
 */
#pragma once
// A save-data service over a test folder: remote storage in its "remote" folder, the working copy
// at "work/database.sqlite" given as the Windows path the game uses, and a log of the callbacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "application/savedata/SaveData.h"
#include "game/testsupport/DbTestSupport.h"
#include "platform/client/ISteamRemoteStorage.h"
#include "platform/client/RemoteStorageFiles.h"

namespace Vornak::Game::Testing {

// The Windows form of a host path: the host's root is drive Z.
inline std::string windowsPathOf(std::string hostPath)
{
    // "/tmp/a.db" becomes "Z:\tmp\a.db". The path should be absolute, since "a.db" would give
    // "Z:a.db", which has no root.
    std::replace(hostPath.begin(), hostPath.end(), '/', '\\');
    return "Z:" + hostPath;
}

inline std::string fileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string, so a missing file and an empty one
    // look the same here.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

inline void writeFileBytes(const std::string& path, const std::string& bytes)
{
    // The stream does not create folders: without this step a write into a new folder would fail
    // without a sign.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

struct Notification {
    uint32_t userValue;
    uint32_t status;
    uint32_t tag;
    std::string message;

    bool operator==(const Notification&) const = default;
};

// One log for the whole program. The fixture's constructor does not empty it; saveThrough does, so
// other tests must clear it themselves.
inline std::vector<Notification> gNotifications;

inline bool recordNotification(const SaveDataResult* result, uint32_t userValue)
{
    // A null message is logged as "", because a std::string must not be built from null.
    gNotifications.push_back({userValue, result->mStatus, result->mTag, result->mMessage ? result->mMessage : ""});
    return true;
}

struct SaveDataFolder {
    // The members are initialised before this body runs, so remoteFolder is already set although
    // it is declared further down.
    SaveDataFolder() { SteamRemoteStorage()->setFolder(remoteFolder.c_str()); }
    ~SaveDataFolder() { SteamRemoteStorage()->setFolder(nullptr); }

    LoadRequest loadRequest(uint32_t tag, const DbUpdate* chain) const
    {
        LoadRequest request;
        request.mTag = tag;
        request.mRemoteFileName = "savedata.sav";
        request.mLocalPath = localPath.c_str();
        request.mCurrentVersion = 29;
        request.mUpgradeChain = chain;
        request.mTemplatePath = templatePath.c_str();
        request.mCallback = &recordNotification;
        // Offset from the tag so that a mix-up of the two numbers shows in the log.
        request.mUserValue = tag + 100;
        return request;
    }
    SaveRequest saveRequest(uint32_t tag) const
    {
        SaveRequest request;
        request.mTag = tag;
        request.mRemoteFileName = "savedata.sav";
        request.mLocalPath = localPath.c_str();
        request.mVersion = 29;
        request.mCallback = &recordNotification;
        request.mUserValue = tag + 100;
        request.mTemplatePath = templatePath.c_str();
        return request;
    }

    // One save of the working copy, from queueing to its notification, with remote storage making
    // its file calls through `files`.
    void saveThrough(RemoteStorageFiles& files) const
    {
        // A failed ASSERT returns early from this function, and the destructor still takes `files`
        // out of remote storage. Declared before the service, it is destroyed after it.
        struct FilesInPlace {
            explicit FilesInPlace(RemoteStorageFiles& files) { SteamRemoteStorage()->setFiles(&files); }
            ~FilesInPlace() { SteamRemoteStorage()->setFiles(nullptr); }
        } inPlace(files);
        gNotifications.clear();
        SaveData service(Vornak::CommandLine(), nullptr);
        ASSERT_EQ(service.startThread(), Plinth::PE_OK);
        ASSERT_EQ(service.queueSave(saveRequest(1)), Plinth::PE_OK);
        ASSERT_EQ(service.stopThread(nullptr), Plinth::PE_OK);
        // Comes after the thread has stopped, and completes the path to the log. A failed ASSERT
        // above leaves this helper but not the calling test, which goes on.
        service.update();
    }

    // Must stay first: members are initialised in declaration order, and the paths below are built
    // from it. In the same way localPath needs hostLocalPath before it.
    DatabaseFolder folder;
    std::string remoteFolder = folder / "remote";
    std::string remoteFile = folder / "remote/savedata.sav";
    std::string hostLocalPath = folder / "work/database.sqlite";
    std::string localPath = windowsPathOf(hostLocalPath);
    std::string templatePath = windowsPathOf(HARVO_TEMPLATE_DATABASE);
};

} // namespace Vornak::Game::Testing
