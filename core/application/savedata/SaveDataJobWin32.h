#pragma once
// The two jobs that move the save database between remote storage and its working copy, run one
// at a time on the save-data thread: the load puts a usable working copy in place (downloaded, or
// the template when there is nothing to download) and upgrades its schema; the save copies the
// working copy to remote storage once it passes the check a load makes. The requester learns the
// outcome on the main thread.
#include <cstdint>

#include "engine/core/containers/PString.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/memory/PMemory.h"
#include "engine/serialization/PByteArray.h"

namespace Vornak::Game {

class DbUpdate;
class SaveData;

struct SaveDataResult {
    static constexpr uint32_t kSucceeded = 0;
    static constexpr uint32_t kSaveFailed = 2;
    static constexpr uint32_t kLoadFailed = 3;
    static constexpr const char* kLoadFailedMessage = "Error loading save data.";

    uint32_t mStatus = kSucceeded;
    // The requester's own value, handed back unchanged.
    uint32_t mTag = 0;
    const char* mMessage = nullptr;
};

using SaveDataCallback = bool (*)(const SaveDataResult* result, uint32_t userValue);

// Filled by the requester; the job copies what it needs. The local path may hold %NAME%
// references to environment variables.
struct LoadRequest {
    uint32_t mTag = 0;
    const char* mRemoteFileName = nullptr;
    const char* mLocalPath = nullptr;
    uint32_t mCurrentVersion = 0;
    const DbUpdate* mUpgradeChain = nullptr;
    const char* mTemplatePath = nullptr;
    SaveDataCallback mCallback = nullptr;
    uint32_t mUserValue = 0;
};

struct SaveRequest {
    uint32_t mTag = 0;
    const char* mRemoteFileName = nullptr;
    const char* mLocalPath = nullptr;
    uint32_t mVersion = 0;
    SaveDataCallback mCallback = nullptr;
    uint32_t mUserValue = 0;
    // The database whose tables the working copy must have to be uploaded (the load's template).
    const char* mTemplatePath = nullptr;
};

class SaveDataJobWin32 : public Plinth::PMemoryBase {
public:
    virtual ~SaveDataJobWin32() = default;
    SaveDataJobWin32(const SaveDataJobWin32&) = delete;
    SaveDataJobWin32& operator=(const SaveDataJobWin32&) = delete;

    // On the save-data thread; false when the job failed (the result says how).
    virtual bool run() = 0;
    // On the main thread: the requester's callback with the result.
    virtual bool notify() = 0;

    const SaveDataResult& getResult() const { return mResult; }
    const char* getLocalPath() const { return mLocalPath.getText(); }

protected:
    SaveDataJobWin32() = default;
    // Expands the local path and copies the remote name and the template path; the engine's code
    // when any of it fails.
    Plinth::PResult setUp(uint32_t tag, const char* remoteFileName, const char* localPath, const char* templatePath);
    // Whether the game may work on the database at the host path: its quick check is clean and it
    // has the template's tables and columns.
    bool passesCheck(const char* hostPath) const;

    SaveDataResult mResult;
    Plinth::PString mLocalPath;
    Plinth::PString mRemoteFileName;
    Plinth::PString mTemplatePath;
};

class LoadJobWin32 : public SaveDataJobWin32 {
public:
    explicit LoadJobWin32(SaveData& owner) : mOwner(owner) {}

    Plinth::PResult setUp(const LoadRequest& request);
    bool run() override;
    bool notify() override;

private:
    // A whole working copy in place: the download, once upgraded and checked, or the template.
    bool placeWorkingCopy();
    bool download(const char* remoteFileName, const char* path);
    // Upgrades the downloaded file and checks it against the template's tables and columns.
    bool isPlayable(const char* hostPath) const;
    // Renames the new copy over the working copy once the old copy's journals are closed out; 0, or
    // the platform's error.
    uint32_t putInPlace(const char* incoming, const char* hostLocal) const;
    bool fail();

    uint32_t mCurrentVersion = 0;
    const DbUpdate* mUpgradeChain = nullptr;
    SaveDataCallback mCallback = nullptr;
    uint32_t mUserValue = 0;
    SaveData& mOwner;
};

class SaveJobWin32 : public SaveDataJobWin32 {
public:
    explicit SaveJobWin32(SaveData& owner) : mOwner(owner) {}

    Plinth::PResult setUp(const SaveRequest& request);
    bool run() override;
    bool notify() override;

private:
    // The working copy's bytes once it passed the check; false when it cannot be read or is damaged.
    bool readWorkingCopy(Plinth::PSerialization::PByteArray& bytes);
    bool fail();

    // Carried for the requester; the job does not use it.
    uint32_t mVersion = 0;
    SaveDataCallback mCallback = nullptr;
    uint32_t mUserValue = 0;
    SaveData& mOwner;
};

} // namespace Vornak::Game
