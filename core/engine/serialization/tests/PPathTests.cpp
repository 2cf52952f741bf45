#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "PPath.h"

using namespace Plinth;
using namespace Plinth::PSerialization;

namespace {

std::string text(const PString& string) { return string.getText() ? string.getText() : "<null>"; }

} // namespace

TEST(PPath, NormaliseGivesTheCanonicalForm)
{
    const struct {
        const char* source;
        const char* normal;
    } cases[] = {
        {"a\\b//c/./d/", "a/b/c/d"},
        {"C:/x/../y", "C:/y"},
        {"C:\\x\\y\\..\\..\\z", "C:/z"},
        {"../a/b/../c", "../a/c"},
        {"../../a", "../../a"},
        {"a/../b", "b"},
        {"a/../../b", "../b"},
        {"x/a/b/../../c", "x/c"},
        {"a/..", ""},
        {"media%20files/x", "media files/x"},
        {"100%", "100%"},
        {"%4", "%4"},
        {"%zz/a", "%zz/a"},
        {"\\\\server\\share\\x", "\\\\server/share/x"},
        {"\\\\?\\C:\\dir\\..\\f", "\\\\?\\C:/f"},
        {"./a/./b", "a/b"},
        {"C:./a", "C:a"},
        {"C|/data/", "C:/data"},
        {"a/..b/c", "a/..b/c"},
        {"a///./././b", "a/b"},
        {"", ""},
    };
    for (const auto& c : cases) {
        std::vector<char> output(strlen(c.source) + 1, '#');
        ASSERT_EQ(normalisePath(c.source, output.data()), PE_OK) << c.source;
        EXPECT_STREQ(output.data(), c.normal) << c.source;
    }
    char output[16];
    EXPECT_EQ(normalisePath("C:/../y", output), PE_CORRUPT_DATA);
    EXPECT_EQ(normalisePath("C:/a/../../y", output), PE_CORRUPT_DATA);
    EXPECT_EQ(normalisePath(nullptr, output), PE_NULL_POINTER);
    EXPECT_EQ(normalisePath("a", nullptr), PE_NULL_POINTER);

    PString string;
    EXPECT_EQ(normalisePathToString("data\\\\levels\\", string), PE_OK);
    EXPECT_EQ(text(string), "data/levels");
    EXPECT_EQ(normalisePathToString(nullptr, string), PE_NULL_POINTER);
    const std::string longPath = std::string(600, 'd') + "\\..\\x";
    EXPECT_EQ(normalisePathToString(longPath.c_str(), string), PE_OK);
    EXPECT_EQ(text(string), "x");
}

TEST(PPath, JoinDirectoryAndExtension)
{
    PString out;
    EXPECT_EQ(joinPath("sub/../a.qz", "data\\levels", out), PE_OK);
    EXPECT_EQ(text(out), "data/levels/a.qz");
    EXPECT_EQ(joinPath("a.qz", nullptr, out), PE_OK);
    EXPECT_EQ(text(out), "a.qz");
    EXPECT_EQ(joinPath(nullptr, "dir/", out), PE_OK);
    EXPECT_EQ(text(out), "dir");
    EXPECT_EQ(joinPath(nullptr, nullptr, out), PE_NULL_POINTER);

    EXPECT_EQ(directoryOf("data/levels\\a.plv", out), PE_OK);
    EXPECT_EQ(text(out), "data/levels");
    EXPECT_EQ(directoryOf("a.plv", out), PE_OK);
    EXPECT_EQ(text(out), "a.plv");
    EXPECT_EQ(directoryOf(nullptr, out), PE_NULL_POINTER);

    EXPECT_EQ(stripExtension("data.v2/a.qz", out), PE_OK);
    EXPECT_EQ(text(out), "data.v2/a");
    EXPECT_EQ(stripExtension("noext", out), PE_OK);
    EXPECT_EQ(text(out), "noext");
}

TEST(PPath, Separators)
{
    const char* path = "a\\b/c\\d";
    EXPECT_EQ(lastSeparator(path), path + 5);
    EXPECT_EQ(firstSeparator(path), path + 1);
    const char* mixed = "ab/c\\d";
    EXPECT_EQ(firstSeparator(mixed), mixed + 2);
    EXPECT_EQ(lastSeparator(mixed), mixed + 4);
    EXPECT_EQ(lastSeparator("name"), nullptr);
    EXPECT_EQ(firstSeparator("name"), nullptr);
    EXPECT_EQ(lastSeparator(nullptr), nullptr);
    const char* rooted = "\\/\\dir";
    EXPECT_EQ(skipSeparators(rooted), rooted + 3);
}

TEST(PPath, RelativePaths)
{
    const struct {
        const char* name;
        const char* base;
        const char* relative;
    } cases[] = {
        {"data/levels/a.qz", "data/levels/sub/b.plv", "../a.qz"},
        {"Data\\Levels\\sub\\x.qz", "data/levels/b.plv", "sub/x.qz"},
        {"data/other/a.qz", "data/levels/deep/b.plv", "../../other/a.qz"},
        {"a.qz", "b.plv", "a.qz"},
        {"data/lev/a.qz", "data/levels/b.plv", "../lev/a.qz"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(relativePath(c.name, c.base)), c.relative) << c.name << " from " << c.base;
    EXPECT_EQ(relativePath(nullptr, "b").getText(), nullptr);
    EXPECT_EQ(text(relativePath("x/../a", nullptr)), "x/../a");
    EXPECT_EQ(relativePath("a", "C:/../b").getText(), nullptr);
    EXPECT_EQ(text(relativeToDirectory("data/levels", "data/levels/sub/a.qz")), "sub/a.qz");
    EXPECT_EQ(text(relativeToDirectory("data/levels/sub", "data/a.qz")), "../../a.qz");
}

TEST(PPath, Utf8ToUtf16)
{
    const struct {
        const char* text;
        std::u16string units;
        bool complete;
    } cases[] = {
        {"abc", u"abc", true},
        {"r\xC3\xA9s", u"r\u00E9s", true},
        {"\xE2\x82\xAC", u"\u20AC", true},
        {"\xF0\x9F\x8E\xB2!", u"\U0001F3B2!", true},
        {"a\xC3", u"a", false},
        {"a\x80z", u"a", false},
        {"a\xC0\xAFz", u"a", false},
        {"a\xED\xA0\x80z", u"a", false},
        {"a\xF4\x90\x80\x80", u"a", false},
    };
    for (const auto& c : cases) {
        char16_t out[16];
        const int32_t written = utf8ToUtf16(c.text, out, out + 16);
        const int32_t expected = int32_t(c.units.size() + 1);
        EXPECT_EQ(written, c.complete ? expected : -expected) << c.text;
        EXPECT_EQ(std::u16string(out), c.units) << c.text;
    }
    char16_t small[3];
    EXPECT_EQ(utf8ToUtf16("abcd", small, small + 3), -3);
    EXPECT_EQ(utf8ToUtf16("ab", small, small + 2), 2);
    EXPECT_EQ(utf8ToUtf16("a\xF0\x9F\x8E\xB2", small, small + 2), -2);
    EXPECT_EQ(small[0], u'a');
    EXPECT_EQ(utf8ToUtf16(nullptr, small, small + 3), 0);
}

TEST(PPath, RootPath)
{
    static const char root[] = "C:/media";
    setRootPath(root);
    EXPECT_EQ(getRootPath(), root);
    setRootPath(nullptr);
    EXPECT_EQ(getRootPath(), nullptr);
}
