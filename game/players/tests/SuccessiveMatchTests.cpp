// Matches played one after another in one process, as the game plays them: the animation clock
// runs on between them, and a later match still plays as the process's first would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/PTimeController.h"
#include "game/players/testsupport/WholeGame.h"

namespace Vornak::dov {
namespace {

using Plinth::PAnimation::PTimeController;
using Testing::WholeGame;

// What a game left behind: its box score, every event in order and its length.
struct PlayedGame {
    std::string boxScore;
    std::vector<std::string> events;
    float seconds = 0.0f;
};

// One whole game in a world of its own, made and released as a test of the fixture would be.
class OneGame : public WholeGame {
public:
    void TestBody() override {}

    // The one-inning debug game from counter 0, begun with the animation clock at `clock_s`.
    void play(float clock_s, PlayedGame& played)
    {
        // Each test of the fixture starts the clock from zero; the game's clock runs on from the
        // match before.
        ASSERT_EQ(PTimeController::advanceGlobalTime(clock_s), Plinth::PE_OK);
        startGame(0, 1);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(playToEnd(kLongestGame_s)) << lineScoreText();
        played = {boxScoreText(), mLog.entries(), playedSeconds()};
    }
};

class SuccessiveMatches : public ::testing::Test {
public:
    static void SetUpTestSuite() { WholeGame::SetUpTestSuite(); }
    static void TearDownTestSuite() { WholeGame::TearDownTestSuite(); }

    static void playInAWorldOfItsOwn(float clock_s, PlayedGame& played)
    {
        OneGame game;
        game.SetUp();
        if (!HasFatalFailure())
            game.play(clock_s, played);
        game.TearDown();
    }
};

TEST_F(SuccessiveMatches, TheSecondMatchPlaysAsAFreshOne)
{
    PlayedGame fresh;
    playInAWorldOfItsOwn(0.0f, fresh);
    ASSERT_FALSE(HasFailure());

    PlayedGame second;
    playInAWorldOfItsOwn(PTimeController::getGlobalTime(), second);
    EXPECT_EQ(second.boxScore, fresh.boxScore);
    EXPECT_EQ(second.seconds, fresh.seconds);
    EXPECT_EQ(second.events, fresh.events);
}

} // namespace
} // namespace Vornak::dov
