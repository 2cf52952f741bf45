#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "application/testsupport/SaveDataTestSupport.h"
#include "engine/testsupport/CapturingSink.h"
#include "platform/client/RemoteStorageFiles.h"

using namespace Vornak::Game;
using namespace Vornak::Game::Testing;

namespace {

// Remote storage's file calls, real except the one named, which fails without effect (a failed
// close still closes).
class FailingFiles : public RemoteStorageFiles {
public:
    enum Call { kCreate, kWrite, kFlush, kClose, kRename, kFlushFolder };

    explicit FailingFiles(Call failing) : mFailing(failing) {}

    int create(const std::string& path) override
    {
        return mFailing == kCreate ? -1 : RemoteStorageFiles::create(path);
    }
    bool write(int file, const void* data, size_t size) override
    {
        return mFailing != kWrite && RemoteStorageFiles::write(file, data, size);
    }
    bool flush(int file) override { return mFailing != kFlush && RemoteStorageFiles::flush(file); }
    bool close(int file) override { return RemoteStorageFiles::close(file) && mFailing != kClose; }
    bool rename(const std::string& from, const std::string& to) override
    {
        return mFailing != kRename && RemoteStorageFiles::rename(from, to);
    }
    bool flushFolder(const std::string& folder) override
    {
        return mFailing != kFlushFolder && RemoteStorageFiles::flushFolder(folder);
    }

private:
    Call mFailing;
};

} // namespace

// An upload whose file calls fail is reported as a failed save, and the remote copy is never left
// torn: the old copy stays unless the new one had already taken its place whole.
TEST(SaveDataUpload, AFailedFileCallFailsTheSaveAndLeavesTheRemoteCopyWhole)
{
    SaveDataFolder folder;
    const std::string oldContent = "the remote copy before the save";
    const std::string newContent = fileBytes(HARVO_TEMPLATE_DATABASE);
    struct Case {
        FailingFiles::Call failing;
        bool newCopyInPlace;
    };
    const Case cases[] = {
        {FailingFiles::kCreate, false}, {FailingFiles::kWrite, false},  {FailingFiles::kFlush, false},
        {FailingFiles::kClose, false},  {FailingFiles::kRename, false}, {FailingFiles::kFlushFolder, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        writeFileBytes(folder.remoteFile, oldContent);
        writeFileBytes(folder.hostLocalPath, newContent);
        FailingFiles files(c.failing);
        Plinth::Testing::CapturingSink sink;
        folder.saveThrough(files);

        EXPECT_EQ(gNotifications, (std::vector<Notification>{{101, 2, 1, ""}}));
        ASSERT_EQ(sink.m_lines.size(), 1u);
        EXPECT_EQ(sink.m_lines[0].text, "SAVEDATA: Unable to copy file to cloud.\n");
        EXPECT_EQ(fileBytes(folder.remoteFile), c.newCopyInPlace ? newContent : oldContent);
        EXPECT_FALSE(std::filesystem::exists(folder.remoteFile + ".writing"));
    }
}

// The wait for the queued jobs returns once every save has finished, so the next update notifies
// them all; while the thread does not run it returns at once.
TEST(SaveDataUpload, TheWaitForQueuedJobsReturnsOnceEverySaveIsDone)
{
    SaveDataFolder folder;
    const std::string newContent = fileBytes(HARVO_TEMPLATE_DATABASE);
    writeFileBytes(folder.hostLocalPath, newContent);
    gNotifications.clear();
    SaveData service(Vornak::CommandLine(), nullptr);
    service.waitForQueuedJobs();
    ASSERT_EQ(service.startThread(), Plinth::PE_OK);
    ASSERT_EQ(service.queueSave(folder.saveRequest(1)), Plinth::PE_OK);
    ASSERT_EQ(service.queueSave(folder.saveRequest(2)), Plinth::PE_OK);
    service.waitForQueuedJobs();
    ASSERT_EQ(service.update(), Plinth::PE_OK);
    EXPECT_EQ(gNotifications, (std::vector<Notification>{{101, 0, 1, ""}, {102, 0, 2, ""}}));
    EXPECT_EQ(fileBytes(folder.remoteFile), newContent);
    ASSERT_EQ(service.stopThread(nullptr), Plinth::PE_OK);
}
