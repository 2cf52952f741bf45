#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "application/testsupport/SaveDataTestSupport.h"
#include "engine/testsupport/ThreadTestHelpers.h"
#include "platform/client/RemoteStorageFiles.h"

using namespace Vornak::Game;
using namespace Vornak::Game::Testing;

namespace {

// Shared by this program and the child it starts: one folder per build of the program.
std::filesystem::path sharedFolder()
{
    const size_t program = std::hash<std::string>{}(Plinth::Testing::pathNextToThisProgram(""));
    return std::filesystem::temp_directory_path() / ("harvo-savedata-kill-" + std::to_string(program));
}

std::string remoteFile() { return (sharedFolder() / "remote/savedata.sav").string(); }
std::string workingCopy() { return (sharedFolder() / "work/database.sqlite").string(); }

enum class Cut { Kill, PowerKeepingRenames, PowerLosingRenames };

// Where the child dies: right after queueing the save, at the given file call of the upload (1 for
// the first), or once the save is notified when the upload makes fewer calls than that.
constexpr int kAfterQueueing = 0;
constexpr int kAfterNotification = -1;

// Remote storage's file calls, made for real and counted, with a cut at the chosen call before the
// call takes effect (a write gets half its bytes out first). A kill ends the process and leaves the
// files as they are. A power cut loses every byte written after its file's last flush, and the
// renames made after the folder's last flush too unless the disk happened to keep them; after it,
// nothing reaches the disk any more.
class CuttingFiles : public RemoteStorageFiles {
public:
    CuttingFiles(Cut cut, int cutAt) : mCut(cut), mCutAt(cutAt) {}

    int create(const std::string& path) override
    {
        if (!reach())
            return -1;
        const int file = RemoteStorageFiles::create(path);
        if (file >= 0)
            mWritten.push_back({path, file, 0, 0});
        return file;
    }
    bool write(int file, const void* data, size_t size) override
    {
        Written& written = writtenTo(file);
        if (mCalls + 1 == mCutAt && RemoteStorageFiles::write(file, data, size / 2))
            written.size += size / 2;
        if (!reach())
            return false;
        const bool whole = RemoteStorageFiles::write(file, data, size);
        written.size += whole ? size : 0;
        return whole;
    }
    bool flush(int file) override
    {
        const bool flushed = reach() && RemoteStorageFiles::flush(file);
        if (flushed)
            writtenTo(file).flushed = writtenTo(file).size;
        return flushed;
    }
    // The descriptor goes back to the system whatever happens to the disk.
    bool close(int file) override
    {
        const bool powered = reach();
        writtenTo(file).file = -1;
        return RemoteStorageFiles::close(file) && powered;
    }
    bool rename(const std::string& from, const std::string& to) override
    {
        if (!reach())
            return false;
        Rename undo{from, to, std::nullopt};
        if (std::filesystem::exists(to))
            undo.replaced = fileBytes(to);
        if (!RemoteStorageFiles::rename(from, to))
            return false;
        mRenames.push_back(undo);
        for (Written& written : mWritten) {
            if (written.path == from)
                written.path = to;
        }
        return true;
    }
    bool flushFolder(const std::string& folder) override
    {
        const bool flushed = reach() && RemoteStorageFiles::flushFolder(folder);
        if (flushed)
            mRenames.clear();
        return flushed;
    }
    void remove(const std::string& path) override
    {
        if (reach())
            RemoteStorageFiles::remove(path);
    }

    // A kill tells the parent where the child died.
    void cut(int point)
    {
        if (mCut == Cut::Kill) {
            std::ofstream(sharedFolder() / "cut") << point;
            std::_Exit(0);
        }
        std::error_code ignored;
        for (const Written& written : mWritten)
            std::filesystem::resize_file(written.path, written.flushed, ignored);
        if (mCut == Cut::PowerLosingRenames) {
            for (auto rename = mRenames.rbegin(); rename != mRenames.rend(); ++rename) {
                std::filesystem::rename(rename->to, rename->from, ignored);
                if (rename->replaced)
                    writeFileBytes(rename->to, *rename->replaced);
            }
        }
        mPowered = false;
    }
    bool isPowered() const { return mPowered; }

private:
    struct Written {
        std::string path;
        int file = -1;
        size_t size = 0;
        size_t flushed = 0;
    };
    struct Rename {
        std::string from;
        std::string to;
        std::optional<std::string> replaced;
    };

    // Whether the call may still reach the disk.
    bool reach()
    {
        if (++mCalls == mCutAt)
            cut(mCutAt);
        return mPowered;
    }
    Written& writtenTo(int file)
    {
        for (Written& written : mWritten) {
            if (written.file == file)
                return written;
        }
        ADD_FAILURE() << "no file " << file << " is open";
        static Written sNone;
        return sNone;
    }

