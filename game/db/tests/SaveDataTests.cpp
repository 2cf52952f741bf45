#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "application/testsupport/SaveDataTestSupport.h"
#include "engine/testsupport/CapturingSink.h"
#include "game/db/DovUpdate.h"
#include "game/sql/DatabaseThread.h"
#include "game/testsupport/SaveFixtures.h"

using namespace Vornak::Game;
using namespace Vornak::Game::Testing;
using Vornak::CommandLine;
using Vornak::dov::db::DovUpdate26;

namespace {

int32_t versionOf(const std::string& hostPath)
{
    DbConnection connection;
    int32_t version = -1;
    EXPECT_EQ(connection.open(hostPath.c_str()), Plinth::PE_OK);
    EXPECT_EQ(connection.getUserVersion(version), Plinth::PE_OK);
    return version;
}

// A save of the current version made at the scratch path, once the statements ran on it.
std::string saveChangedBy(const std::string& scratch, const char* sql)
{
    Vornak::dov::db::Testing::makeSaveOfVersion(scratch, 29);
    DbConnection connection;
    EXPECT_EQ(connection.open(scratch.c_str()), Plinth::PE_OK);
    EXPECT_EQ(connection.exec(sql), Plinth::PE_OK);
    connection.close();
    return fileBytes(scratch);
}

struct DamagedSave {
    const char* what;
    std::string bytes;
};

// Files that no check lets the game play on or upload: torn, foreign, or without a table or column
// the game needs.
std::vector<DamagedSave> damagedSaves(const std::string& scratch)
{
    Vornak::dov::db::Testing::makeSaveOfVersion(scratch, 29);
    const std::string good = fileBytes(scratch);
    const auto damaged = [&](size_t page) {
        std::string bytes = good;
        bytes.replace(page * 4096, 4096, 4096, '\x5a');
        return bytes;
    };
    std::string random(64 * 1024, '\0');
    uint32_t state = 12345;
    for (char& byte : random) {
        state = state * 1664525u + 1013904223u;
        byte = char(state >> 24);
    }
    return {
        {"empty", ""},
        {"truncated", good.substr(0, good.size() / 2)},
        {"random", random},
        {"damaged page", damaged(good.size() / 4096 / 2)},
        {"damaged header page", damaged(0)},
        {"table missing", saveChangedBy(scratch, "DROP TABLE input_mappings;")},
        {"season table missing", saveChangedBy(scratch, "PRAGMA foreign_keys = OFF; DROP TABLE seasons;")},
        {"column missing", saveChangedBy(scratch, "ALTER TABLE seasons DROP COLUMN fieldingEgo;")},
    };
}

class SaveDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gNotifications.clear();
        ASSERT_EQ(mDatabaseThread.start(mFolder.folder.path().c_str()), Plinth::PE_OK);
    }
    void TearDown() override { EXPECT_EQ(mDatabaseThread.stop(), Plinth::PE_OK); }

    // Runs the requests on a freshly started service and lets it finish them all; the update
    // afterwards notifies them.
    void run(const std::vector<LoadRequest>& loads, const std::vector<SaveRequest>& saves = {},
             const CommandLine& arguments = CommandLine())
    {
        const size_t notifiedBefore = gNotifications.size();
        SaveData service(arguments, &mDatabaseThread);
        ASSERT_EQ(service.startThread(), Plinth::PE_OK);
        for (const LoadRequest& load : loads)
            ASSERT_EQ(service.queueLoad(load), Plinth::PE_OK);
        for (const SaveRequest& save : saves)
            ASSERT_EQ(service.queueSave(save), Plinth::PE_OK);
        ASSERT_EQ(service.stopThread(nullptr), Plinth::PE_OK);
        EXPECT_EQ(gNotifications.size(), notifiedBefore) << "notified before the update";
        ASSERT_EQ(service.update(), Plinth::PE_OK);
    }
    LoadRequest load(uint32_t tag) const { return mFolder.loadRequest(tag, &DovUpdate26); }

    SaveDataFolder mFolder;
    DatabaseThread mDatabaseThread;
};

} // namespace

