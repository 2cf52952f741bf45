// A whole computer game, timed: the quick debug game at Stadium01 from counter 0, set back to the
// exhibition's nine innings and played headless at fixed 1/60 s steps until its closing cinematic
// ends (or it is stuck, or an hour of play has passed), five times with the players' animation jobs
// on eight workers and five times on one. Each worker count prints the median of simulated seconds
// over wall seconds with the spread over its five games, beside the line score and the pitching
// decisions of the game they played, and whether every game was the first one's. The first worker
// count also prices its last game's background flight predictions: their wall time against a plain
// Bullet world stepping the same balls over the same stadium bodies, and one scheduling round of a
// prediction (the application runs one a frame) as a share of the game's mean step. Every game is
// heard, as the application hears it, on the no-sound output tools/bench gives it.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/threads/PThreadPoolWorkStealing.h"
#include "engine/testsupport/PBenchmark.h"
#include "game/match/flight/BallFlightPath.h"
#include "game/match/testsupport/PlainBallWorld.h"
#include "game/players/testsupport/MatchSoundProject.h"
#include "game/players/testsupport/WholeGame.h"

namespace Vornak::dov {
namespace {

namespace PBench = Plinth::PBench;

constexpr uint32_t kCounter = 0;

// The first game's box score, which every later game should repeat.
std::string& firstBox()
{
    static std::string box;
    return box;
}

// The games of one worker count so far, printed with the last of them.
struct Timings {
    PBench::PTimedPair runs[PBench::kSpreadRuns];
    bool sameBox = true;
};
std::map<uint32_t, Timings>& timingsByWorkers()
{
    static std::map<uint32_t, Timings> timings;
    return timings;
}

// Worker count and run: every run of the first worker count comes before the next count's.
using WorkersAndRun = std::tuple<uint32_t, uint32_t>;

class WholeGameBench : public Testing::WholeGame, public ::testing::WithParamInterface<WorkersAndRun> {
public:
    void SetUp() override
    {
        WholeGame::SetUp();
        ASSERT_EQ(mAudio.start(Testing::matchSoundProject(), Audio::Testing::AudioClock::Device), Plinth::PE_OK);
        mHost->setAudioSystem(&mAudio.mSystem);
    }
    void TearDown() override
    {
        mHost->setAudioSystem(nullptr);
        WholeGame::TearDown();
        mAudio.stop();
    }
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

    Audio::Testing::AudioWorld mAudio;
};

TEST_P(WholeGameBench, PlaysTheDebugGameToItsEnd)
{
    const auto [workers, run] = GetParam();
    Plinth::PThreadPoolWorkStealing pool(workers, Plinth::PThreadPool::getMaxJobsPerBatch());
    ASSERT_EQ(pool.initialize(), Plinth::PE_OK);
    mScheduler.setThreadPool(&pool);

    const double start_s = PBench::secondsNow();
    startGame(kCounter);
    const bool over = playToEnd(kLongestGame_s);
    const double wall_s = PBench::secondsNow() - start_s;
    mScheduler.setThreadPool(nullptr);
    pool.terminate();

    Timings& timings = timingsByWorkers()[workers];
    timings.runs[run] = {wall_s, playedSeconds()};
    if (firstBox().empty())
        firstBox() = boxScoreText();
    timings.sameBox = timings.sameBox && firstBox() == boxScoreText();
    if (run + 1 < PBench::kSpreadRuns)
        return;

    const std::string figure = "whole game, " + std::to_string(workers) + (workers == 1 ? " worker" : " workers");
    PBench::printSpread(figure.c_str(), "real time", PBench::PRatio::ShareOfSpeed, timings.runs);
    std::printf("  %s after %.0f simulated s\n  %s\n  decisions: %s\n", over ? "over" : isStuck() ? "stuck" : "not over",
                playedSeconds(), lineScoreText().c_str(), decisionsText().empty() ? "none" : decisionsText().c_str());
    std::printf("  the same box score in every game as the first: %s\n", timings.sameBox ? "yes" : "no");
    if (timingsByWorkers().size() == 1)
        printPredictionCost(wall_s);
}

INSTANTIATE_TEST_SUITE_P(Workers, WholeGameBench,
                         ::testing::Combine(::testing::Values(8u, 1u), ::testing::Range(0u, PBench::kSpreadRuns)));

} // namespace
} // namespace Vornak::dov

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // In the order of the table: a worker count's runs one after another, the first game the one
    // the others repeat.
    ::testing::GTEST_FLAG(shuffle) = false;
    return RUN_ALL_TESTS();
}
