/*
 * Implements the two kinds of save-data job. Each is set up from its request, run once on the
 * service's thread and then notified through its callback, with mResult carrying the outcome
 * between these stages. A load builds a new working copy in a side file, from remote storage or
 * else from the template, and renames it over the old one only when it is complete. A save goes
 * the other way and uploads the working copy after checking it. Paths exist in two forms here:
 * Windows paths for the file calls and host paths for the database functions.
 */
#include "application/savedata/SaveDataJobWin32.h"

#include "application/savedata/SaveData.h"
#include "application/savedata/SaveDataFiles.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/serialization/PFileSystem.h"
#include "engine/serialization/PPath.h"
#include "engine/serialization/PStreamFile.h"
#include "game/sql/DbFile.h"
#include "game/sql/DbUpdate.h"
#include "platform/client/ISteamRemoteStorage.h"

using Plinth::PResult;

namespace Vornak::Game {

namespace {

constexpr const char* kResetOption = "resetSaveData";
// Appended to the local path, so "save.db" is prepared as "save.db.incoming" in the same folder,
// where a rename can replace the old file in one step.
constexpr const char* kIncomingSuffix = ".incoming";

} // namespace

// Only the local path has its environment variables expanded; the remote name and the template
// path are taken as given. The first failure is returned, and the service then deletes the job
// without queueing it.
PResult SaveDataJobWin32::setUp(uint32_t tag, const char* remoteFileName, const char* localPath,
                                const char* templatePath)
{
    mResult.mTag = tag;
    PResult result = Plinth::PSerialization::expandEnvironmentPath(localPath, mLocalPath);
    if (result == Plinth::PE_OK)
        result = mRemoteFileName.set(remoteFileName);
    return result != Plinth::PE_OK ? result : mTemplatePath.set(templatePath);
}

// Compares the database with the template. A template path without a host form counts as a failed
// check, so the file is then treated as unusable.
bool SaveDataJobWin32::passesCheck(const char* hostPath) const
{
    Plinth::PString hostTemplate;
    return SaveDataFiles::hostPathOf(mTemplatePath.getText(), hostTemplate) == Plinth::PE_OK &&
           checkDatabaseFile(hostPath, hostTemplate.getText()) == Plinth::PE_OK;
}

PResult LoadJobWin32::setUp(const LoadRequest& request)
{
    mCurrentVersion = request.mCurrentVersion;
    mUpgradeChain = request.mUpgradeChain;
    mCallback = request.mCallback;
    mUserValue = request.mUserValue;
    return SaveDataJobWin32::setUp(request.mTag, request.mRemoteFileName, request.mLocalPath, request.mTemplatePath);
}

bool LoadJobWin32::run()
{
    if (!placeWorkingCopy())
        return fail();
    // Success means that nothing went wrong, not that a working copy exists: a missing template
    // also ends here.
    mResult.mStatus = SaveDataResult::kSucceeded;
    mResult.mMessage = nullptr;
    return true;
}

// Until the final rename the old working copy keeps its content, so a failure on the way leaves
// the player with what was there before. The side file is removed again on the failure paths that
// may have created it.
bool LoadJobWin32::placeWorkingCopy()
{
    Plinth::PString folder;
    if (Plinth::PSerialization::directoryOf(getLocalPath(), folder) != Plinth::PE_OK ||
        Plinth::PSerialization::createDirectoryPath(folder.getText(), true) != Plinth::PE_OK)
        return false;
    // The new working copy is made whole beside the old one and then renamed over it, so that a
    // killed or failed load never leaves a partial copy in its place. The database library opens
    // host paths.
    Plinth::PString incoming;
    Plinth::PString::format(incoming, "%s%s", getLocalPath(), kIncomingSuffix);
    Plinth::PString hostIncoming;
    Plinth::PString hostLocal;
    if (SaveDataFiles::hostPathOf(incoming.getText(), hostIncoming) != Plinth::PE_OK ||
        SaveDataFiles::hostPathOf(getLocalPath(), hostLocal) != Plinth::PE_OK)
        return false;
    // What a killed load left there is no part of this one.
    removeDatabaseFile(hostIncoming.getText());
    // The option makes the load pass over the remote file and start from the template. The remote
    // file itself is not deleted here.
    const bool reset = mOwner.getArguments().hasOption(kResetOption);
    const char* remoteFileName = mRemoteFileName.getText();
    ISteamRemoteStorage* remote = mOwner.getRemoteStorage();
    if (!reset && remote && remote->FileExists(remoteFileName)) {
        // The order is essential: download, upgrade and check all work on the side file, and only
        // a file that passes them is moved. If any step fails the load fails; it does not fall
        // back on the template, which would put a blank game in place of an existing save.
        if (download(remoteFileName, incoming.getText()) && isPlayable(hostIncoming.getText()) &&
            putInPlace(incoming.getText(), hostLocal.getText()) == 0)
            return true;
        removeDatabaseFile(hostIncoming.getText());
        return false;
    }
    // A template that is not there leaves the working copy as it is (none on a first start), and
    // the game starts without one.
    uint32_t error = SaveDataFiles::copyFileOver(mTemplatePath.getText(), incoming.getText());
    if (error == SaveDataFiles::kFileNotFound || error == SaveDataFiles::kPathNotFound)
        return true;
    // A failed copy and a failed move share one variable, so the report below covers both with the
    // error that applies.
    if (error == 0)
        error = putInPlace(incoming.getText(), hostLocal.getText());
    if (error == 0)
        return true;
    Plinth::PError::report(Plinth::PChannel::Error, "SAVEDATA: error 0x%08x: Unable to copy file '%s' to '%s'.\n",
                           error, mTemplatePath.getText(), getLocalPath());
    removeDatabaseFile(hostIncoming.getText());
    return false;
}

bool LoadJobWin32::download(const char* remoteFileName, const char* path)
{
    ISteamRemoteStorage* remote = mOwner.getRemoteStorage();
    const int32_t size = remote->GetFileSize(remoteFileName);
    // A negative size cannot be allocated or read. Zero is accepted: no buffer is allocated,
    // nothing is read and an empty file is written, which is left for the later check to judge.
    if (size < 0)
        return false;
    auto* buffer = static_cast<uint8_t*>(size > 0 ? Plinth::allocateBytes(size_t(size)) : nullptr);
    if (size > 0 && !buffer)
        return false;
    const int32_t read = size > 0 ? remote->FileRead(remoteFileName, buffer, size) : 0;
    // A short read counts as a failure: with a size of 4096 and only 4000 bytes read, no file is
    // written. The buffer is freed on both outcomes because the result is stored first.
    const bool written = read == size && SaveDataFiles::writeNewFile(path, buffer, uint32_t(size));
    Plinth::freeBytes(buffer);
    return written;
}

bool LoadJobWin32::isPlayable(const char* hostPath) const
{
    // The upgrade comes first because the check compares with the current template, which an older
    // save need not match yet. It changes the downloaded side file, not the one in remote storage.
    return DbUpdate::upgradeFile(hostPath, mUpgradeChain, int32_t(mCurrentVersion)) == Plinth::PE_OK &&
           passesCheck(hostPath);
}

uint32_t LoadJobWin32::putInPlace(const char* incoming, const char* hostLocal) const
{
    // The old copy's journals are dealt with while it is still the file they belong to. Left until
    // after the move, they would lie beside a different database. This call takes the host path,
    // the move below the Windows paths.
    closeOutJournals(hostLocal);
    return SaveDataFiles::moveFileOver(incoming, getLocalPath());
}

// Returns false so that run can record the failure and return it in one statement.
bool LoadJobWin32::fail()
{
    mResult.mStatus = SaveDataResult::kLoadFailed;
    mResult.mMessage = SaveDataResult::kLoadFailedMessage;
    return false;
}

// The callback gets a pointer into this job, which the service deletes right after notify returns,
// so it must copy whatever it wants to keep.
bool LoadJobWin32::notify() { return mCallback ? mCallback(&mResult, mUserValue) : false; }

PResult SaveJobWin32::setUp(const SaveRequest& request)
{
    mVersion = request.mVersion;
    mCallback = request.mCallback;
    mUserValue = request.mUserValue;
    return SaveDataJobWin32::setUp(request.mTag, request.mRemoteFileName, request.mLocalPath, request.mTemplatePath);
}

bool SaveJobWin32::run()
{
    Plinth::PSerialization::PByteArray bytes;
    if (!readWorkingCopy(bytes))
        return fail();
    ISteamRemoteStorage* remote = mOwner.getRemoteStorage();
    // Missing remote storage is handled like a refused write: both are reported and fail the job.
    // The whole file is passed in a single call, so it has to fit in memory.
    if (!remote || !remote->FileWrite(mRemoteFileName.getText(), bytes.getElements(), int32_t(bytes.getCount()))) {
        Plinth::PError::report(Plinth::PChannel::Error, "SAVEDATA: Unable to copy file to cloud.\n");
        return fail();
    }
    mResult.mStatus = SaveDataResult::kSucceeded;
    return true;
}

bool SaveJobWin32::readWorkingCopy(Plinth::PSerialization::PByteArray& bytes)
{
    Plinth::PSerialization::PStreamReaderFile stream(getLocalPath());
    if (!stream.isOpen()) {
        // The error belongs to the failed open only as long as no other system call comes between,
        // so it is fetched as part of the report.
        Plinth::PError::report(Plinth::PChannel::Error, "SAVEDATA: error 0x%08x: Unable to open file '%s'.\n",
                               SaveDataFiles::lastSystemError(), getLocalPath());
        return false;
    }
    // A damaged copy would replace the last good one in remote storage, so it stays where it is.
    Plinth::PString hostLocal;
    // The check has to come before the upload, since run writes to remote storage as soon as this
    // method succeeds. A path without a host form cannot be checked and is refused in the same
    // way.
    if (SaveDataFiles::hostPathOf(getLocalPath(), hostLocal) != Plinth::PE_OK ||
        !passesCheck(hostLocal.getText())) {
        Plinth::PError::report(Plinth::PChannel::Error, "SAVEDATA: File '%s' is damaged; not copied to cloud.\n",
                               getLocalPath());
        return false;
    }
    return Plinth::PSerialization::readWholeStream(stream, bytes, false) == Plinth::PE_OK;
}

// Unlike a failed load, a failed save sets only the status and leaves the message as it was.
bool SaveJobWin32::fail()
{
    mResult.mStatus = SaveDataResult::kSaveFailed;
    return false;
}

// Without a callback the outcome is dropped and false is returned.
bool SaveJobWin32::notify() { return mCallback ? mCallback(&mResult, mUserValue) : false; }

} // namespace Vornak::Game
