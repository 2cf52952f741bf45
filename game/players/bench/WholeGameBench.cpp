// A whole computer game, timed: the quick debug game at Stadium01 from counter 0, set back to the
// exhibition's nine innings and played headless at fixed 1/60 s steps until its closing cinematic
// ends (or it is stuck, or an hour of play has passed), once with the players' animation jobs on
// eight workers and once on one. Each run prints simulated seconds over wall seconds beside the
// line score and the pitching decisions of the game it timed; the second says whether its game
// was the first one's. The first run also prices the game's background flight predictions: their
// wall time against a plain Bullet world stepping the same balls over the same stadium bodies, and
// one scheduling round of a prediction (the application runs one a frame) as a share of the
// game's mean step.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/bench/PBenchmark.h"
#include "engine/core/threads/PThreadPoolWorkStealing.h"
#include "game/match/BallFlightPath.h"
#include "game/match/bench/PlainBallWorld.h"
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

class WholeGameBench : public Testing::WholeGame, public ::testing::WithParamInterface<uint32_t> {
public:
    void printPredictionCost(double wall_s)
    {
        const std::vector<FinishedPrediction>& predictions = finishedPredictions();
        std::unique_ptr<Plinth::PCluster> stadium(Bench::loadStadiumCollision(kStadiumPhysics));
        ASSERT_NE(stadium, nullptr);
        ASSERT_FALSE(predictions.empty());
        Bench::PlainBallWorld plain(stadium.get());
        double predicted_s = 0.0;
        uint32_t rounds = 0;
        for (const FinishedPrediction& prediction : predictions) {
            predicted_s += prediction.wall_s;
            rounds += prediction.rounds;
        }
        const double plain_s = PBench::bestOf(3, [&] {
            for (const FinishedPrediction& prediction : predictions) {
                plain.launch(prediction.position, prediction.velocity, prediction.spin);
                plain.stepTicks(prediction.samples);
            }
        });
        const double count = double(predictions.size());
        PBench::printFigure("one background flight prediction", predicted_s / count,
                            "plain world, the same ball and bodies", plain_s / count, PBench::PRatio::MultipleOfTime);
        PBench::printFigure("one round of a prediction", predicted_s / double(rounds), "the game's mean step",
                            wall_s / double(playedSeconds() / kFrame_s), PBench::PRatio::MultipleOfTime);
        std::printf("  %zu predictions in the game, %.1f rounds each\n", predictions.size(), double(rounds) / count);
    }
};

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
    if (firstBox().empty()) {
        firstBox() = boxScoreText();
        printPredictionCost(wall_s);
    }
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
