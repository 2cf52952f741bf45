#include <gtest/gtest.h>

#include <string>

#include "engine/core/containers/PStringBuilder.h"

using namespace Plinth;

TEST(PStringBuilder, TextStartsWithSlackAndAppendsInPlace)
{
    PStringBuilder builder("abc");
    EXPECT_EQ(builder.getCapacity(), 132u);
    EXPECT_EQ(builder.getLength(), 4u);
    const char* storage = builder.getText();
    builder.append("de");
    EXPECT_STREQ(builder.getText(), "abcde");
    EXPECT_EQ(builder.getLength(), 6u);
    EXPECT_EQ(builder.getText(), storage);

    builder.appendBytes("", 0);
    EXPECT_EQ(builder.getLength(), 6u);


    PStringBuilder growing("abc");
    growing.append(std::string(200, 'z').c_str());
    EXPECT_EQ(growing.getCapacity(), 332u);
    EXPECT_EQ(growing.getLength(), 204u);
    EXPECT_EQ(std::string(growing.getText()), "abc" + std::string(200, 'z'));
}

TEST(PStringBuilder, EmptyBuffersNullTextsAndEmbeddedNuls)
{
    PStringBuilder empty;
    EXPECT_EQ(empty.getText(), nullptr);
    EXPECT_EQ(empty.getLength(), 0u);
    empty.appendBytes("", 0);
    EXPECT_STREQ(empty.getText(), "");
    EXPECT_EQ(empty.getLength(), 1u);

    PStringBuilder nulled(nullptr);
    nulled.append(nullptr);
    EXPECT_STREQ(nulled.getText(), "NULL Pointer");
    EXPECT_EQ(nulled.getLength(), 13u);

    PStringBuilder cut;
    cut.appendBytes("a\0b", 3);
    EXPECT_STREQ(cut.getText(), "a");
    EXPECT_EQ(cut.getLength(), 2u);
}