TEST_F(SaveDataTest, ANewSaveStartsFromTheTemplateGoesToRemoteStorageAndComesBack)
{
    run({load(1)});
    EXPECT_EQ(gNotifications, (std::vector<Notification>{{101, 0, 1, ""}}));
    EXPECT_EQ(fileBytes(mFolder.hostLocalPath), fileBytes(HARVO_TEMPLATE_DATABASE));
    EXPECT_FALSE(std::filesystem::exists(mFolder.remoteFile));

    {
        DbConnection working;
        ASSERT_EQ(working.open(mFolder.hostLocalPath.c_str()), Plinth::PE_OK);
        ASSERT_EQ(working.exec("UPDATE teams SET name = 'Saved Gulls' WHERE ID = 1"), Plinth::PE_OK);
    }
    gNotifications.clear();
    run({}, {mFolder.saveRequest(2)});
    EXPECT_EQ(gNotifications, (std::vector<Notification>{{102, 0, 2, ""}}));
    EXPECT_EQ(fileBytes(mFolder.remoteFile), fileBytes(mFolder.hostLocalPath));

    // Two loads back to back: both download, and both are notified in one update, in order.
    std::filesystem::remove(mFolder.hostLocalPath);
    gNotifications.clear();
    run({load(3), load(4)});
    EXPECT_EQ(gNotifications, (std::vector<Notification>{{103, 0, 3, ""}, {104, 0, 4, ""}}));
    DbConnection reader;
    ASSERT_EQ(reader.open(mFolder.hostLocalPath.c_str()), Plinth::PE_OK);
    EXPECT_EQ(answerOf(reader, "SELECT name FROM teams WHERE ID = 1"), (Answer{{"Saved Gulls"}}));
}

TEST_F(SaveDataTest, ADownloadedSaveIsUpgradedFromItsVersionWithTheRemoteCopyUntouched)
{
    const std::string made = mFolder.folder / "made.sqlite";
    for (const int32_t version : {26, 27, 28, 29}) {
        SCOPED_TRACE(version);
        Vornak::dov::db::Testing::makeSaveOfVersion(made, version);
        writeFileBytes(mFolder.remoteFile, fileBytes(made));
        gNotifications.clear();
        Plinth::Testing::CapturingSink sink;
        run({load(7)});
        EXPECT_EQ(gNotifications, (std::vector<Notification>{{107, 0, 7, ""}}));
        EXPECT_TRUE(sink.m_lines.empty());
        EXPECT_EQ(versionOf(mFolder.hostLocalPath), 29);
        EXPECT_EQ(fileBytes(mFolder.remoteFile), fileBytes(made));
        EXPECT_FALSE(std::filesystem::exists(mFolder.hostLocalPath + ".incoming"));
    }
}

// A save the game cannot play on is refused whole: the working copy stays as it was, so nothing
// damaged is ever played on or saved back over the remote copy.
TEST_F(SaveDataTest, ASaveTheGameCannotPlayOnIsRefusedAndTouchesNeitherCopy)
{
    const std::string made = mFolder.folder / "made.sqlite";
    struct Case {
        const char* what;
        std::string remote;
        std::vector<std::string> reports;
    };
    std::vector<Case> cases = {
        {"too new", saveChangedBy(made, "PRAGMA user_version = 30;"), {"Unknown save data version.\n"}},
        {"too old", saveChangedBy(made, "PRAGMA user_version = 25;"), {}},
    };
    for (const DamagedSave& save : damagedSaves(made))
        cases.push_back({save.what, save.bytes, {}});
    const std::string working = "the working copy before the load";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFileBytes(mFolder.remoteFile, c.remote);
        writeFileBytes(mFolder.hostLocalPath, working);
        gNotifications.clear();
        Plinth::Testing::CapturingSink sink;
        run({load(7)});
        EXPECT_EQ(gNotifications, (std::vector<Notification>{{107, 3, 7, "Error loading save data."}}));
        if (!c.reports.empty()) {
            ASSERT_FALSE(sink.m_lines.empty());
            EXPECT_EQ(sink.m_lines[0].text, c.reports[0]);
        }
        EXPECT_EQ(fileBytes(mFolder.remoteFile), c.remote);
        EXPECT_EQ(fileBytes(mFolder.hostLocalPath), working);
        EXPECT_FALSE(std::filesystem::exists(mFolder.hostLocalPath + ".incoming"));
    }
}

