#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "application/Config.h"
#include "engine/framework/PApplication.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/FileTestHelpers.h"

namespace Vornak::Application {
namespace {

using Plinth::PString;
using Pairs = std::vector<std::pair<std::string, std::string>>;

Pairs pairsOf(const Config& config)
{
    Pairs pairs;
    for (uint32_t index = 0; index < config.getCount(); ++index) {
        const Config::Pair& pair = config.getPair(index);
        pairs.emplace_back(pair.mKey.getText() ? pair.mKey.getText() : "",
                           pair.mValue.getText() ? pair.mValue.getText() : "");
    }
    return pairs;
}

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
    config.setInt("resx", 1920);
    config.setInt("resy", 1080);
    return config;
}

TEST(Config, TheDefaultsComeInTheirOrderWithTheMonitorsSize)
{
    Config config;
    EXPECT_STREQ(config.getName(), "qzApplication");
    setDefaultGraphicsSettings(config, nullptr);
    const Pairs pairs = pairsOf(config);
    ASSERT_EQ(pairs.size(), 7u);
    const char* const keys[] = {"resx", "resy", "fullscreen", "fullscreenWindowed", "vsync", "anisotropy", "msaa"};
    for (size_t index = 0; index < pairs.size(); ++index)
        EXPECT_EQ(pairs[index].first, keys[index]);
    // The virtual display has a screen of its own size.
    EXPECT_GT(std::stoi(pairs[0].second), 0);
    EXPECT_GT(std::stoi(pairs[1].second), 0);
    EXPECT_EQ(textOf(defaults()), "resx 1920\nresy 1080\nfullscreen 1\nfullscreenWindowed 1\nvsync 1\nanisotropy 16\nmsaa 4\n");
}

TEST(Config, KeysMatchIgnoringCaseAndKeepTheirFirstSpelling)
{
    Config config;
    config.setValue("ResX", "1920");
    config.setValue("RESX", "800");
    config.setValue("other", nullptr);
    EXPECT_EQ(pairsOf(config), (Pairs{{"ResX", "800"}, {"other", ""}}));
    EXPECT_STREQ(config.getValue("resx"), "800");
    EXPECT_STREQ(config.getValue("missing"), "");
    EXPECT_TRUE(config.hasValue("rEsX"));
    // A key with an empty value exists for tryGetValue but has no value for hasValue.
    EXPECT_FALSE(config.hasValue("other"));
    PString out;
    out.set("kept");
    EXPECT_FALSE(config.tryGetValue("missing", out));
    EXPECT_STREQ(out.getText(), "kept");
    EXPECT_TRUE(config.tryGetValue("OTHER", out));
    EXPECT_EQ(out.getText(), nullptr);
    config.setInt("msaa", -2);
    EXPECT_STREQ(config.getValue("msaa"), "-2");
}

struct ReadCase {
    const char* name;
    const char* file;
    Pairs pairs;
    const char* written;
};

const std::string kLongWord(260, 'k');

const ReadCase kReadCases[] = {
    {"a key in other case replaces the default and keeps its spelling", "ResX 2560\n",
     {{"resx", "2560"}, {"resy", "1080"}}, "resx 2560\nresy 1080\n"},
    {"unknown keys follow the known ones in the order first seen", "zeta 1\nresy 720\nalpha 2\nZETA 3\n",
     {{"resx", "1920"}, {"resy", "720"}, {"zeta", "3"}, {"alpha", "2"}},
     "resx 1920\nresy 720\nzeta 3\nalpha 2\n"},
    {"a third word is not read", "resx 1280 720\n", {{"resx", "1280"}, {"resy", "1080"}}, "resx 1280\nresy 1080\n"},
    {"a key alone has an empty value, blanks around words are skipped", "  vsync\n\tresy   768  \r\n",
     {{"resx", "1920"}, {"resy", "768"}, {"vsync", ""}}, "resx 1920\nresy 768\nvsync \n"},
    {"a blank line is one pair with an empty key, read again into the same pair", "\nresx 1024\n \n",
     {{"resx", "1024"}, {"resy", "1080"}, {"", ""}}, "resx 1024\nresy 1080\n \n"},
    {"the last line needs no line end", "resy 600", {{"resx", "1920"}, {"resy", "600"}}, "resx 1920\nresy 600\n"},
    {"words where numbers go are kept as text", "resx wide\n", {{"resx", "wide"}, {"resy", "1080"}},
     "resx wide\nresy 1080\n"},
};

TEST(Config, ReadingAFileOverTheDefaultsAndWritingItBack)
{
    for (const ReadCase& c : kReadCases) {
        Config config;
        config.setValue("resx", "1920");
        config.setValue("resy", "1080");
        config.readText(c.file, uint32_t(strlen(c.file)));
        EXPECT_EQ(pairsOf(config), c.pairs) << c.name;
        EXPECT_EQ(textOf(config), c.written) << c.name;
    }
}

TEST(Config, AWordTooLongForItsBufferIsEmptyAndEndsTheLine)
{
    const std::string longValue = "resx " + kLongWord + "\n";
    const std::string longKey = kLongWord + " 5\n";
    const std::string fits = std::string(259, 'k') + " 5\n";
    Config config;
    config.setValue("resx", "1920");
    for (const std::string& line : {longValue, longKey, fits})
        config.readText(line.data(), uint32_t(line.size()));
    EXPECT_EQ(pairsOf(config), (Pairs{{"resx", ""}, {"", ""}, {std::string(259, 'k'), "5"}}));
}

TEST(Config, AFileOfManyKeysIsReadWhole)
{
    std::string file;
    const uint32_t keyCount = 200000;
    for (uint32_t index = 0; index < keyCount; ++index)
        file += "Key" + std::to_string(index) + " " + std::to_string(index) + "\n";
    file += "KEY17 again\n";
    Config config;
    config.readText(file.data(), uint32_t(file.size()));
    ASSERT_EQ(config.getCount(), keyCount);
    EXPECT_STREQ(config.getValue("key17"), "again");
    EXPECT_STREQ(config.getPair(keyCount - 1).mKey.getText(), "Key199999");
}

struct ClampCase {
    const char* key;
    const char* value;
    int32_t Plinth::PFramework::PApplicationSettings::*field;
    int32_t expected;
};

using Settings = Plinth::PFramework::PApplicationSettings;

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

const SwitchCase kSwitchCases[] = {{"0", 0}, {"1", 1}, {"0.5", 1}, {"-3", 1}, {"no", 0}, {"", 0}, {"0.0", 0}};

TEST(Config, SwitchesAreOnForAnyNumberButZero)
{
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
    Settings settings;
    applyGraphicsSettings(defaults(), settings);
    EXPECT_EQ(settings.m_width, 1920);
    EXPECT_EQ(settings.m_height, 1080);
    EXPECT_EQ(settings.m_msaaSamples, 4);
    EXPECT_EQ(settings.m_anisotropyLevel, 16);
}

// The settings folder of a name of the tests' own under the local application data of the test
// run's Wine prefix.
class ConfigFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mConfig = defaults();
        mConfig.setName("VornakConfigTests");
        mConfig.getPath(Config::kFileName, mPath);
        Plinth::Testing::deleteFile(mPath.getText());
    }
    void TearDown() override { Plinth::Testing::deleteFile(mPath.getText()); }

    Plinth::Testing::CapturingSink mSink;
    Config mConfig;
    PString mPath;
};

