// The season statistics' column tables and their four cell factories: the arrays each getter
// hands out, the kinds of the telling columns, and what every kind shows of a view's value.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <CEGUI/widgets/ListboxItem.h>

#include "game/menus/lists/ListCells.h"
#include "game/screens/shared/StatColumns.h"
#include "game/sql/DbValue.h"

namespace Vornak::dov {
namespace {

using Game::DbValue;

// Exact, case-sensitive search that returns the first match, or null if there is none, so callers
// check the result before using it. The pointer leads into the array's own storage and must not be
// kept across a resize.
const StatColumn* findColumn(const Plinth::PArray<StatColumn>& columns, const char* abbreviation)
{
    for (uint32_t i = 0; i < columns.getCount(); ++i)
        if (std::string(columns[i].mAbbreviation) == abbreviation)
            return &columns[i];
    return nullptr;
}

TEST(StatColumns, EachGetterHandsOutOneArrayBorrowingItsWholeTable)
{
    // The count together with the first and last names pins down the whole extent of each table,
    // so a row added at either end or in the middle has to be reflected here.
    const struct {
        Plinth::PArray<StatColumn>& (*get)();
        uint32_t count;
        const char* first;
        const char* last;
    } tables[] = {{battingStatColumns, 27, "gamesBatting", "baseOnBallsPct"},
                  {pitchingStatColumns, 26, "wins", "pitchesPerInningPitched"}};
    for (const auto& t : tables) {
        Plinth::PArray<StatColumn>& columns = t.get();
        // Both calls must return the same array object. That is why shrinking it through one
        // reference affects every other caller until the getter runs again.
        EXPECT_EQ(&t.get(), &columns);
        EXPECT_EQ(columns.getCount(), t.count);
        EXPECT_TRUE(columns.isBorrowed());
        EXPECT_STREQ(columns[0].mColumnName, t.first);
        EXPECT_STREQ(columns[t.count - 1].mColumnName, t.last);
        // A caller that shrinks the array gets the whole table back on the next call.
        const StatColumn* table = columns.getElements();
        // Resizing makes the array stop borrowing and hold its own elements. The table's address
        // was noted beforehand, so the checks below can tell the real table from a copy with equal
        // contents.
        ASSERT_EQ(columns.resize(2), Plinth::PE_OK);
        EXPECT_FALSE(columns.isBorrowed());
        EXPECT_EQ(t.get().getCount(), t.count);
        EXPECT_EQ(t.get().getElements(), table);
        EXPECT_TRUE(t.get().isBorrowed());
    }
}

TEST(StatColumns, TheTelltaleColumnsHaveTheirKindAndTexts)
{
    // A column's kind is simply the factory it points to, so comparing function pointers is
    // enough. IP is the case to watch: its database column counts outs, and the innings factory
    // turns them into innings.
    const struct {
        Plinth::PArray<StatColumn>& (*get)();
        const char* abbreviation;
        const char* column;
        StatCellFactory factory;
        const char* title;
    } rows[] = {
        {battingStatColumns, "G", "gamesBatting", makeCountCell, "Games batting"},
        {battingStatColumns, "AVG", "battingAverage", makeAverageCell, "Batting Average"},
        {battingStatColumns, "AB/HR", "atBatsPerHomeRun", makeRatioCell, "At Bats per Home Run"},
        {battingStatColumns, "BB%", "baseOnBallsPct", makeAverageCell, "Base on Balls Percentage"},
        {pitchingStatColumns, "L", "losses", makeCountCell, "Losses"},
        {pitchingStatColumns, "ERA", "ERA", makeRatioCell, "Earned Run Average"},
        {pitchingStatColumns, "IP", "outsPitched", makeInningsCell, "Innings Pitched"},
        {pitchingStatColumns, "WPCT", "winPct", makeAverageCell, "Winning Percentage"},
    };
    for (const auto& r : rows) {
        const StatColumn* column = findColumn(r.get(), r.abbreviation);
        ASSERT_NE(column, nullptr) << r.abbreviation;
        EXPECT_STREQ(column->mColumnName, r.column);
        EXPECT_EQ(column->mMakeCell, r.factory) << r.abbreviation;
        EXPECT_STREQ(column->mTitle, r.title);
        EXPECT_NE(std::string(column->mDescription), "");
    }
    // The same database column in both tables keeps a description of its own.
    EXPECT_STRNE(findColumn(battingStatColumns(), "H")->mDescription,
                 findColumn(pitchingStatColumns(), "H")->mDescription);
}

TEST(StatColumns, EveryKindShowsItsValueAndANullAsAnEmptyCell)
{
    // Averages have three decimals and lose the leading zero below one. Rounding comes first:
    // 0.9996 becomes "1.000", not ".1000" or ".999". Innings are outs divided by three with the
    // remainder after the point, so 10 outs read "3.1" and 27 read "9.0". Integers are accepted
    // where a fraction is expected.
    const struct {
        StatCellFactory factory;
        DbValue value;
        const char* text;
    } cases[] = {
        {makeCountCell, DbValue::fromInt64(12), "12"},
        {makeAverageCell, DbValue(1.0), "1.000"},
        {makeAverageCell, DbValue::fromInt64(1), "1.000"},
        {makeAverageCell, DbValue(0.3336), ".334"},
        {makeAverageCell, DbValue(0.9996), "1.000"},
        {makeAverageCell, DbValue(0.05), ".050"},
        {makeRatioCell, DbValue(3.456), "3.46"},
        {makeRatioCell, DbValue::fromInt64(4), "4.00"},
        {makeInningsCell, DbValue::fromInt64(10), "3.1"},
        {makeInningsCell, DbValue::fromInt64(27), "9.0"},
        {makeCountCell, DbValue(), ""},
        {makeAverageCell, DbValue(), ""},
        {makeRatioCell, DbValue(), ""},
        {makeInningsCell, DbValue(), ""},
    };
    for (const auto& c : cases) {
        // The factories return a raw pointer that the caller owns, so it goes straight into a
        // unique_ptr. A null value still yields a cell, one with empty text.
        const std::unique_ptr<CEGUI::ListboxItem> cell(c.factory(c.value));
        ASSERT_NE(cell, nullptr) << c.text;
        EXPECT_EQ(std::string(cell->getText().c_str()), c.text);
    }
    // An empty cell sorts as no value: before every value, ascending.
    const std::unique_ptr<CEGUI::ListboxItem> none(makeRatioCell(DbValue()));
    // Compared with zero because both could pass for the same number. Checking both directions
    // shows a strict order: treating them as equal would fail the first check.
    const std::unique_ptr<CEGUI::ListboxItem> zero(makeRatioCell(DbValue(0.0)));
    EXPECT_TRUE(*none < *zero);
    EXPECT_FALSE(*zero < *none);
}

} // namespace
} // namespace Vornak::dov
