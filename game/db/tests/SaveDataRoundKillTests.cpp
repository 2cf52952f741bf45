#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "application/testsupport/SaveDataTestSupport.h"
#include "engine/testsupport/ThreadTestHelpers.h"
#include "game/db/DovUpdate.h"
#include "game/sql/DatabaseThread.h"
#include "game/sql/DbFile.h"
#include "game/testsupport/SaveFixtures.h"

using namespace Vornak::Game;
using namespace Vornak::Game::Testing;

namespace {

constexpr int kKills = 30;
constexpr int kGamesPerSeason = 200;
constexpr const char* kSchema = "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name";
// What the next load must bring back from the remote copy.
constexpr const char* kContent =
    "SELECT (SELECT group_concat(description, '|') FROM (SELECT description FROM teams ORDER BY ID)), "
    "(SELECT count(*) FROM seasons), (SELECT count(*) FROM season_scheduled_games)";
// A round's writes are whole or absent: teams 1 and 2 both have the round's description or neither
// has one, and each season has all its games or (the fixture's own season) none.
constexpr const char* kTornWrites =
    "SELECT CASE (SELECT count(*) FROM teams WHERE ID IN (1, 2) AND description LIKE 'Round %') WHEN 0 THEN 0 "
    "WHEN 2 THEN (SELECT count(DISTINCT description) FROM teams WHERE ID IN (1, 2)) - 1 ELSE 1 END + "
    "(SELECT count(*) FROM (SELECT s.ID FROM seasons s LEFT JOIN season_scheduled_games g ON g.seasonID = s.ID "
    "GROUP BY s.ID HAVING count(g.ID) NOT IN (0, 200)))";
constexpr const char* kOrdinaryWrite =
    "BEGIN TRANSACTION; UPDATE teams SET description = 'Round ' || hex(randomblob(4)) WHERE ID = 1; UPDATE teams "
    "SET description = (SELECT description FROM teams WHERE ID = 1) WHERE ID = 2; COMMIT TRANSACTION;";
constexpr const char* kSeasonWrite =
    "BEGIN TRANSACTION; INSERT INTO seasons (teamID, playoffSeriesLength) VALUES (1, 3); WITH RECURSIVE n(i) AS "
    "(SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) INSERT INTO season_scheduled_games (seasonID, homeTeamID, "
    "awayTeamID, stadiumID) SELECT (SELECT max(ID) FROM seasons), 1 + i % 2, 2 - i % 2, 1 FROM n; COMMIT TRANSACTION;";

// Shared by this program and the child it starts: one folder per build of the program.
std::filesystem::path sharedFolder()
{
    const size_t program = std::hash<std::string>{}(Plinth::Testing::pathNextToThisProgram(""));
    return std::filesystem::temp_directory_path() / ("harvo-savedata-round-kill-" + std::to_string(program));
}

std::string pathIn(const char* name) { return (sharedFolder() / name).string(); }

// The database library's file calls, counted; the process dies at the given one. A kill between
// two of them is a kill at any moment that matters to the files.
namespace CountingFiles {

std::atomic<long> sCount = 0;
long sKillAt = -1;
sqlite3_vfs* sReal = nullptr;
sqlite3_vfs sVfs;

struct File {
    sqlite3_file base;
    sqlite3_file* real;
};

void count()
{
    if (++sCount == sKillAt) {
        std::ofstream(pathIn("killed")) << sKillAt;
        std::_Exit(0);
    }
}

sqlite3_file* real(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }

int close(sqlite3_file* file) { return real(file)->pMethods->xClose(real(file)); }
int read(sqlite3_file* file, void* bytes, int amount, sqlite3_int64 offset)
{
    count();
    return real(file)->pMethods->xRead(real(file), bytes, amount, offset);
}
int write(sqlite3_file* file, const void* bytes, int amount, sqlite3_int64 offset)
{
    count();
    return real(file)->pMethods->xWrite(real(file), bytes, amount, offset);
}
int truncate(sqlite3_file* file, sqlite3_int64 size)
{
    count();
    return real(file)->pMethods->xTruncate(real(file), size);
}
int sync(sqlite3_file* file, int flags)
{
    count();
    return real(file)->pMethods->xSync(real(file), flags);
}
int fileSize(sqlite3_file* file, sqlite3_int64* size) { return real(file)->pMethods->xFileSize(real(file), size); }
int lock(sqlite3_file* file, int level) { return real(file)->pMethods->xLock(real(file), level); }
int unlock(sqlite3_file* file, int level) { return real(file)->pMethods->xUnlock(real(file), level); }
int checkReservedLock(sqlite3_file* file, int* out)
{
    return real(file)->pMethods->xCheckReservedLock(real(file), out);
}
int fileControl(sqlite3_file* file, int op, void* argument)
{
    return real(file)->pMethods->xFileControl(real(file), op, argument);
}
int sectorSize(sqlite3_file* file) { return real(file)->pMethods->xSectorSize(real(file)); }
int deviceCharacteristics(sqlite3_file* file) { return real(file)->pMethods->xDeviceCharacteristics(real(file)); }

// Version 1: no shared memory and no memory mapping.
const sqlite3_io_methods sMethods = {
    1,           close,      read,       write,        truncate, sync,   fileSize, lock,   unlock, checkReservedLock,
    fileControl, sectorSize, deviceCharacteristics, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

int open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    count();
    auto* counted = reinterpret_cast<File*>(file);
    counted->real = reinterpret_cast<sqlite3_file*>(counted + 1);
    counted->base.pMethods = nullptr;
    const int result = sReal->xOpen(sReal, name, counted->real, flags, outFlags);
    if (counted->real->pMethods)
        counted->base.pMethods = &sMethods;
    return result;
}

int remove(sqlite3_vfs*, const char* name, int syncDirectory)
{
    count();
    return sReal->xDelete(sReal, name, syncDirectory);
}

void install(long killAt)
{
    sKillAt = killAt;
    sReal = sqlite3_vfs_find(nullptr);
    sVfs = *sReal;
    sVfs.iVersion = 1;
    sVfs.szOsFile = int(sizeof(File)) + sReal->szOsFile;
    sVfs.zName = "counting";
    sVfs.xOpen = open;
    sVfs.xDelete = remove;
    sqlite3_vfs_register(&sVfs, 1);
}

} // namespace CountingFiles

struct Descriptor : DbDescriptor {
    const char* getDatabasePath() const override { return mPath.c_str(); }
    std::string mPath;
};

// Runs the request on a service of its own to the end and returns its status.
uint32_t runJob(const std::function<Plinth::PResult(SaveData&)>& queue, DatabaseThread* databaseThread)
{
    gNotifications.clear();
    const Vornak::CommandLine arguments;
    SaveData service(arguments, databaseThread);
    EXPECT_EQ(service.startThread(), Plinth::PE_OK);
    EXPECT_EQ(queue(service), Plinth::PE_OK);
    EXPECT_EQ(service.stopThread(nullptr), Plinth::PE_OK);
    service.update();
    return gNotifications.size() == 1 ? gNotifications[0].status : 99;
}

struct Round {
    Round() { SteamRemoteStorage()->setFolder(pathIn("remote").c_str()); }
    ~Round() { SteamRemoteStorage()->setFolder(nullptr); }

