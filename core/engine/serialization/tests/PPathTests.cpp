/*
 * Checks the path functions and the text conversions beside them, mostly by running tables of
 * inputs and expected results through one function per test. Results arrive in caller-supplied
 * buffers, strings or builders, and errors as result codes, so the tests look at both, including
 * what an output holds after a failure. The current folder, the environment and the root path
 * outlast a single test, so the tests that change them put them back or clear them before they
 * end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/testsupport/EngineTestHelpers.h"
#include "engine/testsupport/FileTestHelpers.h"
#include "engine/core/PEngine.h"
#include "engine/serialization/PPath.h"

using namespace Plinth;
using namespace Plinth::PSerialization;
using namespace Plinth::Testing;

namespace {

// Shows a null text as "<null>", so a comparison with "" passes only for a string that is set and
// empty.
std::string text(const PString& string) { return string.getText() ? string.getText() : "<null>"; }

} // namespace

TEST(PPath, NormaliseGivesTheCanonicalForm)
{
    // Each ".." removes the nearest name still kept: in "x/a/b/../../c" first b goes, then a,
    // which leaves "x/c". A ".." with no name before it stays in a relative path. "%20" becomes a
    // space, but a percent sign without two hex digits after it is kept as it stands.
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
        // Source length plus terminator is enough room, as no normal form in the table is longer
        // than its source.
        std::vector<char> output(strlen(c.source) + 1, '#');
        ASSERT_EQ(normalisePath(c.source, output.data()), PE_OK) << c.source;
        EXPECT_STREQ(output.data(), c.normal) << c.source;
    }
    char output[16];
    // Behind a drive root a ".." can neither remove a name nor be kept, so the path is refused. In
    // the second path the first ".." uses up "a" and the next one fails.
    EXPECT_EQ(normalisePath("C:/../y", output), PE_CORRUPT_DATA);
    EXPECT_EQ(normalisePath("C:/a/../../y", output), PE_CORRUPT_DATA);
    EXPECT_EQ(normalisePath(nullptr, output), PE_NULL_POINTER);
    EXPECT_EQ(normalisePath("a", nullptr), PE_NULL_POINTER);

    PString string;
    EXPECT_EQ(normalisePathToString("data\\\\levels\\", string), PE_OK);
    EXPECT_EQ(text(string), "data/levels");
    EXPECT_EQ(normalisePathToString(nullptr, string), PE_NULL_POINTER);
    // The source has 605 characters although its normal form has one, so the long folder name must
    // be coped with before the ".." drops it.
    const std::string longPath = std::string(600, 'd') + "\\..\\x";
    EXPECT_EQ(normalisePathToString(longPath.c_str(), string), PE_OK);
    EXPECT_EQ(text(string), "x");
}

TEST(PPath, JoinDirectoryAndExtension)
{
    PString out;
    // The name comes first and the directory second. The joined path is normalised, which removes
    // "sub/.." and turns the backslash.
    EXPECT_EQ(joinPath("sub/../a.qz", "data\\levels", out), PE_OK);
    EXPECT_EQ(text(out), "data/levels/a.qz");
    EXPECT_EQ(joinPath("a.qz", nullptr, out), PE_OK);
    EXPECT_EQ(text(out), "a.qz");
    // Either part may be null, and the other is then normalised alone. Only two nulls are an
    // error.
    EXPECT_EQ(joinPath(nullptr, "dir/", out), PE_OK);
    EXPECT_EQ(text(out), "dir");
    EXPECT_EQ(joinPath(nullptr, nullptr, out), PE_NULL_POINTER);

    EXPECT_EQ(directoryOf("data/levels\\a.plv", out), PE_OK);
    EXPECT_EQ(text(out), "data/levels");
    // A path without a separator comes back whole, not as an empty directory.
    EXPECT_EQ(directoryOf("a.plv", out), PE_OK);
    EXPECT_EQ(text(out), "a.plv");
    EXPECT_EQ(directoryOf(nullptr, out), PE_NULL_POINTER);

    EXPECT_EQ(stripExtension("data.v2/a.qz", out), PE_OK);
    EXPECT_EQ(text(out), "data.v2/a");
    EXPECT_EQ(stripExtension("noext", out), PE_OK);
    EXPECT_EQ(text(out), "noext");
}

TEST(PPath, BuilderTakesTheDirectoryAsDirectoryOfDoes)
{
    // The cut is at the last separator of either kind, and the directory keeps its separators as
    // written. Without a separator the directory is the whole path, so the file name starts at the
    // terminator: offset 5 for "a.plv".
    const struct {
        const char* path;
        const char* directory;
        size_t fileName; // where the file name starts in the path
    } cases[] = {
        {"data/levels\\a.plv", "data/levels", 12},
        {"data\\levels/a.plv", "data\\levels", 12},
        {"a.plv", "a.plv", 5},
        {"/a.plv", "", 1},
        {"data/", "data", 5},
    };
    for (const auto& c : cases) {
        // Starts with a longer text, so anything left of it behind the new directory would show.
        PStringBuilder builder("a previous and much longer text");
        // The returned pointer points into the path passed in, not into the builder.
        EXPECT_EQ(builder.setFromPathDirectory(c.path), c.path + c.fileName) << c.path;
        EXPECT_STREQ(builder.getText(), c.directory) << c.path;
        // The builder's length counts the terminator: "data/levels" has 11 characters and gives
        // 12.
        EXPECT_EQ(builder.getLength(), strlen(c.directory) + 1) << c.path;
        PString directory;
        ASSERT_EQ(directoryOf(c.path, directory), PE_OK) << c.path;
        EXPECT_EQ(text(directory), c.directory) << c.path;
    }
    PStringBuilder kept("kept");
    EXPECT_EQ(kept.setFromPathDirectory(nullptr), nullptr);
    EXPECT_STREQ(kept.getText(), "kept");
    PStringBuilder empty;
    empty.setFromPathDirectory("dir/file");
    EXPECT_STREQ(empty.getText(), "dir");
}

TEST(PPath, AssignFromBuilderCopiesIntoOwnedText)
{
    PStringBuilder builder("levels/a.plv");
    PString copy;
    ASSERT_EQ(assignFromBuilder(builder, copy), PE_OK);
    EXPECT_NE(copy.getText(), builder.getText());
    EXPECT_FALSE(copy.isBorrowed());
    // Changing the builder afterwards must not reach the copy, which owns its text.
    builder.append(".bak");
    EXPECT_EQ(text(copy), "levels/a.plv");

    PStringBuilder empty;
    ASSERT_EQ(assignFromBuilder(empty, copy), PE_OK);
    // An empty builder gives a null text, replacing the one the string held before.
    EXPECT_EQ(copy.getText(), nullptr);
}

TEST(PPath, AbsolutePathPrefixesTheCurrentFolder)
{
    char previous[1024];
    // The current folder belongs to the whole process, so it is kept here to be restored.
    ASSERT_EQ(getCurrentDirectory(previous, sizeof previous), PE_OK);
    {
        TemporaryFolder folder;
        ASSERT_TRUE(setCurrentDirectory(folder.path().c_str()));
        // The folder's path ends in '\\', just as the current folder and its separator do.
        const struct {
            const char* path;
            std::string absolute;
        } cases[] = {
            {"data/a.qz", folder / "data/a.qz"},
            {"..\\x/./y", folder / "..\\x/./y"},
            {"\\rooted", folder / "\\rooted"},
            {"", folder.path()},
            {"C:/game/a.qz", "C:/game/a.qz"},
            {"media:x", "media:x"},
        };
        // The folder is only put in front and nothing is normalised, so "..\\x/./y" keeps its
        // dots. A leading backslash still gets the prefix, while "C:/game/a.qz" and "media:x" come
        // back unchanged.
        for (const auto& c : cases) {
            PString out;
            EXPECT_EQ(absolutePath(c.path, out), PE_OK) << c.path;
            EXPECT_EQ(text(out), c.absolute) << c.path;
        }
        PString out;
        EXPECT_EQ(absolutePath(nullptr, out), PE_NULL_POINTER);
        // Leaves the folder before it goes out of scope, because Windows does not delete a
        // directory that is current in a process.
        ASSERT_TRUE(setCurrentDirectory(previous));
    }
}

TEST(PPath, ExpandEnvironmentPath)
{
    // 4095 characters is the limit for a name and for a value. One more is PE_CORRUPT_DATA for a
    // name and PE_INSUFFICIENT_DATA for a value.
    const std::string longestValue(4095, 'v');
    const std::string longestName(4095, 'N');
    ASSERT_TRUE(setEnvironmentVariable("PLINTH_PATH_ROOT", "C:\\Games"));
    ASSERT_TRUE(setEnvironmentVariable("PLINTH_PATH_EMPTY", ""));
    ASSERT_TRUE(setEnvironmentVariable("PLINTH_PATH_PERCENT", "50%"));
    ASSERT_TRUE(setEnvironmentVariable("PLINTH_PATH_LONGEST", longestValue.c_str()));
    ASSERT_TRUE(setEnvironmentVariable("PLINTH_PATH_TOO_LONG", (longestValue + "v").c_str()));
    ASSERT_TRUE(setEnvironmentVariable("PLINTH_PATH_MISSING", nullptr));

    // A percent sign opens a variable name and needs a second one to close it. So "50%" is corrupt
    // here, although the same characters are harmless inside a variable's value.
    const struct {
        std::string text;
        PResult result;
        std::string expanded; // on success
    } cases[] = {
        {"%PLINTH_PATH_ROOT%\\media", PE_OK, "C:\\Games\\media"},
        {"a/%PLINTH_PATH_ROOT%%PLINTH_PATH_ROOT%/b", PE_OK, "a/C:\\GamesC:\\Games/b"},
        {"no variables.qz", PE_OK, "no variables.qz"},
        {"", PE_OK, ""},
        {"a%PLINTH_PATH_EMPTY%b", PE_OK, "ab"},
        // A value is not expanded again.
        {"%PLINTH_PATH_PERCENT%/%PLINTH_PATH_ROOT%", PE_OK, "50%/C:\\Games"},
        {"%PLINTH_PATH_LONGEST%", PE_OK, longestValue},
        {"50%", PE_CORRUPT_DATA, ""},
        {"%PLINTH_PATH_ROOT", PE_CORRUPT_DATA, ""},
        {"%PLINTH_PATH_ROOT%/50%", PE_CORRUPT_DATA, ""},
        {"%" + longestName + "N%", PE_CORRUPT_DATA, ""},
        // The longest name is looked up; no variable has it.
        {"%" + longestName + "%", PE_INVALID_ARGUMENT, ""},
        {"%PLINTH_PATH_MISSING%", PE_INVALID_ARGUMENT, ""},
        {"%PLINTH_PATH_TOO_LONG%", PE_INSUFFICIENT_DATA, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        PString out;
        // The earlier text shows that a failed expansion leaves the output as it was, even when a
        // first variable was already found, as in "%PLINTH_PATH_ROOT%/50%".
        ASSERT_EQ(out.set("before"), PE_OK);
        EXPECT_EQ(expandEnvironmentPath(c.text.c_str(), out), c.result);
        EXPECT_EQ(text(out), c.result == PE_OK ? c.expanded : "before");
    }
    PString out;
    EXPECT_EQ(expandEnvironmentPath(nullptr, out), PE_NULL_POINTER);

    for (const char* name : {"PLINTH_PATH_ROOT", "PLINTH_PATH_EMPTY", "PLINTH_PATH_PERCENT", "PLINTH_PATH_LONGEST",
                             "PLINTH_PATH_TOO_LONG"})
        setEnvironmentVariable(name, nullptr);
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
    // Skips the whole run of leading separators, whichever kinds it mixes, and stops at the "d".
    const char* rooted = "\\/\\dir";
    EXPECT_EQ(skipSeparators(rooted), rooted + 3);
}

TEST(PPath, RelativePaths)
{
    // The base is a file, so its last name does not count as a folder. From
    // "data/levels/deep/b.plv" to "data/other/a.qz" only "data" is shared, which gives two steps
    // up. Letter case and the kind of separator do not matter, but whole names are compared: "lev"
    // is not a match for "levels".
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
    // Without a base the name is returned as it is, not even normalised.
    EXPECT_EQ(text(relativePath("x/../a", nullptr)), "x/../a");
    // A base that cannot be normalised gives a null text.
    EXPECT_EQ(relativePath("a", "C:/../b").getText(), nullptr);
    EXPECT_EQ(text(relativeToDirectory("data/levels", "data/levels/sub/a.qz")), "sub/a.qz");
    // Here the last name of the directory does count as a folder, so "sub" and "levels" each cost
    // one step up.
    EXPECT_EQ(text(relativeToDirectory("data/levels/sub", "data/a.qz")), "../../a.qz");
}

TEST(PPath, Utf8ToUtf16)
{
    // The incomplete rows hold a cut-off sequence, a lone continuation byte, an overlong form, an
    // encoded surrogate and a code point above U+10FFFF. Conversion stops there and keeps what
    // came before.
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
        // The count includes the terminator and is negative when the text was not converted to its
        // end: "abc" gives 4, "a\xC3" gives -2.
        EXPECT_EQ(written, c.complete ? expected : -expected) << c.text;
        EXPECT_EQ(std::u16string(out), c.units) << c.text;
    }
    char16_t small[3];
    // Three units hold "ab" and the terminator, so the text is cut but still terminated.
    EXPECT_EQ(utf8ToUtf16("abcd", small, small + 3), -3);
    EXPECT_EQ(utf8ToUtf16("ab", small, small + 2), 2);
    // The last character needs two units. It is left out whole, never split into half a surrogate
    // pair.
    EXPECT_EQ(utf8ToUtf16("a\xF0\x9F\x8E\xB2", small, small + 2), -2);
    EXPECT_EQ(small[0], u'a');
    EXPECT_EQ(utf8ToUtf16(nullptr, small, small + 3), 0);
}

TEST(PPath, Utf16ToUtf8GivesTheSameTextsBackAndStopsAtAnUnpairedSurrogate)
{
    // The last two rows have a high surrogate followed by an ordinary letter and a low surrogate
    // with nothing before it.
    const struct {
        std::u16string units;
        const char* text;
        bool complete;
    } cases[] = {
        {u"abc", "abc", true},
        {u"r\u00E9s", "r\xC3\xA9s", true},
        {u"\u20AC", "\xE2\x82\xAC", true},
        {u"\U0001F3B2!", "\xF0\x9F\x8E\xB2!", true},
        {u"", "", true},
        {std::u16string(u"a") + char16_t(0xD83C) + u"z", "a", false},
        {std::u16string(u"a") + char16_t(0xDF32), "a", false},
    };
    for (const auto& c : cases) {
        // The result is appended, so the text already in the string must survive.
        std::string out = "<";
        EXPECT_EQ(utf16ToUtf8(c.units.c_str(), out), c.complete) << c.text;
        EXPECT_EQ(out, std::string("<") + c.text);
    }
    std::string untouched;
    EXPECT_TRUE(utf16ToUtf8(nullptr, untouched));
    EXPECT_TRUE(untouched.empty());
}

TEST(PPath, RootPath)
{
    // Both pointers are compared by address: the setter keeps the pointer and copies nothing. The
    // text must therefore live as long as it is set, which is why it is static and the path is
    // cleared at the end.
    static const char root[] = "C:/media";
    setRootPath(root);
    EXPECT_EQ(getRootPath(), root);
    setRootPath(nullptr);
    EXPECT_EQ(getRootPath(), nullptr);
}
