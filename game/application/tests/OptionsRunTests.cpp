// The options screen and the credits in the game, opened from the title of the front end as a
// player reaches it, driven by replay scripts at 1/20 s a step: a changed anisotropy applied and
// left is in "Config.ini" and shows again at the next start; a moved music volume left is stored in
// the save database's options behind the save overlay; the credits rise through their clip and
// start again below it, and going back returns to the options. Leaving the options gives the title
// back with its arrow still at Options. Regions are fractions of the 1280 x 720 frame, as the
// layouts give them.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "application/savedata/SaveDataFiles.h"
#include "engine/core/containers/PString.h"
#include "engine/testsupport/FileTestHelpers.h"
#include "game/application/tests/GameProcess.h"
#include "game/application/tests/StadiumCapture.h"
#include "game/sql/DbConnection.h"
#include "game/sql/DbQuery.h"
#include "game/sql/DbQueryResult.h"

namespace Harvo::Testing {
namespace {

using Plinth::Testing::TemporaryFolder;

// The platform client's account names the players, who then join.
constexpr const char* kAccount = "HARVO_CLIENT_ACCOUNT=Tester";
// The splash stays its 10 s while the front end and the save come up, the intro leaves on the
// confirm key, then the title's third item opens the options, which fade in. The presses and the
// shots step 1/20 s; the long waits pass in 0.2 s steps, the same time in a quarter of the frames.
constexpr const char* kOpenOptions = "Timestep(0.2)\nFrames(60)\nTimestep(0.05)\nKeypress(Key_Enter)\nFrames(30)\n"
                                     "Keypress(Key_Down)\nFrames(4)\nKeypress(Key_Down)\nFrames(4)\n"
                                     "Keypress(Key_Enter)\nFrames(30)\n";
// Back on the title, confirm opens the options again.
constexpr const char* kReopen = "Keypress(Key_Enter)\nFrames(30)\n";
constexpr const char* kOptionsEntered = "OptionsMenu: entered OptionsMenuStateGraphics";
constexpr const char* kShot = "Keypress(Key_V)\nFrames(2)\nKeypress(Key_V)\n";

struct Region {
    float x0, y0, x1, y1;
};

// The anisotropy spinner's value text.
constexpr Region kAnisotropyValue = {0.6f, 0.52f, 0.76f, 0.575f};
// The save overlay's box.
constexpr Region kSaveOverlay = {0.63f, 0.85f, 0.97f, 0.95f};
// The credits' clip window.
constexpr Region kCreditsClip = {0.2f, 0.25f, 0.8f, 0.84f};
// The lower bar's red Back button.
constexpr FrameRegion kBackButton = {0.3f, 0.9f, 0.46f, 0.95f};

bool isButtonRed(const Vectormath::Scalar::Aos::Vector3& c) { return c.getX() > 150 && c.getY() < 90 && c.getZ() < 90; }

// The mean difference of the two frames' channels over the region, 0 to 255.
float difference(const Frame& a, const Frame& b, const Region& region)
{
    const int32_t x0 = int32_t(region.x0 * kCaptureWidth), x1 = int32_t(region.x1 * kCaptureWidth);
    const int32_t y0 = int32_t(region.y0 * kCaptureHeight), y1 = int32_t(region.y1 * kCaptureHeight);
    double total = 0.0;
    for (int32_t y = y0; y < y1; ++y) {
        for (int32_t x = x0; x < x1; ++x) {
            const Vectormath::Scalar::Aos::Vector3 d = a.pixelAt(x, y) - b.pixelAt(x, y);
            total += std::abs(float(d.getX())) + std::abs(float(d.getY())) + std::abs(float(d.getZ()));
        }
    }
    return float(total / (3.0 * double(x1 - x0) * double(y1 - y0)));
}

// The highest row of the region with a near-white pixel (the credits' text), as a fraction of
// the frame's height; 1 when there is none.
float topOfText(const Frame& frame, const Region& region)
{
    const int32_t x0 = int32_t(region.x0 * kCaptureWidth), x1 = int32_t(region.x1 * kCaptureWidth);
    const int32_t y0 = int32_t(region.y0 * kCaptureHeight), y1 = int32_t(region.y1 * kCaptureHeight);
    for (int32_t y = y0; y < y1; ++y) {
        for (int32_t x = x0; x < x1; ++x) {
            const Vectormath::Scalar::Aos::Vector3 c = frame.pixelAt(x, y);
            if (c.getX() > 200.0f && c.getY() > 200.0f && c.getZ() > 200.0f)
                return float(y) / float(kCaptureHeight);
        }
    }
    return 1.0f;
}

struct OptionsRun {
    std::string report;
    // The first frame of every clip.
    std::vector<Frame> shots;
};

// The game's own settings folder, cleared before and after, and a TEMP folder of the run's.
struct GameFiles {
    GameFiles() { clear(); }
    ~GameFiles() { clear(); }
    void clear() const { Plinth::Testing::deleteFile(config); }

