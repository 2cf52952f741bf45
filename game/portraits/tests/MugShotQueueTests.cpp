// The render queue and its tasks over a studio that records: one player per step, the loaded
// player drawn into the tile at the rendered count, 2n + 1 steps for n players, equal keys
// rendered once, and a task destroyed mid-load finishing its load first.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/testsupport/CapturingSink.h"
#include "game/portraits/CardPoses.h"
#include "game/portraits/MugShotRenderTask.h"
#include "game/portraits/MugShotRenderer.h"
#include "game/portraits/tests/RecordingStudio.h"

namespace Vornak::dov {
namespace {

using Testing::RecordingStudio;
using Testing::numberedLineup;
using State = MugShotRenderTask::State;
using StepResult = MugShotRenderTask::StepResult;

const MugShotKey kHome(0, 5, 5, 0, true);
const MugShotKey kAway(0, 9, 9, 1, true);

// Steps the task and completes each dressing between two steps, as the save's answers do.
uint32_t stepsToFinish(MugShotRenderTask& task, RecordingStudio& studio)
{
    for (uint32_t steps = 1; steps < 100; ++steps) {
        if (task.step() == StepResult::Finished)
            return steps;
        studio.completeDressing();
    }
    return 0;
}

TEST(MugShotRenderTask, DrawsEachLoadedPlayerIntoTheTileOfTheCountBeforeTheCountRises)
{
    RecordingStudio studio;
    MugShotRenderTask task(kHome, 1, numberedLineup(3, 10, true).getEntries(), studio);
    EXPECT_EQ(task.step(), StepResult::Nothing);
    EXPECT_TRUE(studio.takeCalls().empty());
    task.onLineupLoaded();
    EXPECT_EQ(task.getState(), State::ClearAtlas);

    EXPECT_EQ(task.step(), StepResult::Nothing);
    EXPECT_EQ(task.getState(), State::Loading);
    EXPECT_EQ(studio.takeCalls(), (std::vector<std::string>{"clear 1", "dress 10"}));
    // Nothing is drawn while the player is still being dressed.
    EXPECT_EQ(task.step(), StepResult::Nothing);
    studio.completeDressing();
    EXPECT_EQ(task.getState(), State::Loaded);
    EXPECT_EQ(task.getPose(), chooseCardPose(10, kPitcherRole));
    EXPECT_EQ(task.step(), StepResult::Nothing);
    EXPECT_EQ(task.getState(), State::Posed);
    EXPECT_EQ(task.step(), StepResult::PlayerDone);
    EXPECT_EQ(task.getRenderedCount(), 1u);
    // Without an eye colour setting the tile's index picks the view.
    const std::string pose = std::to_string(chooseCardPose(10, kPitcherRole));
    const std::string outfit = std::to_string(cardPoseOutfit(chooseCardPose(10, kPitcherRole)));
    EXPECT_EQ(studio.takeCalls(), (std::vector<std::string>{"pose " + pose + " outfit " + outfit,
                                                            "render 1 tile 0 pose " + pose + " view 0", "dress 11"}));

    studio.mViewSetting = 7;
    studio.completeDressing();
    EXPECT_EQ(task.step(), StepResult::Nothing);
    EXPECT_EQ(task.step(), StepResult::PlayerDone);
    studio.completeDressing();
    task.step();
    EXPECT_EQ(task.step(), StepResult::Finished);
    EXPECT_EQ(task.getRenderedCount(), 3u);
    const std::vector<std::string> calls = studio.takeCalls();
    EXPECT_EQ(calls[1], "render 1 tile 1 pose " + std::to_string(chooseCardPose(11, 0)) + " view 7");
    EXPECT_EQ(calls.back(), "render 1 tile 2 pose " + std::to_string(chooseCardPose(12, 0)) + " view 7");
}

TEST(MugShotRenderTask, NPlayersTakeTwoNPlusOneStepsAndTheAtlasIsClearedOnce)
{
    for (const uint32_t players : {1u, 3u, 20u}) {
        SCOPED_TRACE(players);
        RecordingStudio studio;
        MugShotRenderTask task(kHome, 0, numberedLineup(players, 1).getEntries(), studio);
        task.onLineupLoaded();
        EXPECT_EQ(stepsToFinish(task, studio), 2 * players + 1);
        const std::vector<std::string> calls = studio.takeCalls();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "clear 0"), 1);
        EXPECT_EQ(calls.front(), "clear 0");
    }
}

// Its hook must never reach a destroyed task: the load ends while the task stands.
TEST(MugShotRenderTask, ATaskDestroyedWhileAPlayerLoadsFinishesTheLoadFirst)
{
    RecordingStudio studio;
    {
        MugShotRenderTask task(kHome, 0, numberedLineup(2, 1).getEntries(), studio);
        task.onLineupLoaded();
        task.step();
        ASSERT_EQ(task.getState(), State::Loading);
        studio.takeCalls();
    }
    EXPECT_EQ(studio.takeCalls(), (std::vector<std::string>{"finish", "pose 4 outfit 1"}));
    studio.completeDressing();
    EXPECT_TRUE(studio.takeCalls().empty());
}

