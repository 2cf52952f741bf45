/*
 * Exercises the text helpers behind parsing: copying a character range into a block, assigning a
 * range to a string, and splitting text at a set of delimiters. Ranges are half-open, and a
 * refused range leaves the string as it was.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/serialization/PCharacterRange.h"
#include "engine/core/memory/PMemory.h"
#include "engine/serialization/PTokens.h"

using namespace Plinth;
using namespace Plinth::PSerialization;

TEST(PCharacterRange, CopyMakesAnOwnableBlockOfTheRange)
{
    const char* text = "levels/a.qz";
    char* copy = copyCharacterRange(text, 6);
    ASSERT_NE(copy, nullptr);
    // The low address bit must be clear, because PString mixes a flag into the address it stores,
    // as the kBorrowed step of the next test shows.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(copy) & 1, 0u);
    // Compares exactly 6 characters, so nothing here relies on a terminator after the copy.
    EXPECT_EQ(std::string(copy, 6), "levels");
    deallocate(copy);
    EXPECT_EQ(copyCharacterRange(nullptr, 3), nullptr);
}

TEST(PCharacterRange, AssignSetsTheStringToTheRange)
{
    const char* text = "data/levels/a.qz";
    PString string;
    EXPECT_EQ(assignCharacterRange(string, text + 5, text + 11), PE_OK);
    EXPECT_STREQ(string.getText(), "levels");
    EXPECT_FALSE(string.isBorrowed());

    EXPECT_EQ(assignCharacterRange(string, text + 11, text + 5), PE_INVALID_ARGUMENT);
    EXPECT_STREQ(string.getText(), "levels");
    EXPECT_EQ(assignCharacterRange(string, nullptr, text), PE_NULL_POINTER);
    EXPECT_EQ(assignCharacterRange(string, text, nullptr), PE_NULL_POINTER);
    EXPECT_STREQ(string.getText(), "levels");

    // An empty range is valid and gives an empty text, not a null one.
    EXPECT_EQ(assignCharacterRange(string, text + 4, text + 4), PE_OK);
    ASSERT_NE(string.getText(), nullptr);
    EXPECT_STREQ(string.getText(), "");

    // Borrowed text is replaced without being freed.
    static const char borrowed[] = "borrowed";
    // Clears the string first, since the next line overwrites m_text directly and would lose a
    // block still held there.
    string.set(nullptr);
    string.m_text = reinterpret_cast<uintptr_t>(borrowed) | PString::kBorrowed;
    EXPECT_EQ(assignCharacterRange(string, text, text + 4), PE_OK);
    EXPECT_STREQ(string.getText(), "data");
    EXPECT_FALSE(string.isBorrowed());
}

TEST(PTokens, SplitsAtAnyDelimiter)
{
    const struct {
        const char* text;
        std::vector<std::string> tokens;
    } cases[] = {
        {"a b,c", {"a", "b", "c"}},
        {"  ,lead and trail,, ", {"lead", "and", "trail"}},
        {"", {}},
        {" ,, ", {}},
        {"one", {"one"}},
    };
    for (const auto& c : cases) {
        // A run of delimiters counts as one break, and leading or trailing ones add no empty
        // tokens, so the count equals the size of the split.
        EXPECT_EQ(countTokens(c.text, " ,"), c.tokens.size()) << c.text;
        PArray<PString> tokens;
        ASSERT_EQ(splitTokens(c.text, " ,", tokens), PE_OK);
        ASSERT_EQ(tokens.getCount(), c.tokens.size()) << c.text;
        for (uint32_t i = 0; i < tokens.getCount(); ++i)
            EXPECT_STREQ(tokens[i].getText(), c.tokens[i].c_str());
    }
    const char* text = ", key=value";
    EXPECT_EQ(skipDelimiters(text, ", "), text + 2);
    EXPECT_EQ(findDelimiter(text + 2, "="), text + 5);
    // With no delimiter left, the result is the terminator at text + 11, not null.
    EXPECT_EQ(findDelimiter(text + 6, "="), text + strlen(text));
    EXPECT_EQ(countTokens(nullptr, ","), 0u);
    PArray<PString> tokens;
    EXPECT_EQ(splitTokens(nullptr, ",", tokens), PE_NULL_POINTER);
}