    std::string folder = gameAppDataFolder();
    std::string config = folder + "Config.ini";
};

// The level played from the script until it quits.
void runOptions(const std::string& script, const TemporaryFolder& temp, OptionsRun& run)
{
    TemporaryFolder scripts;
    const std::string scriptFile = scripts / "run.txt";
    Plinth::Testing::writeWholeFile(scriptFile, script + "Quit\n");
    runToItsQuit(
        "-script=" + scriptFile, {"TEMP=" + temp.path(), kAccount},
        [&](const std::vector<std::vector<std::string>>& clips) {
            for (const std::vector<std::string>& files : clips) {
                ASSERT_FALSE(files.empty());
                ASSERT_TRUE(run.shots.emplace_back().read(files.front())) << files.front();
            }
        },
        run.report);
}

// The lines appear in the report in this order.
void expectInOrder(const std::string& report, const std::vector<std::string>& lines)
{
    size_t at = 0;
    for (const std::string& line : lines) {
        const size_t found = report.find(line + "\n", at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << report;
        at = found + line.size();
    }
}

TEST(OptionsRun, AnAppliedAnisotropyIsKeptInConfigIniAndShownAtTheNextStart)
{
    GameFiles files;
    TemporaryFolder temp;
    // 16x at first (shot 0); three rows down, one step left: 8x (shot 1); Done applies it at once,
    // Back leaves behind the save overlay (shot 2) for the title, which opens the options again.
    OptionsRun first;
    runOptions(std::string(kOpenOptions) + kShot +
                   "Keypress(Key_Down)\nFrames(4)\nKeypress(Key_Down)\nFrames(4)\nKeypress(Key_Down)\nFrames(4)\n"
                   "Keypress(Key_Left)\nFrames(4)\n" +
                   kShot + "Keypress(Key_Enter)\nFrames(10)\nKeypress(Key_V)\nKeypress(Key_Escape)\nFrames(2)\n"
                   "Keypress(Key_V)\n" + quarterFramesWait(40) + kReopen,
               temp, first);
    ASSERT_EQ(first.shots.size(), 3u) << first.report;
    expectInOrder(first.report, {kOptionsEntered, "APPLY OPTIONS", "OptionsMenu: storing the options",
                                 "OptionsMenu: the save finished", kOptionsEntered});
    EXPECT_EQ(first.report.find("Do you wish to keep"), std::string::npos);
    EXPECT_GT(difference(first.shots[0], first.shots[1], kAnisotropyValue), 4.0f);
    EXPECT_GT(difference(first.shots[1], first.shots[2], kSaveOverlay), 10.0f) << "the save overlay";
    const std::string config = Plinth::Testing::readWholeFile(files.config);
    EXPECT_NE(config.find("anisotropy 8\n"), std::string::npos) << config;

    // Started again, the options show 8x as the first run did before it applied.
    OptionsRun second;
    runOptions(std::string(kOpenOptions) + kShot, temp, second);
    ASSERT_EQ(second.shots.size(), 1u) << second.report;
    EXPECT_LT(difference(second.shots[0], first.shots[1], kAnisotropyValue), 2.0f);
    EXPECT_GT(difference(second.shots[0], first.shots[0], kAnisotropyValue), 4.0f);
}

TEST(OptionsRun, AMovedMusicVolumeIsStoredInTheSaveOnLeaving)
{
    GameFiles files;
    TemporaryFolder temp;
    // The Audio tab (E), shot once its page is in, the music row, the right arrow held half a
    // second, then Back to the title, which opens the options again.
    OptionsRun run;
    runOptions(std::string(kOpenOptions) + "Keypress(Key_E)\nFrames(10)\n" + kShot +
                   "Keypress(Key_Down)\nFrames(4)\nKeyDown(Key_Right)\nFrames(10)\n"
                   "KeyUp(Key_Right)\nFrames(4)\nKeypress(Key_Escape)\n" + quarterFramesWait(40) + kReopen,
               temp, run);
    // The screen stays drawn as the tab changes.
    ASSERT_EQ(run.shots.size(), 1u) << run.report;
    EXPECT_GT(regionShare(run.shots[0], kBackButton, isButtonRed), 0.3f)
        << describeColour(meanColour(run.shots[0], kBackButton));
    expectInOrder(run.report, {"OptionsMenu: entered OptionsMenuStateAudio", "OptionsMenu: storing the options",
                               "OptionsMenu: the save finished", kOptionsEntered});
    // The save's working copy, which the game leaves in its TEMP folder.
    Plinth::PString host;
    ASSERT_EQ(Vornak::Game::SaveDataFiles::hostPathOf((temp.path() + "Vornak\\Brindlecast\\database.sqlite").c_str(), host),
              Plinth::PE_OK);
    Vornak::Game::DbConnection connection;
    ASSERT_EQ(connection.open(host.getText()), Plinth::PE_OK) << host.getText();
    Vornak::Game::DbQueryResult rows;
    ASSERT_EQ(connection.runQuery(Vornak::Game::DbQuery("select value from options where name = \"MusicVolume\";"),
                                  rows),
              Plinth::PE_OK);
    ASSERT_EQ(rows.getRowCount(), 1u);
    // Up from the default 80 by the held steps.
    const int32_t music = std::atoi(rows.getValueAt(0, 0).getText());
    EXPECT_GT(music, 80);
    EXPECT_LE(music, 100);
}

TEST(OptionsRun, TheCreditsRiseStartAgainBelowTheClipAndGoBackToTheOptions)
{
    GameFiles files;
    TemporaryFolder temp;
    // Shots 1 s, 4 s, 30 s and 44 s after X opens the credits (the text leaves the clip's top some
    // 38 s in), then Back.
    OptionsRun run;
    runOptions(std::string(kOpenOptions) + "Keypress(Key_X)\nFrames(20)\n" + kShot + quarterFramesWait(56) + kShot +
                   quarterFramesWait(516) + kShot + quarterFramesWait(276) + kShot +
                   "Keypress(Key_Escape)\nFrames(30)\n",
               temp, run);
    ASSERT_EQ(run.shots.size(), 4u) << run.report;
    float tops[4];
    for (size_t shot = 0; shot < 4; ++shot)
        tops[shot] = topOfText(run.shots[shot], kCreditsClip);
    EXPECT_LT(tops[0], kCreditsClip.y1) << "the first line shows at the clip's foot";
    EXPECT_LT(tops[1], tops[0] - 0.05f) << "the text rises";
    EXPECT_LT(tops[2], kCreditsClip.y0 + 0.05f) << "the text reaches the clip's top";
    EXPECT_GT(tops[3], tops[2] + 0.15f) << "the text starts again below";
    EXPECT_LT(tops[3], kCreditsClip.y1);
    expectInOrder(run.report, {kOptionsEntered, kOptionsEntered});
}

} // namespace
} // namespace Harvo::Testing
