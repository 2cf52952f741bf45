// The match entered by a level change from the menus: the pause menu's restart fades to the
// stadium again, whose match is the set-up's as it stands (the debug game's teams and innings),
// built once the first match has gone with its level; the pause menu's quit then leaves the
// played match for the front end, and the game closes cleanly.
#include <string>

#include <gtest/gtest.h>

#include "engine/testsupport/FileTestHelpers.h"
#include "game/application/tests/GameProcess.h"

namespace Harvo::Testing {
namespace {

using Plinth::Testing::TemporaryFolder;

constexpr const char* kRunScript = "Z:" HARVO_MEDIA_SOURCE "/harvo/tests/MatchEntryRun.txt";
// The platform client's account names the keyboard's player, who then joins and may pause.
constexpr const char* kAccount = "HARVO_CLIENT_ACCOUNT=Tester";
constexpr const char* kMatchStarted = "Match started at stadium 1: team 1 (home) against team 2 (away), 2 innings\n";
constexpr const char* kFrontEndReached = "the front end has had its time\n";
// Two stadium loads and the front end's, on a busy machine.
constexpr uint32_t kRunPatience_ms = 10u * 60u * 1000u;

size_t occurrences(const std::string& text, const std::string& line)
{
    size_t count = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + line.size()))
        ++count;
    return count;
}

TEST(MatchEntryRun, ARestartFromThePauseMenuPlaysTheMatchSetUpAgainAndAQuitThenReachesTheFrontEnd)
{
    TemporaryFolder temp;
    GameProcess game(std::string("-resolution=720p -matchlevel Stadium01 -seed 0 -script=") + kRunScript,
                     {"TEMP=" + temp.path(), kAccount});
    GameWindow window;
    ASSERT_TRUE(game.started() && game.waitForWindow(window)) << game.report();
    // The run goes on past the quit: the match that had been played has left cleanly.
    EXPECT_TRUE(game.waitForReport(kFrontEndReached, kRunPatience_ms)) << game.report();
    EXPECT_EQ(game.waitForExit(), 0) << game.report();
    const std::string report = game.report();
    EXPECT_EQ(occurrences(report, kMatchStarted), 2u) << report;
    // The second match came after the restart was asked for, and the quit after it.
    EXPECT_GT(report.rfind(kMatchStarted), report.find("restart asked")) << report;
    EXPECT_GT(report.find("quit asked"), report.rfind(kMatchStarted)) << report;
}

} // namespace
} // namespace Harvo::Testing
