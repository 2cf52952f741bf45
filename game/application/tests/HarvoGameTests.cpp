// The game executable end to end: each test starts Harvo.exe.so as a separate process in its
// runtime folder and watches what it does.
#include <string>

#include <gtest/gtest.h>

#include "game/application/tests/GameProcess.h"

namespace Harvo::Testing {
namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(Game, HelpPrintsTheUsageAndEndsBeforeTheEngineStarts)
{
    for (const char* option : {"-help", "/?", "-h"}) {
        GameProcess game(option);
        ASSERT_TRUE(game.started());
        EXPECT_EQ(game.waitForExit(), 0) << option;
        const std::string report = game.report();
        EXPECT_TRUE(contains(report, "Usage: Harvo.exe.so -resolution=<resolution> -msaa=<msaa> -vsync<vsync> "
                                     "-host=<host> -script=<C:\\script.txt>\n-? -help\n\n"))
            << report;
        EXPECT_FALSE(contains(report, "[THREAD]")) << report;
    }
}

TEST(Game, WithoutThePlatformClientEndsWithOneAfterItsBox)
{
    GameProcess game("-resolution=720p", {"HARVO_CLIENT_NOT_RUNNING"});
    ASSERT_TRUE(game.started());
    EXPECT_EQ(game.waitForExit(), 1);
    const std::string report = game.report();
    EXPECT_TRUE(contains(report, "Fatal Error: Steam must be running to play this game (SteamAPI_Init() failed).\n"))
        << report;
    EXPECT_FALSE(contains(report, "[THREAD]")) << report;
}

TEST(Game, OpensItsWindowPresentsFramesAndEndsWithZeroOnClose)
{
    GameProcess game("-resolution=720p");
    ASSERT_TRUE(game.started());
    GameWindow window;
    ASSERT_TRUE(game.waitForWindow(window)) << game.report();
    EXPECT_EQ(window.title, "Brindlecast (D3D11)");
    EXPECT_EQ(window.clientWidth, 1280);
    EXPECT_EQ(window.clientHeight, 720);

    game.close(window);
    EXPECT_EQ(game.waitForExit(), 0) << game.report();
}

} // namespace
} // namespace Harvo::Testing
