/*
 * Runs DbConnection against real SQLite files: opening, scripts of several statements, typed rows,
 * single values and the texts of failures. The OpenDatabase fixture gives each of its tests a new
 * file and one open connection, so temporary tables, transactions and kept statements carry over
 * from line to line within a test. A script passes through executeSql or exec statement by
 * statement, and its answer is that of the last one. Where error texts matter, a CapturingSink is
 * created after the setup statements and collects what is reported from then on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/testsupport/CapturingSink.h"
#include "game/sql/DbConnection.h"
#include "game/sql/DbStatement.h"
#include "game/sql/DbStatementCache.h"
#include "game/testsupport/DbTestSupport.h"

using Vornak::Game::DbColumnNames;
using Vornak::Game::DbConnection;
using Vornak::Game::DbRows;
using Vornak::Game::DbStatement;
using Vornak::Game::DbValue;
using Vornak::Game::Testing::answerOf;
using Vornak::Game::Testing::DatabaseFolder;
using Vornak::Game::Testing::Answer;

namespace {

// A database with one table of unique numbers.
struct OpenDatabase : ::testing::Test {
    void SetUp() override
    {
        ASSERT_EQ(connection.open(path.c_str()), Plinth::PE_OK);
        ASSERT_EQ(connection.exec("CREATE TABLE t (x INTEGER UNIQUE, label TEXT);"), Plinth::PE_OK);
    }

    // The path is built from the folder, so the folder comes first; in reverse order the
    // connection is destroyed before the folder that holds its file.
    DatabaseFolder folder;
    std::string path = folder / "test.sqlite";
    DbConnection connection;
};

// Keeps the order of reporting, so a comparison checks the sequence of the messages as well as
// their wording.
std::vector<std::string> textsOf(const Plinth::Testing::CapturingSink& sink)
{
    std::vector<std::string> texts;
    for (const auto& line : sink.m_lines)
        texts.push_back(line.text);
    return texts;
}

} // namespace

TEST_F(OpenDatabase, OpensWithForeignKeysOnAndSynchronousWritesOff)
{
    // Starts at a value neither setting can have, so a query that left it untouched would show.
    int32_t value = -1;
    // SQLite keeps both settings with the connection and not in the file, so they must be read
    // through the connection that open prepared.
    ASSERT_EQ(connection.querySingleInt("PRAGMA foreign_keys", value), Plinth::PE_OK);
    EXPECT_EQ(value, 1);
    ASSERT_EQ(connection.querySingleInt("PRAGMA synchronous", value), Plinth::PE_OK);
    EXPECT_EQ(value, 0);
}

TEST_F(OpenDatabase, ReopeningTheSamePathKeepsTheHandleAnotherPathReplacesIt)
{
    // A temporary table lives as long as its SQLite handle, so finding it after the second open
    // proves that the handle was kept.
    ASSERT_EQ(connection.exec("CREATE TEMP TABLE scratch (a);"), Plinth::PE_OK);
    ASSERT_EQ(connection.open(path.c_str()), Plinth::PE_OK);
    EXPECT_EQ(answerOf(connection, "SELECT count(*) FROM scratch"), (Answer{{"0"}}));

    const std::string other = folder / "other.sqlite";
    ASSERT_EQ(connection.open(other.c_str()), Plinth::PE_OK);
    EXPECT_STREQ(connection.getPath(), other.c_str());
    // No temporary table is left, so the other path got a new handle.
    EXPECT_EQ(answerOf(connection, "SELECT count(*) FROM sqlite_temp_master"), (Answer{{"0"}}));

    // SQLite creates a missing file but not a missing folder, so this open fails.
    const std::string missing = folder / "no-such-folder/file.sqlite";
    EXPECT_EQ(connection.open(missing.c_str()), Plinth::PE_UNKNOWN_ERROR);
    // The failed open does not fall back to the earlier file: the connection is closed, has no
    // path, and refuses further statements.
    EXPECT_FALSE(connection.isOpen());
    EXPECT_EQ(connection.getPath(), nullptr);
    EXPECT_EQ(connection.exec("SELECT 1"), Plinth::PE_UNKNOWN_ERROR);
}

TEST_F(OpenDatabase, StatementsShareTheValuesInOrder)
{
    struct Case {
        const char* sql;
        std::vector<uint32_t> values;
        Answer answer;
    };
    // Values are handed out from left to right, each statement taking as many as it has
    // parameters. In the case with 1, 10 and 100, the first statement has two parameters and takes
    // 1 and 10, which makes 1 + 1 + 10 = 12; the second takes 100, and only its row is returned.
    const Case cases[] = {
        // Blanks, comments and bare semicolons are no statement and take no value.
        {"  ; -- nothing\n ;  ", {}, {}},
        {" ;; /* c */ SELECT :1", {7}, {{"7"}}},
        // Each statement numbers its own parameters from 1.
        {"SELECT :1; SELECT :1 AS second", {1, 2}, {{"2"}}},
        // A name used twice in one statement is one parameter.
        {"SELECT :1 + :1 + :2; SELECT :1", {1, 10, 100}, {{"100"}}},
        // The last statement's (empty) answer replaces the earlier rows.
        {"SELECT 5; UPDATE t SET x = :1 WHERE x = 0", {3}, {}},
        {"INSERT INTO t VALUES (:1, 'a'); INSERT INTO t VALUES (:1, 'b'); SELECT x FROM t ORDER BY x", {1, 2},
         {{"1"}, {"2"}}},
    };
    // The cases share one table in this order: it is still empty when the UPDATE runs, and the
    // last case fills it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        Plinth::PSharray<DbValue> values;
        values.resize(uint32_t(c.values.size()));
        for (uint32_t i = 0; i < c.values.size(); ++i)
            values[i] = DbValue(c.values[i]);
        EXPECT_EQ(answerOf(connection, c.sql, values), c.answer);
    }
}

