// The game executable end to end: each test starts Harvo.exe.so as a separate process in its
// runtime folder and watches what it does. The game's TEMP is a folder of the test's own; its
// settings and log are in the test prefix's application data, cleared before and after each test.
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/testsupport/FileTestHelpers.h"
#include "engine/testsupport/WaveFile.h"
#include "game/application/tests/GameProcess.h"

namespace Harvo::Testing {
namespace {

using Plinth::Testing::TemporaryFolder;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The game's files under its application-data folder, none of them there at the start.
struct GameFiles {
    GameFiles()
    {
        clear();
        createFolders(folder);
    }
    ~GameFiles() { clear(); }
    void clear() const
    {
        Plinth::Testing::deleteFile(config);
        Plinth::Testing::deleteFile(log);
    }
    // The environment that gives the game the test's own TEMP folder.
    std::vector<std::string> environment() const { return {"TEMP=" + temp.path()}; }

    std::string folder = gameAppDataFolder();
    std::string config = folder + "Config.ini";
    std::string log = folder + "logs\\log.txt";
    TemporaryFolder temp;
};

// What "Config.ini" gets from "-resolution=720p": the size as a pair, unless the screen (the one
// display mode under the virtual display) already has it, when the switch changed nothing.
std::string switchedSizeLines()
{
    int32_t width = 0;
    int32_t height = 0;
    getScreenSize(width, height);
    return width == 1280 && height == 720 ? "" : "resx 1280\nresy 720\n";
}

size_t occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The usage text answers before anything starts or any setting is read or written.
TEST(Game, HelpPrintsTheUsageAndEndsBeforeTheEngineStarts)
{
    GameFiles files;
    for (const char* option : {"-help", "/?", "-h"}) {
        GameProcess game(option, files.environment());
        ASSERT_TRUE(game.started());
        EXPECT_EQ(game.waitForExit(), 0) << option;
        const std::string report = game.report();
        EXPECT_EQ(report.rfind("Usage: Harvo.exe.so -resolution=<resolution> -msaa=<msaa> -vsync<vsync> "
                               "-host=<host> -script=<C:\\script.txt>\n-? -help\n\n",
                               0),
                  0u)
            << report;
        // A switch of each layer: the engine's, the studio's and the game's.
        for (const char* line : {"\n  -fullscreen ", "\n  -level <path> ", "\n  -matchlevel <stadium> "})
            EXPECT_EQ(occurrences(report, line), 1u) << line << report;
        for (const char* later : {"[THREAD]", "Adapter 0", "Config File"})
            EXPECT_FALSE(contains(report, later)) << later << report;
        EXPECT_EQ(Plinth::Testing::fileSize(files.config), -1) << option;
    }
}

TEST(Game, WithoutThePlatformClientEndsWithOneAfterItsBox)
{
    GameFiles files;
    std::vector<std::string> environment = files.environment();
    environment.push_back("HARVO_CLIENT_NOT_RUNNING");
    GameProcess game("-resolution=720p", environment);
    ASSERT_TRUE(game.started());
    EXPECT_EQ(game.waitForExit(), 1);
    const std::string report = game.report();
    EXPECT_TRUE(contains(report, "Fatal Error: Steam must be running to play this game (SteamAPI_Init() failed).\n"))
        << report;
    EXPECT_FALSE(contains(report, "[THREAD]")) << report;
}

TEST(Game, RunsWindowedAtTheOptionsSizeWithItsLogAndRewritesConfigIniWithEveryKey)
{
    GameFiles files;
    Plinth::Testing::writeWholeFile(files.config, "fullscreen 0\nfullscreenWindowed 0\nvsync 0\nanisotropy 8\n"
                                                  "msaa 2\n");
    GameProcess game("-resolution=720p -log 3", files.environment());
    ASSERT_TRUE(game.started());
    GameWindow window;
    ASSERT_TRUE(game.waitForWindow(window)) << game.report();
    EXPECT_EQ(window.title, "Brindlecast (D3D11)");
    EXPECT_EQ(window.clientWidth, 1280);
    EXPECT_EQ(window.clientHeight, 720);

    game.close(window);
    EXPECT_EQ(game.waitForExit(), 0) << game.report();
    EXPECT_TRUE(Plinth::Testing::isDirectory(files.temp / "Vornak\\DOV"));
    // What the file held and the switch set, no default.
    EXPECT_EQ(Plinth::Testing::readWholeFile(files.config),
              switchedSizeLines() + "fullscreen 0\nfullscreenWindowed 0\nvsync 0\nanisotropy 8\nmsaa 2\n");
    // Made anew by "-log"; what it holds depends on what is reported once it is open.
    EXPECT_GE(Plinth::Testing::fileSize(files.log), 0) << game.report();
}

// On a screen of 1280 x 720 a window at the screen's size shows the whole frame, and a larger one is
// cut to the screen: neither exceeds it, and both show.
TEST(Game, AWindowOnASmallScreenStaysInsideItAndShowsTheWholeFrame)
{
    GameFiles files;
    const struct {
        const char* settings;
        const char* arguments;
    } cases[] = {
        {"fullscreen 0\n", "-resolution=720p"},
        {"fullscreen 0\nresx 1280\nresy 1024\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        Plinth::Testing::writeWholeFile(files.config, c.settings);
        GameProcess game(c.arguments, files.environment(), {}, "1280x720");
        ASSERT_TRUE(game.started());
        GameWindow window;
        // Placed for good once the device describes its adapter.
        ASSERT_TRUE(game.waitForWindow(window) && game.waitForReport("     Vendor ID : ")) << game.report();
        ASSERT_TRUE(game.waitForWindow(window));
        EXPECT_EQ(window.clientWidth, 1280);
        EXPECT_EQ(window.clientHeight, 720);
        EXPECT_GE(window.left, 0);
        EXPECT_GE(window.top, 0);
        EXPECT_LE(window.left + window.width, 1280);
        EXPECT_LE(window.top + window.height, 720);
        EXPECT_TRUE(window.shown);
        game.close(window);
        EXPECT_EQ(game.waitForExit(), 0) << game.report();
    }
}

TEST(Game, ReportsEachBadSwitchAndSettingsLineOnceKeepsTheValuesBeforeThemAndRewritesOnlyGoodLines)
{
    GameFiles files;
    Plinth::Testing::writeWholeFile(files.config, "ResX 99999\nmsaa lots\n\ncolour blue\nanisotropy 3\n"
                                                  "fullscreen 0\nfullscreenWindowed 0\nkbmouseseparate\n");
    GameProcess game("-resolution=720p -bogus --resolution=1080p", files.environment());
    ASSERT_TRUE(game.started());
    GameWindow window;
    ASSERT_TRUE(game.waitForWindow(window)) << game.report();
    // The engine's own option took effect; the misspelt one changed nothing.
    EXPECT_EQ(window.clientWidth, 1280);
    EXPECT_EQ(window.clientHeight, 720);
    game.close(window);
    EXPECT_EQ(game.waitForExit(), 0) << game.report();
    const std::string report = game.report();
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    getScreenSize(screenWidth, screenHeight);
    const std::string warnings[] = {
        files.config + ", line 1: resx \"99999\" is not valid; using " + std::to_string(screenWidth) + "\n",
        files.config + ", line 2: msaa \"lots\" is not valid; using 4\n",
        files.config + ", line 4: \"colour\" is not a setting; the line is ignored\n",
        files.config + ", line 8: kbmouseseparate \"\" is not valid; using 0\n",
        "Ignoring the command-line argument \"-bogus\": it is not an option of the game\n",
        "Ignoring the command-line argument \"--resolution=1080p\": it is not an option of the game\n",
    };
    for (const std::string& warning : warnings)
        EXPECT_EQ(occurrences(report, warning), 1u) << warning << report;
    EXPECT_EQ(occurrences(report, ", line "), std::size(warnings) - 2) << report;
    EXPECT_EQ(occurrences(report, "Ignoring the command-line argument"), 2u) << report;
    // Every start builds the classes' default objects; none depends on where it lives.
    EXPECT_FALSE(contains(report, "position dependant")) << report;
    // One start, one of each: the adapter, the settings' load and save.
    for (const char* once : {"Adapter 0 : ", "Loading Config File from ", "Saving Config File to "})
        EXPECT_EQ(occurrences(report, once), 1u) << once << report;
    // The switch's size and the good lines, as written; the bad lines, the blank one and the unknown
    // key are gone, and no default joins them.
    EXPECT_EQ(Plinth::Testing::readWholeFile(files.config),
              switchedSizeLines() + "fullscreen 0\nfullscreenWindowed 0\nanisotropy 3\n");
    EXPECT_EQ(Plinth::Testing::fileSize(files.log), -1);
}

// A replay script drives the game's frames: its words are reported, and its quit ends the game as a
// close does.
TEST(Game, AReplayScriptThatQuitsEndsTheGameWithZero)
{
    GameFiles files;
    const std::string script = files.temp / "quit.txt";
    Plinth::Testing::writeWholeFile(script, "Echo(scripted words)\nFrames(3)\nQuit\nEcho(never said)\n");
    GameProcess game("-resolution=720p -script=" + script, files.environment());
    ASSERT_TRUE(game.started());
    EXPECT_EQ(game.waitForExit(), 0) << game.report();
    EXPECT_TRUE(contains(game.report(), "scripted words\n")) << game.report();
    EXPECT_FALSE(contains(game.report(), "never said")) << game.report();
}

TEST(Game, AStartLevelThatIsMissingFailsTheStartWithOne)
{
    GameFiles files;
    GameProcess game("-resolution=720p -level harvo/media/NoSuchStadium.plv.qz", files.environment());
    ASSERT_TRUE(game.started());
    // The splash screen hands over to the level named on the command line, which the tree lacks:
    // the start has failed, and the game ends instead of showing its loading screen for ever.
    EXPECT_EQ(game.waitForExit(), 1) << game.report();
    const std::string report = game.report();
    EXPECT_TRUE(contains(report, "Asynchronous level load for harvo/media/NoSuchStadium.plv.qz failed with error "))
        << report;
    // The report that ends the start quotes the failed step.
    const size_t failed = report.find("App failed during animate with error: \"");
    ASSERT_NE(failed, std::string::npos) << report;
    EXPECT_TRUE(contains(report.substr(failed, report.find('\n', failed) - failed),
                         "The start level harvo/media/NoSuchStadium.plv.qz did not load with error "))
        << report;
    // The audio starts even where no sound device is (the game then runs silent).
    EXPECT_FALSE(contains(report, "[AUDIO] Audio failed to start")) << report;
    // The statics are in before the first loading screen, which shares them.
    EXPECT_FALSE(contains(report, "Static clusters failed to load")) << report;
    EXPECT_FALSE(contains(report, "Encountered duplicate asset")) << report;
}

TEST(Game, AGameCfgNamingAMissingFolderFailsInitialiseAndEndsWithOne)
{
    GameFiles files;
    TemporaryFolder copy;
    ASSERT_TRUE(copyGameTo(copy.path()));
    Plinth::Testing::writeWholeFile(copy / "game.cfg", "Z:/nonexistent/harvo-runtime\n");
    GameProcess game("-resolution=720p", files.environment(), copy / "Harvo.exe.so");
    ASSERT_TRUE(game.started());
    EXPECT_EQ(game.waitForExit(), 1);
    const std::string report = game.report();
    EXPECT_TRUE(contains(report, "App failed during initApplication with error: ")) << report;
    EXPECT_TRUE(contains(report, "(9)\n")) << report;
}

TEST(Game, AFrameThatFailsEndsTheGameWithOneAfterTheNormalShutdown)
{
    GameFiles files;
    // A runtime tree whose splash screen is there but unreadable: the first frame's update fails.
    TemporaryFolder runtime;
    ASSERT_TRUE(copyGameTo(runtime.path()));
    Plinth::Testing::writeWholeFile(runtime / "game.cfg", runtime.path() + "\n");
    createFolders(runtime / "harvo\\media");
    Plinth::Testing::writeWholeFile(runtime / "harvo\\media\\SplashScreen.plv.qz", "not a cluster");
    GameProcess game("-resolution=720p", files.environment(), runtime / "Harvo.exe.so");
    ASSERT_TRUE(game.started());
    EXPECT_EQ(game.waitForExit(), 1) << game.report();
    const std::string report = game.report();
    // The report quotes the failure that ended the frame.
    const size_t failed = report.find("App failed during animate with error: \"");
    ASSERT_NE(failed, std::string::npos) << report;
    const std::string failure = report.substr(failed, report.find('\n', failed) - failed);
    EXPECT_TRUE(contains(failure, "Loading screen harvo/media/SplashScreen.plv.qz failed to load with error ")) << report;
    // The close ran the normal shutdown, and nothing failed on the way.
    EXPECT_FALSE(contains(report, "An error occurred closing the window")) << report;
}

// The sound output of every game this program starts: the OpenAL configuration that ALSOFT_CONF
// names (a game reads it from the environment the program was started with), here switched to the
// wave writer and back to the no-sound output when the object goes.
struct WaveOutput {
    explicit WaveOutput(const std::string& wavePath) : config(std::getenv("ALSOFT_CONF"))
    {
        Plinth::Testing::writeWholeFile("Z:" + config, "[general]\ndrivers=wave\nchannels=stereo\nfrequency=44100\n"
                                                       "sample-type=int16\n[wave]\nfile=" + wavePath + "\n");
    }
    ~WaveOutput() { Plinth::Testing::writeWholeFile("Z:" + config, "[general]\ndrivers=null\n"); }

    std::string config;
};

// The stands' two emitters, either side of home plate: a stadium is heard in both channels, below
// full scale, with no audio failure reported.
TEST(Game, AStadiumsStandsAreHeardInBothChannels)
{
    GameFiles files;
    const std::string wavePath = std::string(HARVO_RUNTIME_FOLDER) + "/harvo_game_tests.stadium.wav";
    ASSERT_NE(std::getenv("ALSOFT_CONF"), nullptr);
    WaveOutput output(wavePath);
    GameProcess game("-resolution=720p -matchlevel Stadium01", files.environment());
    ASSERT_TRUE(game.started());
    GameWindow window;
    ASSERT_TRUE(game.waitForWindow(window)) << game.report();
    // The last five seconds' level of one channel, or nothing while fewer have been written.
    const auto lastFiveSeconds = [](const Plinth::Testing::WaveFile& wave, int channel) {
        const size_t span = size_t(wave.rate) * 5;
        return wave.rate && wave.frames() > span ? wave.level(wave.frames() - span, span, channel) : -200.0;
    };
    EXPECT_TRUE(game.waitFor([&] {
        return lastFiveSeconds(Plinth::Testing::readWaveFile(wavePath), 2) > -40.0;
    })) << game.report();
    game.close(window);
    EXPECT_EQ(game.waitForExit(), 0) << game.report();

    const Plinth::Testing::WaveFile wave = Plinth::Testing::readWaveFile(wavePath);
    EXPECT_EQ(wave.rate, 44100u);
    for (int channel : {0, 1}) {
        SCOPED_TRACE(channel);
        EXPECT_GT(lastFiveSeconds(wave, channel), -40.0);
        EXPECT_LT(lastFiveSeconds(wave, channel), -6.0);
    }
    EXPECT_LT(wave.peak(), 32767);
    const std::string report = game.report();
    EXPECT_FALSE(contains(report, "[AUDIO]")) << report;
    EXPECT_FALSE(contains(report, "[FMOD]")) << report;
    Plinth::Testing::deleteFile("Z:" + wavePath);
}

// A runtime tree whose audio project is damaged: the game reports it once, with the reason, and
// goes on silent into the stadium it was sent to.
TEST(Game, ABadAudioProjectIsReportedOnceAndTheGamePlaysOnSilent)
{
    struct BadProject {
        const char* name;
        std::function<void(const std::string& path)> damage;
    };
    const BadProject cases[] = {
        {"missing", [](const std::string& path) { Plinth::Testing::deleteFile(path); }},
        {"not a cluster", [](const std::string& path) { Plinth::Testing::writeWholeFile(path, "not a cluster"); }},
        {"cut in half",
         [](const std::string& path) {
             const std::string bytes = Plinth::Testing::readWholeFile(path);
             Plinth::Testing::writeWholeFile(path, bytes.substr(0, bytes.size() / 2));
         }},
    };
    for (const BadProject& c : cases) {
        SCOPED_TRACE(c.name);
        GameFiles files;
        TemporaryFolder runtime;
        ASSERT_TRUE(copyRuntimeTreeTo(runtime.path()));
        Plinth::Testing::writeWholeFile(runtime / "game.cfg", runtime.path() + "\n");
        c.damage(runtime / "harvo\\media\\audio\\harvo.fdp.qz");
        GameProcess game("-resolution=720p -matchlevel Stadium01", files.environment(), runtime / "Harvo.exe.so");
        ASSERT_TRUE(game.started());
        const std::string line = "[AUDIO] The audio project harvo/media/audio/harvo.fdp.qz could not be used: ";
        EXPECT_TRUE(game.waitForReport(line)) << game.report();
        GameWindow window;
        ASSERT_TRUE(game.waitForWindow(window)) << game.report();
        game.close(window);
        EXPECT_EQ(game.waitForExit(), 0) << game.report();
        const std::string report = game.report();
        EXPECT_EQ(occurrences(report, line), 1u) << report;
        EXPECT_FALSE(contains(report, "App failed")) << report;
    }
}

} // namespace
} // namespace Harvo::Testing