    LoadRequest load() const
    {
        LoadRequest request;
        request.mRemoteFileName = "savedata.sav";
        request.mLocalPath = localPath.c_str();
        request.mCurrentVersion = Vornak::dov::db::kCurrentSaveVersion;
        request.mUpgradeChain = &Vornak::dov::db::DovUpdate26;
        request.mTemplatePath = templatePath.c_str();
        request.mCallback = &recordNotification;
        return request;
    }
    SaveRequest save() const
    {
        SaveRequest request;
        request.mRemoteFileName = "savedata.sav";
        request.mLocalPath = localPath.c_str();
        request.mCallback = &recordNotification;
        request.mTemplatePath = templatePath.c_str();
        return request;
    }

    std::string hostLocalPath = pathIn("work/database.sqlite");
    std::string localPath = windowsPathOf(hostLocalPath);
    std::string templatePath = windowsPathOf(HARVO_TEMPLATE_DATABASE);
};

// The file as the next open sees it: a copy with its journals, opened so that SQLite settles it.
Answer answerOfSettledCopy(const std::string& path, const char* sql)
{
    const std::string copy = pathIn("settled.sqlite");
    removeDatabaseFile(copy.c_str());
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        std::error_code ignored;
        std::filesystem::copy_file(path + suffix, copy + suffix, ignored);
    }
    DbConnection connection;
    EXPECT_EQ(connection.open(copy.c_str()), Plinth::PE_OK);
    return answerOf(connection, sql);
}

} // namespace

// Started by the test below: one round of the game's use of its save (a load that upgrades the
// remote copy, an ordinary and a season write on the database thread, a save), dying at the given
// file call of the database library, or counting them all when there is no kill.
TEST(SaveDataKillChild, DISABLED_PlaysARoundUntilKilled)
{
    long killAt = -1;
    std::ifstream(pathIn("kill-at")) >> killAt;
    CountingFiles::install(killAt);
    const Round round;
    DatabaseThread databaseThread;
    ASSERT_EQ(databaseThread.start(pathIn("work").c_str()), Plinth::PE_OK);
    ASSERT_EQ(runJob([&](SaveData& service) { return service.queueLoad(round.load()); }, &databaseThread), 0u);

    Descriptor database;
    database.mPath = round.hostLocalPath;
    struct Answers {
        void onAnswer(const DbQueryResult* result) { EXPECT_EQ(result->mResult, Plinth::PE_OK); }
    } answers;
    const Vornak::Event::ConnectionHandle ordinary =
        databaseThread.submit(database, DbQuery(kOrdinaryWrite), &Answers::onAnswer, &answers);
    const Vornak::Event::ConnectionHandle season =
        databaseThread.submit(database, DbQuery(kSeasonWrite), &Answers::onAnswer, &answers);
    ASSERT_EQ(databaseThread.waitUntilIdle(), Plinth::PE_OK);
    ASSERT_EQ(databaseThread.dispatchFinished(), Plinth::PE_OK);

    ASSERT_EQ(runJob([&](SaveData& service) { return service.queueSave(round.save()); }, &databaseThread), 0u);
    EXPECT_EQ(databaseThread.stop(), Plinth::PE_OK);
    std::ofstream(pathIn("calls")) << CountingFiles::sCount;
}