TEST_F(OpenDatabase, RowsArriveTypedWithTheirColumnNames)
{
    // 9007199254740993 is 2^53 + 1, the first positive integer a double cannot hold, so it comes
    // back whole only if it never passes through a double.
    ASSERT_EQ(connection.exec("CREATE TABLE typed (i INTEGER, r REAL, s TEXT, n, b BLOB);"
                              "INSERT INTO typed VALUES (9007199254740993, 2.5, '', NULL, NULL);"
                              "INSERT INTO typed VALUES (-1, 0.25, 'fifteen chars!!', NULL, NULL);"),
              Plinth::PE_OK);
    DbRows rows;
    DbColumnNames names;
    ASSERT_EQ(connection.executeSql("SELECT i, r, s AS text, n FROM typed ORDER BY rowid", {}, rows, names),
              Plinth::PE_OK);
    ASSERT_EQ(rows.getCount(), 2u);
    ASSERT_EQ(names.getCount(), 4u);
    EXPECT_TRUE(names[2] == "text");
    EXPECT_EQ(rows[0][0].getType(), DbValue::kInteger);
    EXPECT_EQ(rows[0][0].getInt64(), 9007199254740993LL);
    EXPECT_EQ(rows[0][1].getType(), DbValue::kReal);
    EXPECT_EQ(rows[0][1].getReal(), 2.5);
    EXPECT_EQ(rows[0][2].getType(), DbValue::kText);
    // An empty text is not null: its length of 1 is the terminator.
    EXPECT_EQ(rows[0][2].getTextLength(), 1);
    EXPECT_EQ(rows[0][3].getType(), DbValue::kNull);
    // Fifteen characters and the terminator fill the 16 bytes exactly, the longest text that needs
    // no heap block.
    EXPECT_TRUE(rows[1][2].holdsTextInPlace());
    EXPECT_EQ(rows[1][2].getTextLength(), 16);

    // No rows, no names: names are taken while rows are collected.
    ASSERT_EQ(connection.executeSql("SELECT i FROM typed WHERE i = 0", {}, rows, names), Plinth::PE_OK);
    EXPECT_EQ(rows.getCount(), 0u);
    EXPECT_EQ(names.getCount(), 0u);

    Plinth::Testing::CapturingSink sink;
    // Puts a blob in the second row. The descending order below meets that row first, so the
    // second statement fails on its first row.
    ASSERT_EQ(connection.exec("UPDATE typed SET b = x'00ff' WHERE i = -1"), Plinth::PE_OK);
    EXPECT_EQ(connection.executeSql("SELECT i FROM typed; SELECT b FROM typed ORDER BY rowid DESC", {}, rows, names),
              Plinth::PE_UNKNOWN_ERROR);
    // The outputs keep the last statement that succeeded.
    EXPECT_EQ(rows.getCount(), 2u);
    EXPECT_TRUE(names[0] == "i");
    // A refused blob shows only in the result code; nothing is reported.
    EXPECT_TRUE(sink.m_lines.empty());
}

