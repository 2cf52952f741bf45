/*
 * Checks how a command line is split into dash-prefixed options and the value words after them,
 * and how integer, float and text queries read those values. Most queries return whether they
 * found something and write to an output argument, so the tests preload that output to prove that
 * a miss leaves it alone. The last test covers ownership: entries are copies, independent of the
 * caller's words and of other command lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/CommandLine.h"

using namespace Vornak;
using Plinth::PString;

namespace {

CommandLine commandLineOf(const std::vector<const char*>& words)
{
    // The pointer array may belong to a temporary vector that dies once the call is over, so this
    // relies on the command line copying its words.
    return CommandLine(int32_t(words.size()), words.data());
}

// One row of the integer query table. Failure messages print the second word, so a row needs at
// least two.
struct IntCase {
    std::vector<const char*> words;
    const char* option;
    bool found;
    // A word that is not a number, such as "abc", still counts as found and gives 0, whereas "-5"
    // starts with a dash, is taken as an option and leaves the output at -7.
    int32_t value;
};

// `value` is what the query leaves in an output that starts at -7.
const IntCase kIntCases[] = {
    {{"game.exe", "-log", "3"}, "log", true, 3},
    {{"game.exe", "-log", "-profileui"}, "log", false, -7},
    {{"game.exe", "-log"}, "log", false, -7},
    {{"game.exe", "-level", "abc"}, "level", true, 0},
    {{"game.exe", "-log", "-5"}, "log", false, -7},
    {{"game.exe", "-log", "1", "-log", "2"}, "log", true, 1},
    {{"-log", "2"}, "log", true, 2},
    {{"game.exe", "--log", "3"}, "log", false, -7},
    {{"game.exe", "--log", "3"}, "-log", true, 3},
    {{"game.exe", "-logs", "3"}, "log", false, -7},
    {{"game.exe", "-Log", "3"}, "log", false, -7},
    {{"game.exe", "-", "3"}, "", false, -7},
    {{"game.exe", "log", "3"}, "log", false, -7},
};

} // namespace

TEST(CommandLine, IntegerOptionsTakeTheValueWordAfterTheFirstMatch)
{
    for (const IntCase& c : kIntCases) {
        const CommandLine commandLine = commandLineOf(c.words);
        // A start value other than 0 separates "found but not numeric", which writes 0, from "not
        // found", which writes nothing.
        int32_t value = -7;
        EXPECT_EQ(commandLine.getIntOption(c.option, value), c.found) << c.words[1] << " / " << c.option;
        EXPECT_EQ(value, c.value) << c.words[1] << " / " << c.option;
    }
}

TEST(CommandLine, PresenceAndValueWords)
{
    const CommandLine commandLine = commandLineOf({"C:\\game\\game.exe", "-log", "-profileui", "-", "", "5", "-x"});
    EXPECT_EQ(commandLine.getCount(), 7u);
    EXPECT_TRUE(commandLine.hasOption("log"));
    EXPECT_TRUE(commandLine.hasOption("profileui"));
    EXPECT_TRUE(commandLine.hasOption("x"));
    EXPECT_FALSE(commandLine.hasOption("nocrowd"));
    // A null name is a valid question with the answer no.
    EXPECT_FALSE(commandLine.hasOption(nullptr));

    uint32_t index = 99;
    EXPECT_TRUE(commandLine.findOption("profileui", index));
    EXPECT_EQ(index, 2u);
    // A failed search must not disturb the index, which still holds 2 from the search before it.
    EXPECT_FALSE(commandLine.findOption("campad", index));
    EXPECT_EQ(index, 2u);

    // A lone "-" (entry 3) and an empty word (entry 4) count as values, because an option needs a
    // dash and a name. The eighth expectation asks for index 7, one past the end, and must give
    // false.
    const bool values[] = {true, false, false, true, true, true, false, false};
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(commandLine.isValue(i), values[i]) << i;
}

TEST(CommandLine, FloatAndTextValues)
{
    const CommandLine commandLine = commandLineOf({"game.exe", "-speed", "1.5", "-level", "Stadium 01", "extra"});
    float speed = 0.0f;
    EXPECT_TRUE(commandLine.getFloatOption("speed", speed));
    EXPECT_EQ(speed, 1.5f);
    float untouched = 4.0f;
    EXPECT_FALSE(commandLine.getFloatOption("drawsettings", untouched));
    EXPECT_EQ(untouched, 4.0f);

    PString level;
    EXPECT_TRUE(commandLine.getStringOption("level", level));
    EXPECT_STREQ(level.getText(), "Stadium 01");
    // Same text at a different address: the output gets its own copy, not a view of the entry.
    EXPECT_NE(level.getText(), commandLine[4].getText());

    PString value;
    // The offset counts value words after the option from 0. The option is entry 3, so offset 0 is
    // "Stadium 01" and offset 1 is "extra".
    EXPECT_TRUE(commandLine.getOptionValue("level", 1, value));
    EXPECT_STREQ(value.getText(), "extra");
    value.set("kept");
    // Offset 2 would be entry 6, past the end. For "speed", offset 1 lands on "-level", which is
    // an option and not a value. Both misses leave "kept" in place.
    EXPECT_FALSE(commandLine.getOptionValue("level", 2, value));
    EXPECT_FALSE(commandLine.getOptionValue("speed", 1, value));
    EXPECT_STREQ(value.getText(), "kept");
}

TEST(CommandLine, ArgumentAfterTakesAnyEntry)
{
    const CommandLine commandLine = commandLineOf({"game.exe", "-level", "-clear"});
    PString next;
    EXPECT_TRUE(commandLine.getArgumentAfter(1, next));
    EXPECT_STREQ(next.getText(), "-clear");
    EXPECT_FALSE(commandLine.getArgumentAfter(2, next));
    // Adding 1 to this index wraps to 0, so an unchecked sum would return the program name instead
    // of failing.
    EXPECT_FALSE(commandLine.getArgumentAfter(0xFFFFFFFFu, next));
    EXPECT_STREQ(next.getText(), "-clear");
}

TEST(CommandLine, EntriesAreOwnedCopies)
{
    // Writable arrays, so the words can be changed after construction; had the entries pointed at
    // them, the option would now read "-xog" and the value "9".
    char word[] = "-log";
    char level[] = "2";
    const char* words[] = {"game.exe", word, level};
    CommandLine commandLine(3, words);
    word[1] = 'x';
    level[0] = '9';
    int32_t value = 0;
    EXPECT_TRUE(commandLine.getIntOption("log", value));
    EXPECT_EQ(value, 2);
    EXPECT_FALSE(commandLine[1].isBorrowed());

    CommandLine copy;
    copy = commandLine;
    ASSERT_EQ(copy.getCount(), 3u);
    // Assignment copies the text as well, so neither command line depends on the other's lifetime.
    EXPECT_NE(copy[2].getText(), commandLine[2].getText());
    EXPECT_TRUE(copy.hasOption("log"));

    const CommandLine empty;
    // Assigning an empty command line must drop the three old entries, not merely add nothing to
    // them.
    copy = empty;
    EXPECT_EQ(copy.getCount(), 0u);
    EXPECT_FALSE(copy.hasOption("log"));
}
