// A whole computer game, timed: the quick debug game at Stadium01 from counter 0, set back to the
// exhibition's nine innings and played headless at fixed 1/60 s steps until its closing cinematic
// ends (or it is stuck, or an hour of play has passed), once with the players' animation jobs on
// eight workers and once on one. Each run prints simulated seconds over wall seconds beside the
// line score and the pitching decisions of the game it timed; the second says whether its game
// was the first one's.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/core/bench/PBenchmark.h"
#include "engine/core/threads/PThreadPoolWorkStealing.h"
#include "game/players/testsupport/WholeGame.h"

namespace Vornak::dov {
namespace {

namespace PBench = Plinth::PBench;

constexpr uint32_t kCounter = 0;

// The first run's box score, which the later runs should repeat.
std::string& firstBox()
{
    static std::string box;
    return box;
}

class WholeGameBench : public Testing::WholeGame, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(WholeGameBench, PlaysTheDebugGameToItsEnd)
{
    const uint32_t workers = GetParam();
    Plinth::PThreadPoolWorkStealing pool(workers, Plinth::PThreadPool::getMaxJobsPerBatch());
    ASSERT_EQ(pool.initialize(), Plinth::PE_OK);
    mScheduler.setThreadPool(&pool);

    const double start_s = PBench::secondsNow();
    startGame(kCounter);
    const bool over = playToEnd(kLongestGame_s);
    const double wall_s = PBench::secondsNow() - start_s;
    mScheduler.setThreadPool(nullptr);
    pool.terminate();

    const std::string figure = "whole game, " + std::to_string(workers) + (workers == 1 ? " worker" : " workers");
    PBench::printFigure(figure.c_str(), wall_s, "real time", playedSeconds(), PBench::PRatio::ShareOfSpeed);
    std::printf("  %.1f simulated s per wall s; %s after %.0f simulated s\n  %s\n  decisions: %s\n",
                double(playedSeconds()) / wall_s, over ? "over" : isStuck() ? "stuck" : "not over", playedSeconds(),
                lineScoreText().c_str(), decisionsText().empty() ? "none" : decisionsText().c_str());
    if (firstBox().empty())
        firstBox() = boxScoreText();
    else
        std::printf("  the same box score as the first run: %s\n", firstBox() == boxScoreText() ? "yes" : "no");
}

INSTANTIATE_TEST_SUITE_P(Workers, WholeGameBench, ::testing::Values(8u, 1u));

} // namespace
} // namespace Vornak::dov

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // In the order of the table: the first run's game is the one the others repeat.
    ::testing::GTEST_FLAG(shuffle) = false;
    return RUN_ALL_TESTS();
}