TEST_F(OpenDatabase, FailuresAreReportedWithTheirTexts)
{
    ASSERT_EQ(connection.exec("INSERT INTO t VALUES (1, 'one');"), Plinth::PE_OK);
    Plinth::Testing::CapturingSink sink;
    // One failure makes two reports: SQLite's own message first, then the general text for the
    // code when the statement is finalized.
    EXPECT_EQ(connection.exec("INSERT INTO t VALUES (1, 'again');"), Plinth::PE_UNKNOWN_ERROR);
    EXPECT_EQ(textsOf(sink), (std::vector<std::string>{"sqlite: UNIQUE constraint failed: t.x\n",
                                                       "sqlite3_finalize error, ret = constraint failed\n"}));
    for (const auto& line : sink.m_lines)
        EXPECT_EQ(line.channel, Plinth::PChannel::Error);

    sink.m_lines.clear();
    // SELECT 1 compiles and runs first. The report quotes the script from the statement that
    // failed, and there is no finalize line because nothing was compiled.
    EXPECT_EQ(connection.exec("SELECT 1; SELEKT 2;"), Plinth::PE_UNKNOWN_ERROR);
    EXPECT_EQ(textsOf(sink), (std::vector<std::string>{"Error compiling SQL:\n SELEKT 2;\n"}));
}

