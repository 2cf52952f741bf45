// A person playing the quick debug game at Stadium01 through the game's window, with the keys and
// the mouse a player of their own: each run plays from counter 0 one step a frame, and ends once
// the game's report says what the person did.
#include <cstdint>
#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

#include "engine/testsupport/FileTestHelpers.h"
#include "game/application/tests/GameProcess.h"
#include "game/application/tests/KeyboardAndMouseOnTheirOwn.h"

namespace Vornak::dov {
namespace {

using Harvo::Testing::GameProcess;
using Harvo::Testing::GameWindow;
using Harvo::Testing::KeyboardAndMouseOnTheirOwn;
using Plinth::Testing::TemporaryFolder;

// The level, the save and the set-up, then the first batter's walk to the box: a drawn match
// plays a few steps a second on a busy machine.
constexpr uint32_t kRunPatience_ms = 25u * 60u * 1000u;
// The waits poll every 20 ms or so: the inputs go down for this many polls, then up for as many,
// long enough for a slow frame to see each.
constexpr uint32_t kPollsPerPress = 40;
constexpr uint8_t kKeyW = 0x57;

// Plays with the player seated by `users` while the window gets, press after press, the left mouse
// button and the W key, the mouse moving right a little all the while; true once the report holds
// every line of `lines` (false when the game ended first or took too long). The game is closed then
// and ends with 0.
bool playUntilReported(const std::string& users, std::initializer_list<const char*> lines, std::string& report)
{
    const KeyboardAndMouseOnTheirOwn keyboard;
    TemporaryFolder temp;
    GameProcess game("-resolution=720p -matchlevel Stadium01 -seed 0 -fixedstep -nocrowd -matchusers " + users,
                     {"TEMP=" + temp.path()});
    GameWindow window;
    if (!game.started() || !game.waitForWindow(window)) {
        report = game.report();
        return false;
    }
    uint32_t polls = 0;
    bool down = false;
    const auto allReported = [&] {
        const std::string text = game.report();
        for (const char* line : lines) {
            if (text.find(line) == std::string::npos)
                return false;
        }
        return true;
    };
    const bool reported = game.waitFor(
        [&] {
            if (allReported())
                return true;
            if (polls++ % kPollsPerPress == 0) {
                down = !down;
                game.sendMouseButton(window, GameProcess::MouseButton::Left, down);
                game.sendKey(window, kKeyW, down);
            }
            game.sendMouseMove(window, 1, 0);
            return false;
        },
        kRunPatience_ms);
    game.sendMouseButton(window, GameProcess::MouseButton::Left, false);
    game.sendKey(window, kKeyW, false);
    game.close(window);
    EXPECT_EQ(game.waitForExit(), 0);
    report = game.report();
    return reported;
}

// The home side's player pitches the top of the first against the computer's batter: a click is
// his basic pitch, and the aim game that follows it runs out its time and ends with a grade.
TEST(HumanPlayRun, TheHomePlayerThrowsABasicPitchAndFinishesTheAimGame)
{
    std::string report;
    EXPECT_TRUE(playUntilReported("home:kbm", {"The human pitches: basic, ", "The aim game ends: accuracy "}, report))
        << report;
    EXPECT_LT(report.find("The human pitches: basic, "), report.find("The aim game ends: accuracy ")) << report;
}

// The visitors' player bats in the top of the first (the bottom is out of a test's reach at the
// drawn match's pace): a click is his contact swing.
TEST(HumanPlayRun, TheVisitingPlayerSwingsWithAClick)
{
    std::string report;
    EXPECT_TRUE(playUntilReported("away:kbm", {"The human swings: contact"}, report)) << report;
}

} // namespace
} // namespace Vornak::dov
