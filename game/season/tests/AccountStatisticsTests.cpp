// The account's totals read back from account_stats, a row beyond the 28 IDs skipped and reported,
// and the profile list's lines with their shares.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/testsupport/CapturingSink.h"
#include "game/season/statistics/AccountStatistics.h"
#include "game/sql/DbConnection.h"

namespace Vornak::dov {
namespace {

// An in-memory table holding the rows given as "(ID, value), ...".
Game::DbQueryResult accountRows(Game::DbConnection& connection, const char* rows)
{
    // EXPECT is used here because ASSERT returns from the function without a value, which a helper
    // that returns a result cannot do.
    EXPECT_EQ(connection.open(":memory:"), Plinth::PE_OK);
    EXPECT_EQ(connection.exec("create table account_stats (ID INTEGER PRIMARY KEY, value INTEGER);"), Plinth::PE_OK);
    // An empty string leaves the table empty; an insert with nothing after "values" would be a
    // syntax error.
    if (*rows) {
        EXPECT_EQ(connection.exec((std::string("insert into account_stats (ID, value) values ") + rows + ";").c_str()),
                  Plinth::PE_OK);
    }
    Game::DbQueryResult result;
    EXPECT_EQ(connection.runQuery(Game::DbQuery(AccountStatistics::kLoadQuery), result), Plinth::PE_OK);
    return result;
}

// Looks a row up by its label, so the tests on values do not depend on the list's order. A missing
// label is reported as a failure of its own, and the test goes on.
std::string listedValue(const AccountStatistics& statistics, const char* label)
{
    for (const AccountStatisticRow& row : accountStatisticRows(statistics))
        if (std::string(row.mLabel) == label)
            return row.mValue;
    ADD_FAILURE() << "no row " << label;
    return {};
}

} // namespace

// IDs 0 and 27 are the two ends of the accepted range; 40 lies above it and -1 below.
TEST(AccountStatistics, ARowOutsideTheTwentyEightIdsIsSkippedAndReportedTheOthersKept)
{
    Game::DbConnection connection;
    AccountStatistics statistics;
    {
        const Game::DbQueryResult rows = accountRows(connection, "(0, 31), (11, 12), (27, 4), (40, 9), (-1, 8)");
        // Made after the table is filled and loaded, so the count below covers only the lines that
        // read itself writes.
        Plinth::Testing::CapturingSink sink;
        // The error is returned although the good rows were kept, so a caller cannot take it to
        // mean that nothing was read.
        EXPECT_EQ(statistics.read(rows), Plinth::PE_OUT_OF_RANGE);
        // One line for each of the two bad rows. The second is about 40, which leaves the first to
        // -1.
        ASSERT_EQ(sink.m_lines.size(), 2u);
        EXPECT_EQ(sink.m_lines[0].channel, Plinth::PChannel::Error);
        EXPECT_EQ(sink.m_lines[1].text, "account statistic 40 skipped: its ID is not one of the 28\n");
    }
    EXPECT_EQ(statistics.value(0), 31);
    EXPECT_EQ(statistics.value(11), 12);
    EXPECT_EQ(statistics.value(27), 4);
    // Asking for the skipped ID gives 0, not the 9 its row held.
    EXPECT_EQ(statistics.value(40), 0);

    // A new read starts from nothing.
    Game::DbConnection empty;
    // A second connection brings its own in-memory database, where account_stats can be created
    // again.
    EXPECT_EQ(statistics.read(accountRows(empty, "")), Plinth::PE_OK);
    EXPECT_EQ(statistics.value(0), 0);
    EXPECT_EQ(statistics.value(11), 0);
}

TEST(AccountStatistics, TheListShowsEachStatisticInItsOrderWithItsShares)
{
    Game::DbConnection connection;
    AccountStatistics statistics;
    // 3 season games, 2 won; 3 bases stolen, caught once; 5 swinging strikes of 20 swings against.
    ASSERT_EQ(statistics.read(accountRows(connection, "(0, 3), (1, 2), (2, 4), (4, 3), (27, 1), (19, 20), (24, 5), "
                                                      "(25, 1234)")),
              Plinth::PE_OK);
    const std::vector<AccountStatisticRow> rows = accountStatisticRows(statistics);
    const char* labels[] = {"Season Games Played", "Season Games Won", "Exhibition Games Played", "Hits",
                            "Home Runs Hit", "Runs Batted In", "Steal Attempts", "Bases Stolen", "Pitches Thrown",
                            "Bean Balls Thrown", "Double Plays Fielded", "Triple Plays Fielded", "Swings Taken",
                            "Diving Catches", "Balls Hit Foul", "Balls Pitched", "Strikes Pitched", "Whiff Rate"};
    // Stops the test on a wrong length, because the loop below indexes labels with the row count.
    ASSERT_EQ(rows.size(), std::size(labels));
    for (size_t row = 0; row < rows.size(); ++row)
        EXPECT_STREQ(rows[row].mLabel, labels[row]);
    // The shares follow from the rows above: 2 of 3 games is 66.7, shown as 67%; 3 steals and 1
    // caught make 4 attempts, so 75%; 5 of 20 swings is 25%. No row was given for pitches thrown,
    // which therefore shows 0.
    const struct {
        const char* label;
        const char* value;
    } expected[] = {
        {"Season Games Played", "3"}, {"Season Games Won", "2  (67%)"}, {"Exhibition Games Played", "4"},
        {"Hits", "1234"},             {"Steal Attempts", "4"},          {"Bases Stolen", "3  (75%)"},
        {"Pitches Thrown", "0"},      {"Whiff Rate", "25%"},
    };
    for (const auto& e : expected)
        EXPECT_EQ(listedValue(statistics, e.label), e.value) << e.label;

    // Nothing to share: no games, no attempts, no swings against.
    Game::DbConnection empty;
    // With every total at 0 each share would divide by zero. The counts then stand without a
    // percentage, and the whiff rate, which has no count of its own, becomes a dash.
    ASSERT_EQ(statistics.read(accountRows(empty, "(1, 0)")), Plinth::PE_OK);
    EXPECT_EQ(listedValue(statistics, "Season Games Won"), "0");
    EXPECT_EQ(listedValue(statistics, "Bases Stolen"), "0");
    EXPECT_EQ(listedValue(statistics, "Whiff Rate"), "-");
}

} // namespace Vornak::dov