// A journal left beside the working copy by a killed writer belongs to that copy alone: it is
// played back into it, never into the copy that replaces it.
TEST_F(SaveDataTest, AJournalLeftBesideTheWorkingCopyNeverReachesTheNewCopy)
{
    const std::string made = mFolder.folder / "made.sqlite";
    Vornak::dov::db::Testing::makeSaveOfVersion(made, 29);
    writeFileBytes(mFolder.hostLocalPath, fileBytes(made));
    {
        DbConnection remote;
        ASSERT_EQ(remote.open(made.c_str()), Plinth::PE_OK);
        ASSERT_EQ(remote.exec("UPDATE baseball_players SET power = 7;"), Plinth::PE_OK);
    }
    writeFileBytes(mFolder.remoteFile, fileBytes(made));
    // The journal of a write to the working copy that never committed.
    {
        DbConnection writer;
        ASSERT_EQ(writer.open(mFolder.hostLocalPath.c_str()), Plinth::PE_OK);
        ASSERT_EQ(writer.exec("PRAGMA cache_size = 1; BEGIN TRANSACTION; UPDATE baseball_players SET power = -1;"),
                  Plinth::PE_OK);
        std::filesystem::copy_file(mFolder.hostLocalPath + "-journal", mFolder.folder / "journal");
        std::filesystem::copy_file(mFolder.hostLocalPath, mFolder.folder / "torn");
    }
    std::filesystem::copy_file(mFolder.folder / "torn", mFolder.hostLocalPath,
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(mFolder.folder / "journal", mFolder.hostLocalPath + "-journal");
    // So are the leftovers of a load killed while it made the new copy.
    writeFileBytes(mFolder.hostLocalPath + ".incoming", "half a download");
    writeFileBytes(mFolder.hostLocalPath + ".incoming-journal", fileBytes(mFolder.folder / "journal"));

    run({load(1)});
    EXPECT_EQ(gNotifications, (std::vector<Notification>{{101, 0, 1, ""}}));
    for (const char* left : {"-journal", ".incoming", ".incoming-journal"})
        EXPECT_FALSE(std::filesystem::exists(mFolder.hostLocalPath + left)) << left;
    DbConnection reader;
    ASSERT_EQ(reader.open(mFolder.hostLocalPath.c_str()), Plinth::PE_OK);
    EXPECT_EQ(answerOf(reader, "PRAGMA integrity_check"), (Answer{{"ok"}}));
    EXPECT_EQ(answerOf(reader, "SELECT count(*) FROM baseball_players WHERE power <> 7"), (Answer{{"0"}}));
}

TEST_F(SaveDataTest, TheResetOptionPutsTheTemplateInPlaceOfARemoteSave)
{
    writeFileBytes(mFolder.remoteFile, "not the template");
    const char* const withoutValue[] = {"game.exe", "-resetSaveData"};
    const char* const withValue[] = {"game.exe", "-resetSaveData", "0"};
    for (const CommandLine& arguments : {CommandLine(2, withoutValue), CommandLine(3, withValue)}) {
        writeFileBytes(mFolder.hostLocalPath, "an old working copy");
        gNotifications.clear();
        run({load(1)}, {}, arguments);
        EXPECT_EQ(gNotifications, (std::vector<Notification>{{101, 0, 1, ""}}));
        EXPECT_EQ(fileBytes(mFolder.hostLocalPath), fileBytes(HARVO_TEMPLATE_DATABASE));
    }
}

TEST_F(SaveDataTest, FailedLoadsAndSavesReportTheirCauseAndTheirStatus)
{
    Plinth::Testing::CapturingSink sink;
    // Nothing to download and no template: the game starts without a working copy.
    LoadRequest noTemplate = load(1);
    const std::string missingTemplate = windowsPathOf(mFolder.folder / "no-template.sqlite");
    noTemplate.mTemplatePath = missingTemplate.c_str();
    run({noTemplate});
    EXPECT_FALSE(std::filesystem::exists(mFolder.hostLocalPath));

    // Saving a working copy that is not there.
    run({}, {mFolder.saveRequest(2)});
    // Remote storage that cannot store: a file stands where its folder should be.
    writeFileBytes(mFolder.hostLocalPath, fileBytes(HARVO_TEMPLATE_DATABASE));
    writeFileBytes(mFolder.remoteFolder, "in the way");
    run({}, {mFolder.saveRequest(3)});

    EXPECT_EQ(gNotifications, (std::vector<Notification>{{101, 0, 1, ""}, {102, 2, 2, ""}, {103, 2, 3, ""}}));
    ASSERT_EQ(sink.m_lines.size(), 2u);
    EXPECT_EQ(sink.m_lines[0].channel, 3);
    EXPECT_EQ(sink.m_lines[0].text,
              "SAVEDATA: error 0x00000002: Unable to open file '" + mFolder.localPath + "'.\n");
    EXPECT_EQ(sink.m_lines[1].text, "SAVEDATA: Unable to copy file to cloud.\n");

    // A template that cannot be copied over the working copy (a folder stands there).
    sink.m_lines.clear();
    gNotifications.clear();
    std::filesystem::remove(mFolder.hostLocalPath);
    std::filesystem::create_directories(mFolder.hostLocalPath);
    run({load(4)});
    EXPECT_EQ(gNotifications, (std::vector<Notification>{{104, 3, 4, "Error loading save data."}}));
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].text.rfind("SAVEDATA: error 0x", 0), 0u) << sink.m_lines[0].text;
    EXPECT_NE(sink.m_lines[0].text.find(": Unable to copy file '" + mFolder.templatePath + "' to '" +
                                        mFolder.localPath + "'.\n"),
              std::string::npos)
        << sink.m_lines[0].text;
}