TEST(DbStatement, FinalizeTextsFollowThePrimaryCode)
{
    struct Case {
        int32_t code;
        const char* text;
    };
    // An extended code keeps its primary code in the low byte: 2067 is 8 * 256 + 19, so it gets
    // the text of 19. Codes without a text of their own answer "unknown error".
    const Case cases[] = {
        {5, "database is locked"},
        {19, "constraint failed"},
        {2067, "constraint failed"},
        {26, "file is encrypted or is not a database"},
        {1, "SQL logic error or missing database"},
        {2, "unknown error"},
        {27, "unknown error"},
        {100, "unknown error"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(DbStatement::getPrimaryCodeText(c.code), c.text) << c.code;
}

TEST_F(OpenDatabase, AFailingScriptRollsItsTransactionBackAtOnce)
{
    Plinth::Testing::CapturingSink sink;
    // The second INSERT repeats the unique 1, so the script stops before its COMMIT and the
    // transaction is still open at that point.
    EXPECT_EQ(connection.exec(" BEGIN TRANSACTION; INSERT INTO t VALUES (1, 'a'); INSERT INTO t VALUES (1, 'b');"
                              " COMMIT TRANSACTION;"),
              Plinth::PE_UNKNOWN_ERROR);
    EXPECT_FALSE(connection.isInTransaction());
    EXPECT_EQ(sink.m_lines.back().text, "sqlite: rolled back the open transaction\n");

    // The next job on the same connection is committed on its own, and the failed one left nothing.
    ASSERT_EQ(connection.exec("INSERT INTO t VALUES (2, 'after');"), Plinth::PE_OK);
    // Closing would discard work left uncommitted, so reading after a reopen shows what really
    // reached the file. If the failed transaction had stayed open, row 2 would have joined it and
    // vanished here.
    ASSERT_EQ(connection.close(), Plinth::PE_OK);
    ASSERT_EQ(connection.open(path.c_str()), Plinth::PE_OK);
    EXPECT_EQ(answerOf(connection, "SELECT x, label FROM t"), (Answer{{"2", "after"}}));
}

TEST_F(OpenDatabase, SingleValueQueriesWantOneRowOfOneColumn)
{
    ASSERT_EQ(connection.exec("INSERT INTO t VALUES (1, 'one'); INSERT INTO t VALUES (-1, 'minus');"), Plinth::PE_OK);
    DbValue cell;
    // The three refusals are no row, two rows, and one row of two columns.
    EXPECT_EQ(connection.querySingleValue("SELECT x FROM t WHERE x = 5", &cell), Plinth::PE_UNKNOWN_ERROR);
    EXPECT_EQ(connection.querySingleValue("SELECT x FROM t", &cell), Plinth::PE_UNKNOWN_ERROR);
    EXPECT_EQ(connection.querySingleValue("SELECT x, label FROM t WHERE x = 1", &cell), Plinth::PE_UNKNOWN_ERROR);
    // With no cell to fill, the same query that was refused for its two rows succeeds.
    EXPECT_EQ(connection.querySingleValue("SELECT x FROM t", nullptr), Plinth::PE_OK);

    int32_t value = 0;
    ASSERT_EQ(connection.querySingleInt("SELECT x FROM t WHERE label = 'minus'", value), Plinth::PE_OK);
    // The sign survives the way through the 64-bit cell into the 32-bit output.
    EXPECT_EQ(value, -1);
    Plinth::PString text;
    ASSERT_EQ(connection.querySingleText("SELECT label FROM t WHERE x = 1", text), Plinth::PE_OK);
    EXPECT_TRUE(text == "one");

    // The version is written and read back through the connection; a new value of 29 cannot be
    // mistaken for SQLite's default of 0.
    ASSERT_EQ(connection.setUserVersion(29), Plinth::PE_OK);
    ASSERT_EQ(connection.getUserVersion(value), Plinth::PE_OK);
    EXPECT_EQ(value, 29);
}

TEST_F(OpenDatabase, DoubleQuotedTextStaysALiteral)
{
    // SQLite takes a double-quoted word that names no column as a text literal, and the script
    // depends on that. The inner SELECT finds no row in the empty table, so ID is null and SQLite
    // picks the key itself.
    ASSERT_EQ(connection.exec("CREATE TABLE options (ID INTEGER PRIMARY KEY, name TEXT, value TEXT);"
                              "insert or replace into options (ID, name, value) values "
                              "((select ID from options where Name = \"MusicVolume\"), \"MusicVolume\", 56);"),
              Plinth::PE_OK);
    EXPECT_EQ(answerOf(connection, "SELECT name, value FROM options"), (Answer{{"MusicVolume", "56"}}));
}

// A text run again comes from its compiled form: it answers as compiled afresh would, through a
// schema change, a failure (reported as the first run's, and not kept) and more texts than the
// connection keeps.
TEST_F(OpenDatabase, ATextRunAgainAnswersAsItsFirstRunDid)
{
    const char* count = "SELECT count(*) FROM t";
    const char* insert = "INSERT INTO t VALUES (1, 'one')";
    EXPECT_EQ(answerOf(connection, count), (Answer{{"0"}}));
    ASSERT_EQ(connection.exec(insert), Plinth::PE_OK);
    // The same text must count again and not repeat its earlier answer: 0 before the INSERT, 1
    // after it.
    EXPECT_EQ(answerOf(connection, count), (Answer{{"1"}}));

    Plinth::Testing::CapturingSink sink;
    // Both runs break the same UNIQUE rule, and the second must report the same two lines as the
    // first.
    EXPECT_EQ(connection.exec(insert), Plinth::PE_UNKNOWN_ERROR);
    EXPECT_EQ(connection.exec(insert), Plinth::PE_UNKNOWN_ERROR);
    EXPECT_EQ(textsOf(sink), (std::vector<std::string>{"sqlite: UNIQUE constraint failed: t.x\n",
                                                       "sqlite3_finalize error, ret = constraint failed\n",
                                                       "sqlite: UNIQUE constraint failed: t.x\n",
                                                       "sqlite3_finalize error, ret = constraint failed\n"}));

    const char* everything = "SELECT * FROM t";
    EXPECT_EQ(answerOf(connection, everything), (Answer{{"1", "one"}}));
    // The new table has three columns where the old one had two, so a form of SELECT * compiled
    // before the change would no longer fit.
    ASSERT_EQ(connection.exec("DROP TABLE t; CREATE TABLE t (x INTEGER, y INTEGER, z TEXT);"
                              "INSERT INTO t VALUES (2, 3, 'four');"),
              Plinth::PE_OK);
    EXPECT_EQ(answerOf(connection, everything), (Answer{{"2", "3", "four"}}));

    // Twice as many different texts as the connection keeps, so earlier ones must make room; the
    // query after the loop has to answer correctly all the same.
    for (int32_t i = 0; i < int32_t(2 * Vornak::Game::DbStatementCache::kCapacity); ++i)
        EXPECT_EQ(answerOf(connection, ("SELECT " + std::to_string(i)).c_str()), (Answer{{std::to_string(i)}}));
    EXPECT_EQ(answerOf(connection, everything), (Answer{{"2", "3", "four"}}));
}
