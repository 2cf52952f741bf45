/*
 * Checks the cell type that holds one database value and the query that carries a list of such
 * cells. The cell tests follow a value from its constructor argument, which picks the kind,
 * through text storage, copies and moves, to what a read of the wrong kind returns and reports.
 * The query tests build on this: a query keeps its arguments as cells, so a copied query must end
 * up with its own texts. Each test builds its own objects and shares no state with the others.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/testsupport/CapturingSink.h"
#include "game/sql/DbQuery.h"
#include "game/sql/DbValue.h"

using Vornak::Game::DbQuery;
using Vornak::Game::DbValue;

TEST(DbValue, ThirtyTwoBitValuesAreZeroExtended)
{
    // Sign extension would read the same 32 bits back as -1. A negative value goes in through
    // fromInt64, which keeps the sign.
    const DbValue allBits(0xFFFFFFFFu);
    EXPECT_EQ(allBits.getType(), DbValue::kInteger);
    EXPECT_EQ(allBits.getInt64(), 4294967295LL);
    EXPECT_EQ(DbValue::fromInt64(-5).getInt64(), -5);
    EXPECT_EQ(DbValue(2.5).getType(), DbValue::kReal);
    EXPECT_EQ(DbValue().getType(), DbValue::kNull);
    // The cast selects the const char* constructor. A null pointer makes a null cell, while ""
    // makes a text cell of length 1.
    EXPECT_EQ(DbValue(static_cast<const char*>(nullptr)).getType(), DbValue::kNull);
}

TEST(DbValue, TextUpToSixteenBytesStaysInPlace)
{
    struct Case {
        std::string text;
        // Counts the terminator: 15 characters need 16 bytes and still fit in the cell, 16
        // characters need 17 and do not.
        int32_t length;
        bool inPlace;
    };
    const Case cases[] = {
        {"", 1, true},
        {"fifteen chars!!", 16, true},
        {"sixteen chars!!!", 17, false},
        {std::string(200, 'x'), 201, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const DbValue cell(c.text.c_str());
        EXPECT_EQ(cell.getType(), DbValue::kText);
        EXPECT_EQ(cell.getTextLength(), c.length);
        EXPECT_EQ(cell.holdsTextInPlace(), c.inPlace);
        EXPECT_EQ(cell.getText(), c.text);
        // Tests the address itself: in-place text must start between the cell's first byte and its
        // end, so holdsTextInPlace() is checked against the real location.
        const bool textInsideCell = cell.getText() >= reinterpret_cast<const char*>(&cell) &&
                                    cell.getText() < reinterpret_cast<const char*>(&cell + 1);
        EXPECT_EQ(textInsideCell, c.inPlace);
    }
}

TEST(DbValue, CopiesOwnTheirText)
{
    // Allocated with new so that the source can be destroyed before its copies are read. The text
    // takes 32 bytes, too many for in-place storage.
    auto* original = new DbValue("a name long enough for the heap");
    DbValue copy(*original);
    DbValue assigned("short");
    assigned = *original;
    EXPECT_NE(copy.getText(), original->getText());
    delete original;
    EXPECT_STREQ(copy.getText(), "a name long enough for the heap");
    EXPECT_STREQ(assigned.getText(), "a name long enough for the heap");
    assigned = DbValue(7u);
    EXPECT_EQ(assigned.getInt64(), 7);
}

TEST(DbValue, AMoveTakesTheTextAndLeavesANullCell)
{
    DbValue source("a name long enough for the heap");
    // Only text outside the cell can keep its address across a move, so the text must be longer
    // than the in-place limit.
    const char* text = source.getText();
    DbValue moved(std::move(source));
    EXPECT_EQ(moved.getText(), text);
    EXPECT_TRUE(source.isNull());
    DbValue assigned("short");
    assigned = std::move(moved);
    EXPECT_EQ(assigned.getText(), text);
    EXPECT_TRUE(moved.isNull());
}

TEST(DbValue, ReadingAnotherKindAnswersTheEmptyValueAndReportsIt)
{
    Plinth::Testing::CapturingSink sink;
    const DbValue integer(0x41414141u);
    const DbValue text("0123456789abcdef0123");
    const DbValue real(1.5);
    // Four mismatched reads follow, each adding one line to the sink, in this order: integer as
    // text, text as integer, text as real, real as integer.
    EXPECT_STREQ(integer.getText(), "");
    EXPECT_EQ(text.getInt64(), 0);
    EXPECT_EQ(text.getReal(), 0.0);
    EXPECT_EQ(real.getInt64(), 0);
    ASSERT_EQ(sink.m_lines.size(), 4u);
    EXPECT_EQ(sink.m_lines[0].channel, Plinth::PChannel::Error);
    EXPECT_EQ(sink.m_lines[0].text, "DbValue of type 1 read as text\n");
    EXPECT_EQ(sink.m_lines[1].text, "DbValue of type 3 read as integer\n");

    // A null cell is empty in every kind and no mistake to read.
    const DbValue null;
    EXPECT_EQ(null.getInt64(), 0);
    EXPECT_STREQ(null.getText(), "");
    EXPECT_EQ(sink.m_lines.size(), 4u);
}

TEST(DbQuery, AddValueGrowsByOneAndCopiesDeeply)
{
    DbQuery query("SELECT :1, :2");
    EXPECT_STREQ(query.getSql(), "SELECT :1, :2");
    ASSERT_EQ(query.addValue(3u), Plinth::PE_OK);
    ASSERT_EQ(query.addValue("a value that lives on the heap"), Plinth::PE_OK);
    const DbQuery copy(query);
    // Overwrites the original after the copy was made; a copy sharing the cells would now hold the
    // integer 1.
    query.getValues()[1] = DbValue(1u);
    ASSERT_EQ(copy.getValues().getCount(), 2u);
    EXPECT_EQ(copy.getValues()[0].getInt64(), 3);
    EXPECT_STREQ(copy.getValues()[1].getText(), "a value that lives on the heap");
    EXPECT_NE(copy.getSql(), query.getSql());
    EXPECT_EQ(DbQuery().getSql(), nullptr);
}

// A value is taken by its type: signed integers keep their sign, 32-bit unsigned ones are
// zero-extended; the constructor's list takes each value the same way, in order.
TEST(DbQuery, ValuesAreTakenByTheirType)
{
    // A typed pointer variable, so that both addValue and the constructor see a const char* and
    // store a null cell.
    const char* const noText = nullptr;
    DbQuery added("SELECT :1, :2, :3, :4, :5, :6, :7");
    for (const Plinth::PResult result :
         {added.addValue(int32_t(-1)), added.addValue(0xFFFFFFFFu), added.addValue(int64_t(1) << 40),
          added.addValue(true), added.addValue(2.5), added.addValue("name"), added.addValue(noText)})
        ASSERT_EQ(result, Plinth::PE_OK);
    const DbQuery listed("SELECT :1, :2, :3, :4, :5, :6, :7", int32_t(-1), 0xFFFFFFFFu, int64_t(1) << 40, true, 2.5,
                         "name", noText);
    const DbQuery* const queries[] = {&added, &listed};
    for (const DbQuery* query : queries) {
        const Plinth::PSharray<DbValue>& values = query->getValues();
        ASSERT_EQ(values.getCount(), 7u);
        EXPECT_EQ(values[0].getInt64(), -1);
        EXPECT_EQ(values[1].getInt64(), 4294967295);
        EXPECT_EQ(values[2].getInt64(), int64_t(1) << 40);
        EXPECT_EQ(values[3].getInt64(), 1);
        EXPECT_EQ(values[4].getType(), DbValue::kReal);
        EXPECT_EQ(values[4].getReal(), 2.5);
        EXPECT_STREQ(values[5].getText(), "name");
        EXPECT_TRUE(values[6].isNull());
    }
}
