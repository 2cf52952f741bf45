/*
 * Checks two text helpers of the statistics screens: the phrase that sums up a batter's line, and
 * the short names of the ratings. The batting cases are rows of a table: record() turns a row's
 * plain counts into a statistics object, describeHits appends its phrase to a builder, and the
 * whole string is compared. The rating tests keep a capturing sink alive during the calls, since a
 * refused index and a nameless one both return an empty string and differ in what is reported.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/testsupport/CapturingSink.h"
#include "game/screens/shared/StatsText.h"

namespace Vornak::dov {
namespace {

// Counts start at zero, so a case names just those it needs. Designated initialisers must follow
// the order of declaration, so moving a field here can stop the cases below from compiling.
struct BattingLine {
    uint32_t atBats = 0;
    uint32_t runs = 0;
    uint32_t hits = 0;
    uint32_t doubles = 0;
    uint32_t triples = 0;
    uint32_t homeRuns = 0;
    uint32_t runsBattedIn = 0;
    uint32_t stolenBases = 0;
    uint32_t walks = 0;
    uint32_t strikeouts = 0;
    uint32_t hitByPitch = 0;
};

OffensiveStatistics record(const BattingLine& line)
{
    OffensiveStatistics statistics;
    statistics.mAtBats = line.atBats;
    statistics.mRuns = line.runs;
    statistics.mHits = line.hits;
    statistics.mDoubles = line.doubles;
    statistics.mTriples = line.triples;
    statistics.mHomeruns = line.homeRuns;
    statistics.mRbi = line.runsBattedIn;
    statistics.mStolenBases = line.stolenBases;
    statistics.mBaseOnBalls = line.walks;
    statistics.mStrikeOuts = line.strikeouts;
    statistics.mHitByPitch = line.hitByPitch;
    return statistics;
}

constexpr uint32_t kEveryPart = 0x7FF;

TEST(StatsText, ABattersPhraseHoldsTheChosenPartsThatHappened)
{
    // Mode 1 gives the short forms and 0 the full words. Singles are what the extra-base hits
    // leave: 4 hits less 1 double and 1 triple make 2. With 1 hit and 2 doubles a plain uint32_t
    // subtraction would wrap to a huge count, so that row expects no singles at all.
    const struct {
        const char* name;
        BattingLine line;
        uint32_t flags;
        uint32_t mode;
        bool slash;
        const char* phrase;
    } cases[] = {
        {"short, slash", {.atBats = 4, .runs = 1, .hits = 2, .doubles = 1, .homeRuns = 1, .runsBattedIn = 2}, 0x3CE, 1,
         true, "2/4: HR, 2B, 2 RBI, R"},
        {"full words", {.atBats = 4, .runs = 1, .hits = 2, .doubles = 1, .homeRuns = 1, .runsBattedIn = 2}, 0x3CE, 0,
         false, "2 for 4: home run, double, 2 RBI, run"},
        {"no at-bats, one walk", {.walks = 1}, 0x210, 0, false, "walk"},
        {"hitless at-bats keep the prefix", {.atBats = 3, .strikeouts = 2}, 0x200, 0, true, "0/3"},
        {"one RBI has no count", {.runsBattedIn = 1}, 0x40, 0, false, "RBI"},
        {"two RBI", {.runsBattedIn = 2}, 0x40, 1, false, "2 RBI"},
        {"two home runs", {.hits = 2, .homeRuns = 2}, 0x8, 0, false, "2 home runs"},
        {"singles are the hits left",
         {.atBats = 5, .hits = 4, .doubles = 1, .triples = 1},
         0x7, 0,
         false,
         "triple, double, 2 singles"},
        {"every part in order, full",
         {.atBats = 9,
          .runs = 2,
          .hits = 8,
          .doubles = 2,
          .triples = 1,
          .homeRuns = 1,
          .runsBattedIn = 3,
          .stolenBases = 2,
          .walks = 2,
          .strikeouts = 1,
          .hitByPitch = 2},
         kEveryPart, 0, false,
         "8 for 9: home run, triple, 2 doubles, 4 singles, 2 walks, strikeout, 3 RBI, 2 runs, 2 stolen bases, 2 hit "
         "by pitches"},
        {"every part in order, short",
         {.atBats = 1, .runs = 1, .hits = 1, .stolenBases = 1, .walks = 1, .strikeouts = 1, .hitByPitch = 1},
         kEveryPart, 1, true, "1/1: 1B, BB, K, R, SB, HBP"},
        {"unchosen parts stay out", {.atBats = 4, .hits = 2, .homeRuns = 2, .walks = 1}, 0x10, 1, true, "BB"},
        {"more extra-base hits than hits count no singles", {.hits = 1, .doubles = 2}, 0x3, 0, false, "2 doubles"},
        {"nothing that happened", {.atBats = 0, .strikeouts = 0}, kEveryPart, 0, false, ""},
    };
    for (const auto& c : cases) {
        // The builder starts with text of its own, so a phrase that replaced it instead of
        // following it would fail.
        Plinth::PStringBuilder text("Line: ");
        EXPECT_EQ(StatsText::describeHits(record(c.line), text, c.flags, c.mode, c.slash), Plinth::PE_OK) << c.name;
        EXPECT_EQ(std::string(text.getText()), std::string("Line: ") + c.phrase) << c.name;
    }
}

TEST(StatsText, NothingIsAppendedToAnEmptyTextWhenNoPartIsLeft)
{
    Plinth::PStringBuilder text;
    // 0x1FF lacks 0x200, the bit that brings the 0/3 prefix in the table above, so three at-bats
    // leave nothing to write. The untouched builder's text is then null, not an empty string.
    EXPECT_EQ(StatsText::describeHits(record({.atBats = 3}), text, 0x1FF, 0, false), Plinth::PE_OK);
    EXPECT_EQ(text.getText(), nullptr);
}

TEST(RatingAbbreviation, NamesTheNineRatingsAndNineIsEmpty)
{
    // Index 9 is in range though its name is empty: it must leave the sink empty too.
    const char* const names[] = {"pow", "con", "spd", "fld", "arm", "moj", "vel", "jnk", "acc", ""};
    Plinth::Testing::CapturingSink reports;
    for (uint32_t index = 0; index < std::size(names); ++index)
        EXPECT_STREQ(ratingAbbreviation(index), names[index]) << index;
    EXPECT_TRUE(reports.m_lines.empty());
}

TEST(RatingAbbreviation, AnotherIndexIsRefused)
{
    // 10 is the first index past the names and 0xFFFFFFFF the largest, reported as 4294967295. A
    // new sink for each index keeps the expected count at one line.
    for (const uint32_t index : {10u, 0xFFFFFFFFu}) {
        Plinth::Testing::CapturingSink reports;
        EXPECT_STREQ(ratingAbbreviation(index), "") << index;
        ASSERT_EQ(reports.m_lines.size(), 1u);
        EXPECT_EQ(reports.m_lines[0].channel, 3);
        EXPECT_EQ(reports.m_lines[0].text, "There is no rating " + std::to_string(index) + "\n");
    }
}

} // namespace
} // namespace Vornak::dov
