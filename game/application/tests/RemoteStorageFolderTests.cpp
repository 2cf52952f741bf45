// The game's remote storage in a folder of its own under the application-data folder, and the saves
// of the working folder's earlier "remotestorage" moved there once, over test folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "application/testsupport/SaveDataTestSupport.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/FileTestHelpers.h"
#include "game/application/RemoteStorageFolder.h"
#include "platform/client/ISteamRemoteStorage.h"

namespace Harvo::Testing {
namespace {

namespace fs = std::filesystem;
using Vornak::Game::Testing::fileBytes;
using Vornak::Game::Testing::writeFileBytes;

// An application-data folder whose parent does not exist yet, an earlier folder beside it, and a
// storage of the test's own.
struct StorageFolders {
    // Stays the first member: the initialisers of the three paths below read it, and members are
    // initialised in the order of their declaration.
    Plinth::Testing::TemporaryFolder root;
    // Ends in a separator, as the folder's name is appended to it: the expected result is the path
    // in placed, spelt there for the host's file system.
    std::string appData = root / "Vornak\\Brindlecast\\";
    std::string earlier = Plinth::Testing::hostPath(root.path()) + "/earlier";
    std::string placed = Plinth::Testing::hostPath(root.path()) + "/Vornak/Brindlecast/remotestorage";
    ISteamRemoteStorage storage;
    Plinth::Testing::CapturingSink reports;

    // Can be called again on the same folders, which is how a test plays the next start of the
    // game.
    Plinth::PResult place() { return Vornak::Application::placeRemoteStorage(storage, appData.c_str(), earlier.c_str()); }
};

TEST(RemoteStorageFolder, TheStorageWritesIntoItsFolderUnderTheApplicationData)
{
    StorageFolders folders;
    ASSERT_EQ(folders.place(), Plinth::PE_OK);
    // Compares what the two paths lead to rather than their text, since the storage may spell its
    // folder differently. It cannot hold unless the folder has really been created.
    EXPECT_TRUE(fs::equivalent(folders.storage.getFolder(), folders.placed));
    // The 4 is the length of the text without its terminating zero, so the file must hold exactly
    // these four bytes.
    ASSERT_TRUE(folders.storage.FileWrite("savedata.sav", "save", 4));
    EXPECT_EQ(fileBytes(folders.placed + "/savedata.sav"), "save");
    EXPECT_TRUE(folders.reports.m_lines.empty());
}

TEST(RemoteStorageFolder, AnEarlierSaveMovesInOnceWithAReportAndItsEmptyFolderGoes)
{
    StorageFolders folders;
    writeFileBytes(folders.earlier + "/savedata.sav", "earlier season");
    ASSERT_EQ(folders.place(), Plinth::PE_OK);
    EXPECT_EQ(fileBytes(folders.placed + "/savedata.sav"), "earlier season");
    EXPECT_FALSE(fs::exists(folders.earlier));
    // The target is spelt as the storage gives its folder, not as placed does, because the report
    // is compared as text.
    EXPECT_TRUE(folders.reports.has(Plinth::PChannel::Warning, "Moved the save " + folders.earlier + "/savedata.sav to " +
                                                                folders.storage.getFolder() + "/savedata.sav\n"));
    // The next start finds nothing to move.
    folders.reports.m_lines.clear();
    ASSERT_EQ(folders.place(), Plinth::PE_OK);
    EXPECT_TRUE(folders.reports.m_lines.empty());
    EXPECT_EQ(fileBytes(folders.placed + "/savedata.sav"), "earlier season");
}

TEST(RemoteStorageFolder, ASaveTheFolderHasAlreadyAndAHalfWrittenOneStayWhereTheyAre)
{
    StorageFolders folders;
    // The placed folder is filled before the storage is put there, so placing has to cope with a
    // folder that exists and holds a save.
    writeFileBytes(folders.placed + "/savedata.sav", "current season");
    writeFileBytes(folders.earlier + "/savedata.sav", "earlier season");
    writeFileBytes(folders.earlier + "/other.sav.writing", "half");
    ASSERT_EQ(folders.place(), Plinth::PE_OK);
    // Both files are read back: the newer save must not be overwritten, and the earlier one must
    // not be dropped because its name is taken.
    EXPECT_EQ(fileBytes(folders.placed + "/savedata.sav"), "current season");
    EXPECT_EQ(fileBytes(folders.earlier + "/savedata.sav"), "earlier season");
    EXPECT_EQ(fileBytes(folders.earlier + "/other.sav.writing"), "half");
    EXPECT_FALSE(fs::exists(folders.placed + "/other.sav.writing"));
    EXPECT_TRUE(folders.reports.has(Plinth::PChannel::Warning, "The save " + folders.earlier +
                                                                "/savedata.sav stays where it is: " +
                                                                folders.storage.getFolder() + " has one of its name\n"));
}

} // namespace
} // namespace Harvo::Testing