    Cut mCut;
    int mCutAt;
    int mCalls = 0;
    bool mPowered = true;
    std::vector<Written> mWritten;
    std::vector<Rename> mRenames;
};

// Two whole saves made at the scratch path: the template, and a copy of it that has moved on.
struct TwoSaves {
    explicit TwoSaves(const std::string& scratch)
    {
        oldContent = fileBytes(HARVO_TEMPLATE_DATABASE);
        writeFileBytes(scratch, oldContent);
        DbConnection working;
        EXPECT_EQ(working.open(scratch.c_str()), Plinth::PE_OK);
        EXPECT_EQ(working.exec("UPDATE teams SET name = 'Saved Gulls' WHERE ID = 1;"), Plinth::PE_OK);
        working.close();
        newContent = fileBytes(scratch);
        EXPECT_NE(newContent, oldContent);
    }

    std::string oldContent;
    std::string newContent;
};

} // namespace

// Started by the test below: saves the working copy over the remote one and is killed, without any
// shutdown, at the point the parent chose.
TEST(SaveDataKillChild, DISABLED_DiesWhileTheRemoteCopyIsWritten)
{
    int cutAt = kAfterQueueing;
    std::ifstream(sharedFolder() / "kill-at") >> cutAt;
    CuttingFiles files(Cut::Kill, cutAt);
    SteamRemoteStorage()->setFolder((sharedFolder() / "remote").string().c_str());
    SteamRemoteStorage()->setFiles(&files);
    const Vornak::CommandLine arguments;
    SaveData service(arguments, nullptr);
    ASSERT_EQ(service.startThread(), Plinth::PE_OK);
    SaveRequest request;
    request.mRemoteFileName = "savedata.sav";
    const std::string localPath = windowsPathOf(workingCopy());
    request.mLocalPath = localPath.c_str();
    const std::string templatePath = windowsPathOf(HARVO_TEMPLATE_DATABASE);
    request.mTemplatePath = templatePath.c_str();
    request.mCallback = &recordNotification;
    ASSERT_EQ(service.queueSave(request), Plinth::PE_OK);
    if (cutAt == kAfterQueueing)
        files.cut(kAfterQueueing);
    while (gNotifications.empty()) {
        service.update();
        Plinth::PThread::sleep(0);
    }
    files.cut(kAfterNotification);
}

TEST(SaveDataKill, AKilledSaveLeavesTheRemoteCopyWholeOldOrNew)
{
    std::filesystem::remove_all(sharedFolder());
    const TwoSaves saves((sharedFolder() / "scratch.sqlite").string());
    for (int cutAt = kAfterQueueing;; ++cutAt) {
        SCOPED_TRACE(cutAt);
        ASSERT_LT(cutAt, 20) << "the upload never ended";
        std::filesystem::remove_all(sharedFolder() / "remote");
        writeFileBytes(remoteFile(), saves.oldContent);
        writeFileBytes(workingCopy(), saves.newContent);
        std::filesystem::remove(sharedFolder() / "cut");
        std::ofstream(sharedFolder() / "kill-at") << cutAt;

        Plinth::Testing::runThisProgram(
            "--gtest_also_run_disabled_tests --gtest_filter=SaveDataKillChild.DISABLED_DiesWhileTheRemoteCopyIsWritten");
        int reached = -2;
        std::ifstream(sharedFolder() / "cut") >> reached;

        const std::string remote = fileBytes(remoteFile());
        EXPECT_TRUE(remote == saves.oldContent || remote == saves.newContent)
            << "remote copy of " << remote.size() << " bytes";
        EXPECT_EQ(fileBytes(workingCopy()), saves.newContent);
        if (reached == kAfterNotification) {
            EXPECT_TRUE(remote == saves.newContent);
            break;
        }
        // The child got as far as its cut (a failure of its own would have ended it earlier).
        ASSERT_EQ(reached, cutAt);
    }
    std::filesystem::remove_all(sharedFolder());
}

// The machine loses power at each file call of an upload in turn, or once the save has reported its
// success, when nothing may be lost any more.
TEST(SaveDataKill, APowerCutDuringASaveLeavesTheRemoteCopyWholeOldOrNew)
{
    SaveDataFolder folder;
    const TwoSaves saves(folder.folder / "scratch.sqlite");
    for (const Cut cut : {Cut::PowerKeepingRenames, Cut::PowerLosingRenames}) {
        for (int cutAt = 1;; ++cutAt) {
            SCOPED_TRACE("renames " + std::string(cut == Cut::PowerKeepingRenames ? "kept" : "lost") + ", cut at " +
                         std::to_string(cutAt));
            ASSERT_LT(cutAt, 20) << "the upload never ended";
            writeFileBytes(folder.remoteFile, saves.oldContent);
            writeFileBytes(folder.hostLocalPath, saves.newContent);
            CuttingFiles files(cut, cutAt);
            folder.saveThrough(files);
            const bool finished = files.isPowered();
            if (finished)
                files.cut(kAfterNotification);

            const std::string remote = fileBytes(folder.remoteFile);
            EXPECT_TRUE(remote == saves.oldContent || remote == saves.newContent)
                << "remote copy of " << remote.size() << " bytes";
            EXPECT_EQ(fileBytes(folder.hostLocalPath), saves.newContent);
            if (finished) {
                EXPECT_EQ(gNotifications, (std::vector<Notification>{{101, 0, 1, ""}}));
                EXPECT_TRUE(remote == saves.newContent);
                break;
            }
        }
    }
}
