#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "application/testsupport/SaveDataTestSupport.h"
#include "engine/testsupport/ThreadTestHelpers.h"

using namespace Vornak::Game;
using namespace Vornak::Game::Testing;

namespace {

constexpr size_t kOldSize = 1 << 20;
constexpr size_t kNewSize = 24 << 20;

// Shared by this program and the child it starts: one folder per build of the program.
std::filesystem::path sharedFolder()
{
    const size_t program = std::hash<std::string>{}(Plinth::Testing::pathNextToThisProgram(""));
    return std::filesystem::temp_directory_path() / ("harvo-savedata-kill-" + std::to_string(program));
}

std::string remoteFile() { return (sharedFolder() / "remote/savedata.sav").string(); }
std::string workingCopy() { return (sharedFolder() / "work/database.sqlite").string(); }

enum KillPoint { kAfterQueueing, kWhileWriting, kAfterNotification };

} // namespace

// Started by the test below: saves a large working copy over a smaller remote one and dies without
// any shutdown at the given point.
TEST(SaveDataKillChild, DISABLED_DiesWhileTheRemoteCopyIsWritten)
{
    int killPoint = 0;
    std::ifstream(sharedFolder() / "kill-point") >> killPoint;
    SteamRemoteStorage()->setFolder((sharedFolder() / "remote").string().c_str());
    const Vornak::CommandLine arguments;
    SaveData service(arguments, nullptr);
    ASSERT_EQ(service.startThread(), Plinth::PE_OK);
    SaveRequest request;
    request.mRemoteFileName = "savedata.sav";
    const std::string localPath = windowsPathOf(workingCopy());
    request.mLocalPath = localPath.c_str();
    request.mCallback = &recordNotification;
    ASSERT_EQ(service.queueSave(request), Plinth::PE_OK);

    // Dies once the remote copy starts to change; a write that ends before it is seen is followed
    // by the death right after it.
    const std::string writing = remoteFile() + ".writing";
    if (killPoint == kWhileWriting) {
        std::error_code ignored;
        while (!std::filesystem::exists(writing) && std::filesystem::file_size(remoteFile(), ignored) == kOldSize)
            Plinth::PThread::sleep(0);
    } else if (killPoint == kAfterNotification) {
        while (gNotifications.empty()) {
            service.update();
            Plinth::PThread::sleep(0);
        }
    }
    std::ofstream(sharedFolder() / "killed") << killPoint;
    std::_Exit(0);
}

TEST(SaveDataKill, AKilledSaveLeavesTheRemoteCopyWholeOldOrNew)
{
    const std::string oldContent(kOldSize, 'o');
    const std::string newContent(kNewSize, 'n');
    for (const int killPoint : {kAfterQueueing, kWhileWriting, kAfterNotification}) {
        SCOPED_TRACE(killPoint);
        std::filesystem::remove_all(sharedFolder());
        writeFileBytes(remoteFile(), oldContent);
        writeFileBytes(workingCopy(), newContent);
        std::ofstream(sharedFolder() / "kill-point") << killPoint;

        Plinth::Testing::runThisProgram(
            "--gtest_also_run_disabled_tests --gtest_filter=SaveDataKillChild.DISABLED_DiesWhileTheRemoteCopyIsWritten");
        // The child got as far as its kill point (a failure of its own would have ended it earlier).
        int reached = -1;
        std::ifstream(sharedFolder() / "killed") >> reached;
        EXPECT_EQ(reached, killPoint);

        const std::string remote = fileBytes(remoteFile());
        EXPECT_TRUE(remote == oldContent || remote == newContent) << "remote copy of " << remote.size() << " bytes";
        if (killPoint == kAfterNotification) {
            EXPECT_EQ(remote.size(), kNewSize);
        }
        EXPECT_EQ(fileBytes(workingCopy()).size(), kNewSize);
    }
    std::filesystem::remove_all(sharedFolder());
}