class MugShotQueue : public ::testing::Test {
public:
    void onStep(bool done) { mFinishedPlayers += done ? 1 : 0; }

protected:
    void SetUp() override { mRenderer.setStudio(&mStudio); }

    // Steps the queue and completes dressings until it is empty; the step count.
    uint32_t drain()
    {
        for (uint32_t steps = 1; steps < 200; ++steps) {
            mRenderer.step();
            mStudio.completeDressing();
            if (mRenderer.getQueue().empty())
                return steps;
        }
        return 0;
    }
    RecordingStudio mStudio;
    MugShotRenderer mRenderer;
    uint32_t mFinishedPlayers = 0;
};

TEST_F(MugShotQueue, RendersOneRequestAtATimeRaisingTheStepSourceForEveryPlayer)
{
    const Event::ConnectionHandle connection = mRenderer.getStepSource().connect(&MugShotQueue::onStep, this);
    ASSERT_TRUE(mRenderer.requestMugShots(kHome, numberedLineup(2, 1)));
    ASSERT_TRUE(mRenderer.requestMugShots(kAway, numberedLineup(3, 50)));
    ASSERT_EQ(mRenderer.getQueue().size(), 2u);
    EXPECT_EQ(drain(), 5u + 7u);
    EXPECT_EQ(mFinishedPlayers, 5u);
    // The home team's atlas first, then the away team's; one portrait a step.
    std::vector<std::string> renders;
    for (const std::string& call : mStudio.takeCalls()) {
        if (call.starts_with("render") || call.starts_with("clear"))
            renders.push_back(call.substr(0, call.find(" pose")));
    }
    EXPECT_EQ(renders, (std::vector<std::string>{"clear 0", "render 0 tile 0", "render 0 tile 1", "clear 1",
                                                 "render 1 tile 0", "render 1 tile 1", "render 1 tile 2"}));
}

TEST_F(MugShotQueue, WaitsUntilTheStudioIsReady)
{
    mStudio.mReady = false;
    mRenderer.requestMugShots(kHome, numberedLineup(2, 1));
    for (int i = 0; i < 5; ++i)
        mRenderer.step();
    EXPECT_TRUE(mStudio.takeCalls().empty());
    mStudio.mReady = true;
    EXPECT_EQ(drain(), 5u);
}

// A carousel's card request names a team without its line-up: the render reads it first and
// draws nothing before; a read that fails leaves only the atlas cleared, and the queue goes on.
TEST_F(MugShotQueue, ACardRequestReadsItsLineupBeforeDrawingAndAFailedReadOnlyClears)
{
    const MugShotKey card(3, 12, 4, 2, false);
    ASSERT_TRUE(mRenderer.requestCardImages(card));
    EXPECT_EQ(mStudio.takeCalls(), (std::vector<std::string>{"read team 3/12/4 side 2"}));
    for (int i = 0; i < 3; ++i)
        mRenderer.step();
    EXPECT_TRUE(mStudio.takeCalls().empty());
    const Lineup read = numberedLineup(2, 30);
    mStudio.mLineupRead.raise(&read);
    EXPECT_EQ(drain(), 5u);
    EXPECT_EQ(mStudio.takeCalls().size(), 1u + 3u * 2u);

    struct Case {
        const char* name;
        bool readable;
    };
    for (const Case& c : {Case{"failed", true}, Case{"not started", false}}) {
        SCOPED_TRACE(c.name);
        mStudio.mReadable = c.readable;
        mRenderer.reset();
        ASSERT_TRUE(mRenderer.requestCardImages(card));
        if (c.readable)
            mStudio.mLineupRead.raise(nullptr);
        mStudio.takeCalls();
        EXPECT_EQ(drain(), 1u);
        // The carousel's side is none of the game's: the free slot other than the one bound last.
        EXPECT_EQ(mStudio.takeCalls(), (std::vector<std::string>{"clear 1"}));
    }
}

// A rebound slot's queued request is discarded, and destroyed at the next step after finishing
// the load it had started.
TEST_F(MugShotQueue, ARequestWhoseSlotIsReboundIsDiscardedAndGoesAtTheNextStep)
{
    mRenderer.requestMugShots(kHome, numberedLineup(2, 1));
    mRenderer.step();
    mStudio.takeCalls();
    const MugShotKey other(0, 6, 6, 0, true);
    ASSERT_TRUE(mRenderer.requestMugShots(other, numberedLineup(1, 70)));
    EXPECT_EQ(mRenderer.getDiscardedCount(), 1u);
    ASSERT_EQ(mRenderer.getQueue().size(), 1u);
    EXPECT_EQ(mRenderer.getQueue().front()->getKey(), other);
    mRenderer.step();
    EXPECT_EQ(mRenderer.getDiscardedCount(), 0u);
    const std::vector<std::string> calls = mStudio.takeCalls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0], "finish");
    EXPECT_EQ(calls[2], "clear 0");
}

} // namespace
} // namespace Vornak::dov