TEST(SaveDataKill, AKillAtAnyFileCallOfARoundLeavesBothCopiesWholeAndTheNextLoadGivesTheRemoteCopy)
{
    std::filesystem::remove_all(sharedFolder());
    std::filesystem::create_directories(pathIn("work"));
    const std::string fixture = pathIn("fixture26.sqlite");
    Vornak::dov::db::Testing::makeSaveOfVersion(fixture, 26);
    const std::string fixtureBytes = fileBytes(fixture);
    const Round round;
    const std::string remoteFile = pathIn("remote/savedata.sav");
    const std::string childTest = "--gtest_also_run_disabled_tests --gtest_filter=SaveDataKillChild.DISABLED_PlaysARoundUntilKilled";
    DbConnection templateDatabase;
    ASSERT_EQ(templateDatabase.open(HARVO_TEMPLATE_DATABASE), Plinth::PE_OK);
    const Answer templateSchema = answerOf(templateDatabase, kSchema);

    // A round without a kill counts the calls.
    writeFileBytes(remoteFile, fixtureBytes);
    std::ofstream(pathIn("kill-at")) << -1;
    ASSERT_EQ(Plinth::Testing::runThisProgram(childTest), 0u);
    long calls = 0;
    std::ifstream(pathIn("calls")) >> calls;
    ASSERT_GT(calls, kKills);
    EXPECT_EQ(answerOfSettledCopy(remoteFile, "PRAGMA user_version"), (Answer{{"29"}}));
    EXPECT_EQ(answerOfSettledCopy(remoteFile, "SELECT count(*) FROM season_scheduled_games"),
              (Answer{{std::to_string(kGamesPerSeason)}}));

    for (int kill = 0; kill < kKills; ++kill) {
        // Spread evenly over the round.
        const long killAt = 1 + long(int64_t(calls) * (2 * kill + 1) / (2 * kKills));
        SCOPED_TRACE(killAt);
        writeFileBytes(remoteFile, fixtureBytes);
        std::filesystem::remove(pathIn("killed"));
        std::filesystem::remove(pathIn("calls"));
        std::ofstream(pathIn("kill-at")) << killAt;
        Plinth::Testing::runThisProgram(childTest);
        long killed = -1;
        std::ifstream(pathIn("killed")) >> killed;
        // The database thread's reads vary a little from round to round: a round that ends before
        // the kill point is a whole round, and the checks below hold for it too.
        long roundCalls = -1;
        std::ifstream(pathIn("calls")) >> roundCalls;
        ASSERT_TRUE(killed == killAt || (killed == -1 && roundCalls >= 0 && roundCalls < killAt))
            << "killed at " << killed << ", round of " << roundCalls << " calls";

        // The remote copy is the old one or a whole new one.
        if (fileBytes(remoteFile) != fixtureBytes) {
            EXPECT_EQ(checkDatabaseFile(remoteFile.c_str(), HARVO_TEMPLATE_DATABASE), Plinth::PE_OK);
            EXPECT_EQ(answerOfSettledCopy(remoteFile, "PRAGMA user_version"), (Answer{{"29"}}));
            EXPECT_EQ(answerOfSettledCopy(remoteFile, kTornWrites), (Answer{{"0"}}));
        }
        // The working copy, as the next open finds it, has the schema of its version and no torn writes.
        if (std::filesystem::exists(round.hostLocalPath)) {
            EXPECT_EQ(answerOfSettledCopy(round.hostLocalPath, "PRAGMA integrity_check"), (Answer{{"ok"}}));
            EXPECT_EQ(answerOfSettledCopy(round.hostLocalPath, "PRAGMA user_version"), (Answer{{"29"}}));
            EXPECT_EQ(answerOfSettledCopy(round.hostLocalPath, kSchema), templateSchema);
            EXPECT_EQ(answerOfSettledCopy(round.hostLocalPath, kTornWrites), (Answer{{"0"}}));
        }
        // The next load succeeds with the remote copy's content.
        const Answer remoteContent = answerOfSettledCopy(remoteFile, kContent);
        ASSERT_EQ(runJob([&](SaveData& service) { return service.queueLoad(round.load()); }, nullptr), 0u);
        DbConnection working;
        ASSERT_EQ(working.open(round.hostLocalPath.c_str()), Plinth::PE_OK);
        EXPECT_EQ(answerOf(working, kContent), remoteContent);
        EXPECT_EQ(answerOf(working, kSchema), templateSchema);
    }
    std::filesystem::remove_all(sharedFolder());
}
