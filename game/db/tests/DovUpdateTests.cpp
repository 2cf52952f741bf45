/*
 * Runs the save upgrade on SQLite files and checks the outcome by querying them. Each test creates
 * its files in a folder object of its own, upgrades them with the default chain and version, and
 * opens a new connection for every query, so the checks see what the file holds rather than the
 * state of an earlier connection. Successful upgrades are compared with the template database or
 * with expected rows. Refused and failing ones are compared with a state recorded just before the
 * call.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/testsupport/CapturingSink.h"
#include "game/db/SaveDatabaseUpgrade.h"
#include "game/sql/DbConnection.h"
#include "game/testsupport/DbTestSupport.h"
#include "game/testsupport/SaveFixtures.h"

using Vornak::dov::db::upgradeSaveDatabase;
using Vornak::dov::db::Testing::makeSaveOfVersion;
using Vornak::Game::DbConnection;
using Vornak::Game::Testing::answerOf;
using Vornak::Game::Testing::DatabaseFolder;
using Vornak::Game::Testing::Answer;

namespace {

// The sort makes the order in which objects were created irrelevant, but the sql column means that
// the declarations must match to the letter.
constexpr const char* kSchema = "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name";

Answer answerOfFile(const std::string& path, const char* sql)
{
    DbConnection connection;
    // EXPECT is used because a GoogleTest ASSERT cannot stand in a function that returns a value;
    // after a failed open the query is still tried.
    EXPECT_EQ(connection.open(path.c_str()), Plinth::PE_OK);
    return answerOf(connection, sql);
}

} // namespace

TEST(SaveDatabaseUpgrade, OlderSavesEndWithTheTemplatesSchemaAtVersion29)
{
    DatabaseFolder folder;
    const Answer templateSchema = answerOfFile(HARVO_TEMPLATE_DATABASE, kSchema);
    // Version 29 is already current and is included to show that such a file is accepted and still
    // matches the template.
    for (const int version : {26, 27, 28, 29}) {
        SCOPED_TRACE(version);
        const std::string path = folder / ("save" + std::to_string(version) + ".sqlite");
        makeSaveOfVersion(path, version);
        // Proves that the older file really differs beforehand; otherwise the equal schemas after
        // the upgrade would show nothing.
        if (version < 29) {
            ASSERT_NE(answerOfFile(path, kSchema), templateSchema);
        }
        Plinth::Testing::CapturingSink sink;
        ASSERT_EQ(upgradeSaveDatabase(path.c_str()), Plinth::PE_OK);
        // A successful upgrade reports nothing.
        EXPECT_TRUE(sink.m_lines.empty());
        EXPECT_EQ(answerOfFile(path, "PRAGMA user_version"), (Answer{{"29"}}));
        EXPECT_EQ(answerOfFile(path, kSchema), templateSchema);
        EXPECT_EQ(answerOfFile(path, "PRAGMA integrity_check"), (Answer{{"ok"}}));
        EXPECT_EQ(answerOfFile(path, "PRAGMA foreign_key_check"), Answer{});
        // The working copy lies beside the save under this suffix and must not remain after
        // success either.
        EXPECT_FALSE(std::filesystem::exists(path + ".upgrade"));
    }
}

TEST(SaveDatabaseUpgrade, CarriesASeasonAndItsConfigurationsForward)
{
    DatabaseFolder folder;
    struct Case {
        int version;
        Answer egos;
    };
    // A version 26 season has one ego (35) for all four disciplines.
    const Case cases[] = {{26, {{"35", "35", "35", "35"}}}, {27, {{"30", "40", "50", "60"}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const std::string path = folder / ("save" + std::to_string(c.version) + ".sqlite");
        makeSaveOfVersion(path, c.version);
        ASSERT_EQ(upgradeSaveDatabase(path.c_str()), Plinth::PE_OK);
        // The four different values of the version 27 case would reveal swapped columns, which the
        // four equal ones of version 26 could not.
        EXPECT_EQ(answerOfFile(path, "SELECT battingEgo, baserunningEgo, pitchingEgo, fieldingEgo FROM seasons"), c.egos);
        // The season's own configuration, then every other team's non-built-in 'default' one.
        EXPECT_EQ(answerOfFile(path, "SELECT seasonID, teamConfigurationID FROM season_team_configuration_joins ORDER BY ID"),
                  (Answer{{"1", "13"}, {"1", "14"}, {"1", "15"}}));
        EXPECT_EQ(answerOfFile(path, "SELECT ID, secondaryPositionID FROM baseball_players WHERE ID IN (126, 176, 211, 216) "
                                     "ORDER BY ID"),
                  (Answer{{"126", "9"}, {"176", "9"}, {"211", "8"}, {"216", "8"}}));
        // Pins the total after the upgrade, so that lost or doubled rows show up whichever version
        // the save started from.
        EXPECT_EQ(answerOfFile(path, "SELECT count(*) FROM character_attributes"), (Answer{{"228"}}));
    }
}

TEST(SaveDatabaseUpgrade, RefusesVersionsWithoutAStepAndNewerOnes)
{
    DatabaseFolder folder;
    struct Case {
        int version;
        Plinth::PResult result;
        std::vector<std::string> log;
    };
    // The default chain starts at step 26, so 25 finds no step and fails without a log line.
    // Version 30 is newer than the current 29 and is refused with one.
    const Case cases[] = {
        {25, Plinth::PE_NOT_FOUND, {}},
        {30, Plinth::PE_UNSUPPORTED, {"Unknown save data version.\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const std::string path = folder / ("save" + std::to_string(c.version) + ".sqlite");
        // The file is a complete version 29 save in which only the version number is then changed,
        // so the refusal can depend on nothing but that number.
        makeSaveOfVersion(path, 29);
        {
            DbConnection connection;
            ASSERT_EQ(connection.open(path.c_str()), Plinth::PE_OK);
            ASSERT_EQ(connection.setUserVersion(c.version), Plinth::PE_OK);
        }
        const Answer schema = answerOfFile(path, kSchema);
        Plinth::Testing::CapturingSink sink;
        EXPECT_EQ(upgradeSaveDatabase(path.c_str()), c.result);
        std::vector<std::string> log;
        for (const auto& line : sink.m_lines)
            log.push_back(line.text);
        EXPECT_EQ(log, c.log);
        EXPECT_EQ(answerOfFile(path, "PRAGMA user_version"), (Answer{{std::to_string(c.version)}}));
        EXPECT_EQ(answerOfFile(path, kSchema), schema);
    }
    // Here the folder is missing as well as the file.
    EXPECT_EQ(upgradeSaveDatabase((folder / "missing/save.sqlite").c_str()), Plinth::PE_UNKNOWN_ERROR);

    // A file that is no database is refused as it is.
    const std::string garbage = folder / "garbage.sqlite";
    // A run of 3000 equal bytes cannot contain the header that SQLite expects at the start of a
    // database.
    const std::string bytes(3000, '\x5a');
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the upgrade opens it.
    std::ofstream(garbage, std::ios::binary) << bytes;
    {
        Plinth::Testing::CapturingSink quiet;
        EXPECT_EQ(upgradeSaveDatabase(garbage.c_str()), Plinth::PE_UNKNOWN_ERROR);
    }
    std::ifstream reread(garbage, std::ios::binary);
    // Compares the whole content, so a changed, added or missing byte fails the test.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(reread), {}), bytes);
}

TEST(SaveDatabaseUpgrade, AFailingStepLeavesTheFileAsItWas)
{
    struct Case {
        int version;
        const char* damage;
    };
    // Both kinds of damage must themselves run without error, so that the failure comes from the
    // upgrade. In the second, the index entries were written in ascending order before its stored
    // text was changed to DESC; a connection opened later reads the new text and finds the entries
    // in the wrong order.
    const Case cases[] = {
        // A leftover of the table that step 27 creates makes its statement fail midway.
        {27, "CREATE TABLE season_team_configuration_joins (ID INTEGER PRIMARY KEY);"},
        // An index whose declared order no longer matches its entries fails step 26's integrity check.
        {26, "CREATE TABLE scratch (a); CREATE INDEX scratch_a ON scratch (a); INSERT INTO scratch VALUES (1), (2);"
             "PRAGMA writable_schema = ON;"
             "UPDATE sqlite_master SET sql = 'CREATE INDEX scratch_a ON scratch (a DESC)' WHERE name = 'scratch_a';"},
    };
    DatabaseFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const std::string path = folder / ("save" + std::to_string(c.version) + ".sqlite");
        makeSaveOfVersion(path, c.version);
        {
            DbConnection connection;
            ASSERT_EQ(connection.open(path.c_str()), Plinth::PE_OK);
            ASSERT_EQ(connection.exec(c.damage), Plinth::PE_OK);
        }
        // Recorded after the damage, so the file is expected to keep the damage too, not to return
        // to the state that makeSaveOfVersion left.
        const Answer schema = answerOfFile(path, kSchema);
        const Answer seasons = answerOfFile(path, "SELECT * FROM seasons");
        Plinth::Testing::CapturingSink quiet;
        EXPECT_EQ(upgradeSaveDatabase(path.c_str()), Plinth::PE_UNKNOWN_ERROR);
        EXPECT_EQ(answerOfFile(path, "PRAGMA user_version"), (Answer{{std::to_string(c.version)}}));
        EXPECT_EQ(answerOfFile(path, kSchema), schema);
        // The rows are compared as well, since changed season data would not show in the schema or
        // the version.
        EXPECT_EQ(answerOfFile(path, "SELECT * FROM seasons"), seasons);
        // The copy the steps ran on is gone.
        EXPECT_FALSE(std::filesystem::exists(path + ".upgrade"));
    }
}