TEST_F(ConfigFileTest, TheFirstRunWritesEveryDefaultInOrder)
{
    const std::string path = mPath.getText();
    const std::string suffix = "\\Vornak\\VornakConfigTests\\Config.ini";
    ASSERT_GT(path.size(), suffix.size());
    EXPECT_EQ(path.substr(path.size() - suffix.size()), suffix);

    EXPECT_EQ(mConfig.load(Config::kFileName), Plinth::PE_OK);
    EXPECT_EQ(mConfig.save(Config::kFileName), Plinth::PE_OK);
    EXPECT_EQ(Plinth::Testing::readWholeFile(path), textOf(defaults()));
    ASSERT_EQ(mSink.m_lines.size(), 2u);
    EXPECT_EQ(mSink.m_lines[0].channel, 0);
    EXPECT_EQ(mSink.m_lines[0].text, "Loading Config File from " + path + "\n");
    EXPECT_EQ(mSink.m_lines[1].text, "Saving Config File to " + path + "\n");
}

TEST_F(ConfigFileTest, AMalformedFileIsReadOverTheDefaultsAndRewrittenWhole)
{
    Plinth::Testing::writeWholeFile(mPath.getText(), "MSAA 2\n\nextra x y\nvsync\nresx 9999\n");
    mConfig.load(Config::kFileName);
    mConfig.save(Config::kFileName);
    EXPECT_EQ(Plinth::Testing::readWholeFile(mPath.getText()),
              "resx 9999\nresy 1080\nfullscreen 1\nfullscreenWindowed 1\nvsync \nanisotropy 16\nmsaa 2\n \nextra x\n");
    // A shorter rewrite leaves nothing of the longer file behind.
    Config shorter;
    shorter.setName("VornakConfigTests");
    shorter.setValue("resx", "800");
    shorter.save(Config::kFileName);
    EXPECT_EQ(Plinth::Testing::readWholeFile(mPath.getText()), "resx 800\n");
}

} // namespace
} // namespace Vornak::Application
