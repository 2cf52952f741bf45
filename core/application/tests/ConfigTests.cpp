/*
 * Checks a store of key and value pairs that lays stored values over defaults: how it reads text,
 * what it reports about bad lines, what it writes back, and how its values turn into engine
 * settings and return from them. Two helpers flatten a Config into plain strings for comparison,
 * and a third builds one whose size does not depend on the machine. Tables drive many of the
 * checks, with a fresh Config for each case so that no value leaks into the next. The last tests
 * go through a real file, whose path depends on the name given to the Config first.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "application/ApplicationFolders.h"
#include "application/Config.h"
#include "engine/framework/PApplication.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/FileTestHelpers.h"

namespace Vornak::Application {
namespace {

using Plinth::PString;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// Copies out the pairs in index order, so a comparison checks the order as well as the contents.
// Both defaults and stored values appear here, unlike in textOf, which shows only what a save
// would write.
Pairs pairsOf(const Config& config)
{
    Pairs pairs;
    for (uint32_t index = 0; index < config.getCount(); ++index) {
        const Config::Pair& pair = config.getPair(index);
        // An empty PString gives a null text pointer, and a std::string must not be built from
        // null, so null becomes "" here.
        pairs.emplace_back(pair.mKey.getText() ? pair.mKey.getText() : "",
                           pair.mValue.getText() ? pair.mValue.getText() : "");
    }
    return pairs;
}

// Gives the text a save would write. A Config with nothing stored leaves the PString empty, which
// comes back as "" and not as a null pointer.
std::string textOf(const Config& config)
{
    PString text;
    config.writeText(text);
    return text.getText() ? text.getText() : "";
}

// The studio's defaults with a known monitor size, as a first run has them.
Config defaults()
{
    Config config;
    setDefaultGraphicsSettings(config, nullptr);
    // These replace the monitor's size set just before, so they must come after
    // setDefaultGraphicsSettings. Otherwise expected texts such as "using 1920" would depend on
    // the screen the tests run on. They are set as defaults, not values, so they stay out of what
    // is written.
    config.setDefaultInt("resx", 1920);
    config.setDefaultInt("resy", 1080);
    return config;
}

TEST(Config, TheDefaultsComeInTheirOrderWithTheMonitorsSize)
{
    Config config;
    EXPECT_STREQ(config.getName(), "qzApplication");
    setDefaultGraphicsSettings(config, nullptr);
    const Pairs pairs = pairsOf(config);
    // Fatal on a mismatch, because the loop below indexes keys by the number of pairs and the size
    // checks read pairs 0 and 1.
    ASSERT_EQ(pairs.size(), 7u);
    const char* const keys[] = {"resx", "resy", "fullscreen", "fullscreenWindowed", "vsync", "anisotropy", "msaa"};
    for (size_t index = 0; index < pairs.size(); ++index)
        EXPECT_EQ(pairs[index].first, keys[index]);
    // The virtual display has a screen of its own size.
    EXPECT_GT(std::stoi(pairs[0].second), 0);
    EXPECT_GT(std::stoi(pairs[1].second), 0);
    // Defaults are in force but never written: a save holds only what was set.
    EXPECT_EQ(textOf(defaults()), "");
    EXPECT_FALSE(defaults().hasStoredValues());
}

TEST(Config, KeysMatchIgnoringCaseAndKeepTheirFirstSpelling)
{
    Config config;
    config.setValue("ResX", "1920");
    config.setValue("RESX", "800");
    // A null value still creates the key, with an empty value.
    config.setValue("other", nullptr);
    EXPECT_EQ(pairsOf(config), (Pairs{{"ResX", "800"}, {"other", ""}}));
    EXPECT_STREQ(config.getValue("resx"), "800");
    EXPECT_STREQ(config.getValue("missing"), "");
    EXPECT_TRUE(config.hasValue("rEsX"));
    // A key with an empty value exists for tryGetValue but has no value for hasValue.
    EXPECT_FALSE(config.hasValue("other"));
    PString out;
    // A known text in the output shows that a failed lookup leaves it untouched, while a found key
    // with an empty value clears it.
    out.set("kept");
    EXPECT_FALSE(config.tryGetValue("missing", out));
    EXPECT_STREQ(out.getText(), "kept");
    EXPECT_TRUE(config.tryGetValue("OTHER", out));
    EXPECT_EQ(out.getText(), nullptr);
    // Numbers are held as decimal text, sign included, so -2 reads back as "-2".
    config.setInt("msaa", -2);
    EXPECT_STREQ(config.getValue("msaa"), "-2");
}

// One text read over the defaults resx 1920 and resy 1080, with no settings described. The
// expected pairs list everything in force, defaults included, while the expected text holds only
// what the file set.
struct ReadCase {
    const char* name;
    const char* file;
    Pairs pairs;
    const char* written;
};

// At 260 characters this is one more than the longest word that still fits, 259.
const std::string kLongWord(260, 'k');

// Without settings described every line is kept; what the file held is written back, the defaults
// under it are not.
const ReadCase kReadCases[] = {
    {"a key in other case replaces the default and keeps its spelling", "ResX 2560\n",
     {{"resx", "2560"}, {"resy", "1080"}}, "resx 2560\n"},
    {"unknown keys follow the known ones in the order first seen", "zeta 1\nresy 720\nalpha 2\nZETA 3\n",
     {{"resx", "1920"}, {"resy", "720"}, {"zeta", "3"}, {"alpha", "2"}}, "resy 720\nzeta 3\nalpha 2\n"},
    {"a third word is not read", "resx 1280 720\n", {{"resx", "1280"}, {"resy", "1080"}}, "resx 1280\n"},
    {"a key alone has an empty value, blanks around words are skipped", "  vsync\n\tresy   768  \r\n",
     {{"resx", "1920"}, {"resy", "768"}, {"vsync", ""}}, "resy 768\nvsync \n"},
    {"a blank line is one pair with an empty key, read again into the same pair", "\nresx 1024\n \n",
     {{"resx", "1024"}, {"resy", "1080"}, {"", ""}}, "resx 1024\n \n"},
    {"the last line needs no line end", "resy 600", {{"resx", "1920"}, {"resy", "600"}}, "resy 600\n"},
    {"words where numbers go are kept as text", "resx wide\n", {{"resx", "wide"}, {"resy", "1080"}},
     "resx wide\n"},
};

TEST(Config, ReadingAFileOverTheDefaultsAndWritingItBack)
{
    for (const ReadCase& c : kReadCases) {
        Config config;
        config.setDefault("resx", "1920");
        config.setDefault("resy", "1080");
        // The length is passed separately, so the text needs no terminating zero. The name serves
        // only to label reports, and with no settings described these lines bring none.
        config.readText(c.file, uint32_t(strlen(c.file)), Config::kFileName);
        EXPECT_EQ(pairsOf(config), c.pairs) << c.name;
        EXPECT_EQ(textOf(config), c.written) << c.name;
    }
}

// The three lines go into the same Config one after the other. The long value empties resx, which
// held 1920. The long key becomes an empty key and ends its line, so its 5 is not read and the
// pair is {"", ""}. The key of 259 characters is kept whole together with its 5.
TEST(Config, AWordTooLongForItsBufferIsEmptyAndEndsTheLine)
{
    const std::string longValue = "resx " + kLongWord + "\n";
    const std::string longKey = kLongWord + " 5\n";
    const std::string fits = std::string(259, 'k') + " 5\n";
    Config config;
    config.setValue("resx", "1920");
    for (const std::string& line : {longValue, longKey, fits})
        config.readText(line.data(), uint32_t(line.size()), Config::kFileName);
    EXPECT_EQ(pairsOf(config), (Pairs{{"resx", ""}, {"", ""}, {std::string(259, 'k'), "5"}}));
}

// The repeated key at the end differs in case from Key17, so it must change that pair's value
// without adding one: the count stays at 200000. A lookup that walked all earlier pairs would need
// about 20 billion comparisons here, so a slow one shows in the running time.
TEST(Config, AFileOfManyKeysIsReadWhole)
{
    std::string file;
    const uint32_t keyCount = 200000;
    for (uint32_t index = 0; index < keyCount; ++index)
        file += "Key" + std::to_string(index) + " " + std::to_string(index) + "\n";
    file += "KEY17 again\n";
    Config config;
    config.readText(file.data(), uint32_t(file.size()), Config::kFileName);
    // Fatal on a mismatch, because the last pair is fetched by this count below.
    ASSERT_EQ(config.getCount(), keyCount);
    EXPECT_STREQ(config.getValue("key17"), "again");
    EXPECT_STREQ(config.getPair(keyCount - 1).mKey.getText(), "Key199999");
}

// One text read over defaults(), whose described settings turn on the checks that the ReadCase
// table does without. An unknown key is then refused where it was kept before.
struct DamagedCase {
    const char* name;
    // A std::string with its own length, since a case may hold bytes that are no text.
    std::string file;
    // Each reported on the warning channel after "Config.ini, line ".
    std::vector<std::string> warnings;
    // Lines come out in the order of the defaults, not of the file: a file that sets resy,
    // anisotropy, vsync, msaa and fullscreen is written back as resy, fullscreen, vsync,
    // anisotropy, msaa.
    const char* written;
};

// A bad line is ignored: the value in force before it stands (a default, or the good line before
// it), and the report names that value. Only the good lines are written back.
const DamagedCase kDamagedCases[] = {
    {"a word where a number goes keeps the default", "resx abc\n", {"1: resx \"abc\" is not valid; using 1920"}, ""},
    {"a bad line after a good one keeps the good value", "msaa 2\nmsaa banana\nresx 1280\nresx 99999\n",
     {"2: msaa \"banana\" is not valid; using 2", "4: resx \"99999\" is not valid; using 1280"},
     "resx 1280\nmsaa 2\n"},
    {"numbers out of range keep the defaults", "msaa 99\nresy -7\nresx 1e12\nanisotropy inf\n",
     {"1: msaa \"99\" is not valid; using 4", "2: resy \"-7\" is not valid; using 1080",
      "3: resx \"1e12\" is not valid; using 1920", "4: anisotropy \"inf\" is not valid; using 16"},
     ""},
    {"other keys and blank lines go, a switch without its number keeps its value",
     "MSAA 2\n\nextra x y\nvsync\n  \t\r\nshadowres 2048\n",
     {"3: \"extra\" is not a setting; the line is ignored", "4: vsync \"\" is not valid; using 1",
      "6: \"shadowres\" is not a setting; the line is ignored"},
     "msaa 2\n"},
    {"good values in any case of key stay as they are", "ResY 720\r\nanisotropy 4x\nvsync 0.5\nmsaa 3.9\nfullscreen -1\n",
     {}, "resy 720\nfullscreen -1\nvsync 0.5\nanisotropy 4x\nmsaa 3.9\n"},
    {"a switch that is no number is refused, nan is no number", "fullscreenWindowed yes\nresx nan\n",
     {"1: fullscreenWindowed \"yes\" is not valid; using 1", "2: resx \"nan\" is not valid; using 1920"}, ""},
    {"bytes that are no text are shown as question marks, long words cut",
     std::string("\x01\xfe\x7f 3\n") + "resy " + std::string(300, '7') + "\n" + std::string(300, 'k') + " 1\n",
     {"1: \"???\" is not a setting; the line is ignored",
      "2: resy \"" + std::string(40, '7') + "...\" is not valid; using 1080",
      "3: \"" + std::string(40, 'k') + "...\" is not a setting; the line is ignored"},
     ""},
};

TEST(Config, ADamagedFileIsReportedLineByLineAndKeepsOnlyKnownSettingsWithGoodValues)
{
    for (const DamagedCase& c : kDamagedCases) {
        Config config = defaults();
        // Has to exist before readText runs, since it collects what is reported during its
        // lifetime.
        Plinth::Testing::CapturingSink sink;
        config.readText(c.file.data(), uint32_t(c.file.size()), Config::kFileName);
        std::vector<std::string> warnings;
        for (const Plinth::Testing::ReportedLine& line : sink.m_lines) {
            EXPECT_EQ(line.channel, 1) << c.name;
            warnings.push_back(line.text);
        }
        std::vector<std::string> expected;
        for (const std::string& warning : c.warnings)
            expected.push_back("Config.ini, line " + warning + "\n");
        EXPECT_EQ(warnings, expected) << c.name;
        EXPECT_EQ(textOf(config), c.written) << c.name;
    }
}

// Describing msaa again under another case replaces its entry, while shadowres is added as a new
// one. Of the three lines read, 32 lies in the new range 0 to 64, 100 is below the low bound 256
// and is refused, and 512 is accepted.
TEST(Config, SettingsDescribedAgainTakeTheNewRangeAndOtherKeysJoin)
{
    Config config = defaults();
    const Config::Setting wider[] = {{"MSAA", Config::Setting::Kind::Number, 0, 64},
                                     {"shadowres", Config::Setting::Kind::Number, 256, 4096}};
    config.addSettings(wider);
    // Fatal when null, because the next line dereferences the result.
    ASSERT_NE(config.findSetting("msaa"), nullptr);
    EXPECT_EQ(config.findSetting("msaa")->mHigh, 64);
    EXPECT_EQ(config.findSetting("nothing"), nullptr);
    Plinth::Testing::CapturingSink sink;
    const std::string file = "msaa 32\nShadowRes 100\nSHADOWRES 512\n";
    config.readText(file.data(), uint32_t(file.size()), "settings");
    ASSERT_EQ(sink.m_lines.size(), 1u);
    // Without a default there is no value to keep.
    EXPECT_EQ(sink.m_lines[0].text, "settings, line 2: shadowres \"100\" is not valid; the line is ignored\n");
    // A known key read before it has a pair takes the spelling of its description.
    EXPECT_EQ(textOf(config), "msaa 32\nshadowres 512\n");
}

// One value for one key and the number that must arrive in the engine's settings.
struct ClampCase {
    const char* key;
    const char* value;
    // A pointer to member lets one table check different fields of the settings.
    int32_t Plinth::PFramework::PApplicationSettings::*field;
    int32_t expected;
};

using Settings = Plinth::PFramework::PApplicationSettings;

// Text that is no number, an empty value and nan end at the low limit, and inf and 1e12 at the
// high one. Fractions are cut off, not rounded: 1919.9 gives 1919 and 3.9 gives 3.
const ClampCase kClampCases[] = {
    {"resx", "5120", &Settings::m_width, 5012},
    {"resx", "100", &Settings::m_width, 640},
    {"resx", "1919.9", &Settings::m_width, 1919},
    {"resx", "wide", &Settings::m_width, 640},
    {"resx", "", &Settings::m_width, 640},
    {"resx", "1e12", &Settings::m_width, 5012},
    {"resx", "inf", &Settings::m_width, 5012},
    {"resx", "nan", &Settings::m_width, 640},
    {"resy", "3000", &Settings::m_height, 2880},
    {"resy", "-7", &Settings::m_height, 480},
    {"resy", "768", &Settings::m_height, 768},
    {"msaa", "-2", &Settings::m_msaaSamples, 0},
    {"msaa", "3.9", &Settings::m_msaaSamples, 3},
    {"msaa", "17", &Settings::m_msaaSamples, 16},
    {"anisotropy", "32", &Settings::m_anisotropyLevel, 16},
    {"anisotropy", "8", &Settings::m_anisotropyLevel, 8},
};

TEST(Config, NumbersAreTruncatedAndClampedIntoTheEngineSettings)
{
    for (const ClampCase& c : kClampCases) {
        Config config = defaults();
        // setValue stores the text without the range check that readText makes, so the limits have
        // to be applied on the way into the engine settings. Reading "resx 1e12" from a file keeps
        // 1920, but setting it here ends at the high limit of 5012.
        config.setValue(c.key, c.value);
        Settings settings;
        applyGraphicsSettings(config, settings);
        EXPECT_EQ(settings.*c.field, c.expected) << c.key << " " << c.value;
    }
}

struct SwitchCase {
    const char* value;
    uint8_t expected;
};

// "0.5" is on, so the value is compared with zero before any cut to a whole number. Text that is
// no number counts as zero and is off.
const SwitchCase kSwitchCases[] = {{"0", 0}, {"1", 1}, {"0.5", 1}, {"-3", 1}, {"no", 0}, {"", 0}, {"0.0", 0}};

TEST(Config, SwitchesAreOnForAnyNumberButZero)
{
    // Each value is tried on all three switches, which makes 21 combinations, so a switch with a
    // rule of its own would stand out.
    for (const SwitchCase& c : kSwitchCases) {
        for (const char* key : {"vsync", "fullscreen", "fullscreenWindowed"}) {
            Config config = defaults();
            config.setValue(key, c.value);
            Settings settings;
            applyGraphicsSettings(config, settings);
            const uint8_t value = std::string(key) == "vsync"        ? settings.m_vsync
                                  : std::string(key) == "fullscreen" ? settings.m_fullscreen
                                                                     : settings.m_fullscreenWindowed;
            EXPECT_EQ(value, c.expected) << key << " " << c.value;
        }
    }
    // Untouched defaults pass through unchanged, since each lies within its limits. The 4 and the
    // 16 are the same values that the damaged-file reports name as "using 4" and "using 16".
    Settings settings;
    applyGraphicsSettings(defaults(), settings);
    EXPECT_EQ(settings.m_width, 1920);
    EXPECT_EQ(settings.m_height, 1080);
    EXPECT_EQ(settings.m_msaaSamples, 4);
    EXPECT_EQ(settings.m_anisotropyLevel, 16);
}

// What the command line's switches changed joins what a save writes; the size goes as a pair.
TEST(Config, SwitchedSettingsAreStoredAndOnlyThose)
{
    const struct {
        const char* name;
        // The lambdas in the table capture nothing, so they convert to plain function pointers.
        void (*change)(Settings&);
        const char* written;
    } cases[] = {
        {"nothing switched", [](Settings&) {}, ""},
        {"the height alone", [](Settings& s) { s.m_height = 720; }, "resx 1920\nresy 720\n"},
        {"multisampling", [](Settings& s) { s.m_msaaSamples = 2; }, "msaa 2\n"},
        {"v-sync", [](Settings& s) { s.m_vsync = 0; }, "vsync 0\n"},
        {"full screen and the size",
         [](Settings& s) {
             s.m_fullscreen = 0;
             s.m_width = 1280;
             s.m_height = 720;
         },
         "resx 1280\nresy 720\nfullscreen 0\n"},
    };
    for (const auto& c : cases) {
        Config config = defaults();
        Settings configured;
        applyGraphicsSettings(config, configured);
        // The copy starts equal to what the configuration gave, so only the case's change tells
        // the two apart. That difference decides what is stored: msaa going from 4 to 2 writes
        // "msaa 2", and no change writes nothing.
        Settings switched = configured;
        c.change(switched);
        storeSwitchedGraphicsSettings(config, configured, switched);
        EXPECT_EQ(textOf(config), c.written) << c.name;
    }
}

// The settings folder of a name of the tests' own under the local application data of the test
// run's Wine prefix.
class ConfigFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mConfig = defaults();
        // The path contains this name, so it has to be set before getPath is called.
        mConfig.setName("VornakConfigTests");
        mConfig.getPath(Config::kFileName, mPath);
        // A fresh prefix has no settings folder yet: the tests write their files into it themselves.
        ASSERT_EQ(createFolders(mPath.getText()), Plinth::PE_OK);
        // Removes a file left by a run that broke off, so each test starts with no file.
        Plinth::Testing::deleteFile(mPath.getText());
    }
    void TearDown() override { Plinth::Testing::deleteFile(mPath.getText()); }

    // As a member it already collects when SetUp runs, and gtest builds a new fixture for each
    // test, so no lines carry over from one test to the next.
    Plinth::Testing::CapturingSink mSink;
    Config mConfig;
    PString mPath;
};

TEST_F(ConfigFileTest, AFirstRunWritesNoFileAndThenOnlyWhatWasSet)
{
    const std::string path = mPath.getText();
    const std::string suffix = "\\Vornak\\VornakConfigTests\\Config.ini";
    ASSERT_GT(path.size(), suffix.size());
    EXPECT_EQ(path.substr(path.size() - suffix.size()), suffix);

    // Loading when there is no file is no error: a first run simply keeps its defaults.
    EXPECT_EQ(mConfig.load(Config::kFileName), Plinth::PE_OK);
    EXPECT_EQ(mConfig.save(Config::kFileName), Plinth::PE_OK);
    // A size of -1 means that the file does not exist, so the save with nothing stored succeeded
    // without creating an empty one.
    EXPECT_EQ(Plinth::Testing::fileSize(path), -1);
    mConfig.setValue("msaa", "2");
    EXPECT_EQ(mConfig.save(Config::kFileName), Plinth::PE_OK);
    EXPECT_EQ(Plinth::Testing::readWholeFile(path), "msaa 2\n");
    // Three calls leave two lines: the load reports its path even with no file there, and the save
    // that had nothing to write stays silent.
    ASSERT_EQ(mSink.m_lines.size(), 2u);
    EXPECT_EQ(mSink.m_lines[0].channel, 0);
    EXPECT_EQ(mSink.m_lines[0].text, "Loading Config File from " + path + "\n");
    EXPECT_EQ(mSink.m_lines[1].text, "Saving Config File to " + path + "\n");
}

TEST_F(ConfigFileTest, AFileOfRandomBytesIsReportedByPathAndLineAndLeftAsItIs)
{
    // The same bytes every run.
    std::string bytes;
    uint32_t state = 12345;
    for (int i = 0; i < 300; ++i) {
        // Unsigned arithmetic wraps at 32 bits, which is well defined, so the sequence is the same
        // on every build.
        state = state * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat after short
        // periods.
        bytes += char(state >> 24);
    }
    Plinth::Testing::writeWholeFile(mPath.getText(), bytes);
    mConfig.load(Config::kFileName);
    // No line of it set anything: there is nothing to write back.
    mConfig.save(Config::kFileName);
    EXPECT_EQ(Plinth::Testing::readWholeFile(mPath.getText()), bytes);

    // load labels its reports with the full path, where the readText tests passed a short name.
    const std::string prefix = std::string(mPath.getText()) + ", line ";
    // Line numbers start at 1, so 0 lies below the first one reported.
    uint32_t lastLine = 0;
    size_t warnings = 0;
    for (const Plinth::Testing::ReportedLine& line : mSink.m_lines) {
        // Skips the line about loading, which comes on channel 0.
        if (line.channel != 1)
            continue;
        ++warnings;
        // Fatal on a mismatch, because the number is cut out right after this prefix. stoul then
        // stops at the colon that follows the digits.
        ASSERT_EQ(line.text.compare(0, prefix.size(), prefix), 0) << line.text;
        const uint32_t number = uint32_t(std::stoul(line.text.substr(prefix.size())));
        EXPECT_GT(number, lastLine) << "one report per line: " << line.text;
        lastLine = number;
        EXPECT_NE(line.text.find(" is not a setting; the line is ignored\n"), std::string::npos) << line.text;
    }
    // Without a single warning the loop would have checked nothing and passed.
    EXPECT_GT(warnings, 0u);
    // A shorter rewrite leaves nothing of the longer file behind.
    Config shorter;
    // The same name gives the same path, so this save replaces the 300 bytes with 9.
    shorter.setName("VornakConfigTests");
    shorter.setValue("resx", "800");
    shorter.save(Config::kFileName);
    EXPECT_EQ(Plinth::Testing::readWholeFile(mPath.getText()), "resx 800\n");
}

} // namespace
} // namespace Vornak::Application