// A working copy that fails the load's check is never uploaded: the remote copy stays the last good
// one, and the working copy stays as it is.
TEST_F(SaveDataTest, ADamagedWorkingCopyIsNeverUploaded)
{
    const std::string lastGood = fileBytes(HARVO_TEMPLATE_DATABASE);
    for (const DamagedSave& save : damagedSaves(mFolder.folder / "made.sqlite")) {
        SCOPED_TRACE(save.what);
        writeFileBytes(mFolder.remoteFile, lastGood);
        writeFileBytes(mFolder.hostLocalPath, save.bytes);
        gNotifications.clear();
        Plinth::Testing::CapturingSink sink;
        run({}, {mFolder.saveRequest(5)});
        EXPECT_EQ(gNotifications, (std::vector<Notification>{{105, 2, 5, ""}}));
        // The check may log what the database library found before the save's own line.
        ASSERT_FALSE(sink.m_lines.empty());
        EXPECT_EQ(sink.m_lines.back().channel, 3);
        EXPECT_EQ(sink.m_lines.back().text,
                  "SAVEDATA: File '" + mFolder.localPath + "' is damaged; not copied to cloud.\n");
        EXPECT_EQ(fileBytes(mFolder.remoteFile), lastGood);
        EXPECT_EQ(fileBytes(mFolder.hostLocalPath), save.bytes);
    }
}

TEST_F(SaveDataTest, ARequestWhosePathCannotBeExpandedIsNotQueued)
{
    SaveData service(CommandLine(), &mDatabaseThread);
    ASSERT_EQ(service.startThread(), Plinth::PE_OK);
    LoadRequest request = load(1);
    request.mLocalPath = "%HARVO_NO_SUCH_VARIABLE%\\database.sqlite";
    EXPECT_EQ(service.queueLoad(request), Plinth::PE_INVALID_ARGUMENT);
    SaveRequest save = mFolder.saveRequest(2);
    save.mLocalPath = "%unclosed\\database.sqlite";
    EXPECT_EQ(service.queueSave(save), Plinth::PE_CORRUPT_DATA);
    ASSERT_EQ(service.stopThread(nullptr), Plinth::PE_OK);
    service.update();
    EXPECT_TRUE(gNotifications.empty());
    // Stopping a service that is not running does nothing.
    EXPECT_EQ(service.stopThread(nullptr), Plinth::PE_OK);
}

// The service waits for the database thread's batch before it touches the file, and the network
// is serviced while stopThread waits for it: here servicing the network is what lets the batch run.
TEST_F(SaveDataTest, TheServiceWaitsForTheDatabaseBatchWhileStopKeepsServicingTheNetwork)
{
    struct Descriptor : DbDescriptor {
        const char* getDatabasePath() const override { return mPath.c_str(); }
        std::string mPath;
    } database;
    database.mPath = mFolder.hostLocalPath;
    writeFileBytes(mFolder.hostLocalPath, fileBytes(HARVO_TEMPLATE_DATABASE));
    struct Network : CommandBufferProcessor {
        void processCommandBuffers() override
        {
            ++mCalls;
            mDatabaseThread->holdBatches(false);
        }
        DatabaseThread* mDatabaseThread;
        int mCalls = 0;
    } network;
    network.mDatabaseThread = &mDatabaseThread;
    struct Reader {
        void onAnswer(const DbQueryResult* result) { mResult = result->mResult; }
        Plinth::PResult mResult = Plinth::PE_NOT_INITIALISED;
    } reader;

    mDatabaseThread.holdBatches(true);
    const Vornak::Event::ConnectionHandle connection =
        mDatabaseThread.submit(database, DbQuery("UPDATE teams SET name = 'Before Save' WHERE ID = 1"),
                               &Reader::onAnswer, &reader);
    SaveData service(CommandLine(), &mDatabaseThread);
    ASSERT_EQ(service.startThread(), Plinth::PE_OK);
    ASSERT_EQ(service.queueSave(mFolder.saveRequest(1)), Plinth::PE_OK);
    ASSERT_EQ(service.stopThread(&network), Plinth::PE_OK);

    EXPECT_GE(network.mCalls, 1);
    ASSERT_EQ(mDatabaseThread.dispatchFinished(), Plinth::PE_OK);
    EXPECT_EQ(reader.mResult, Plinth::PE_OK);
    // The copy holds the batch's write.
    EXPECT_EQ(fileBytes(mFolder.remoteFile), fileBytes(mFolder.hostLocalPath));
    DbConnection remote;
    ASSERT_EQ(remote.open(mFolder.remoteFile.c_str()), Plinth::PE_OK);
    EXPECT_EQ(answerOf(remote, "SELECT name FROM teams WHERE ID = 1"), (Answer{{"Before Save"}}));
}
