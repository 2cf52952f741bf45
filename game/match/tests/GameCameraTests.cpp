#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "base/GlobalRandomState.h"
#include "engine/core/world/PCluster.h"
#include "game/match/GameCamera.h"
#include "game/match/MatchSetup.h"
#include "game/testsupport/FrameworkTestSupport.h"

namespace Vornak::dov {
namespace {

using Game::Testing::CallLog;

constexpr float kFrame_s = 0.05f;

// Writes what the camera announces, stamped with the seconds since its timers started.
struct Announcements {
    CallLog mLog;
    const int* mFrame = nullptr;

    void add(const char* format, double a = 0.0, double b = 0.0)
    {
        char text[96];
        std::snprintf(text, sizeof(text), "%.2f ", *mFrame * double(kFrame_s));
        std::string line = text;
        std::snprintf(text, sizeof(text), format, a, b);
        mLog.push_back(line + text);
    }
    void onStarting(CinematicStarting event) { add("Starting %.0f %.0f", event.kind, event.duringPlay); }
    void onEnding(CinematicEnding event) { add("Ending %.0f %.0f", event.kind, event.duringPlay); }
    void onAngle(CameraAngleChanged event) { add("Angle %.0f", event.angle); }
    void onTransition(ShowTransition event) { add("Transition %.0f %.7f", event.style, event.duration); }
    void onFireworksStarting(FireworksStarting event) { add("Fireworks %.0f", event.show); }
    void onFireworksEnding(FireworksEnding) { add("FireworksEnd"); }
};

class GameCameraTest : public Game::Testing::FrameworkTest {
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        registerFramework({&Plinth::getClassDescriptorFor<GameCamera>()});
        resetGlobalRandomState();
        resetMatchSetup();
        mAnnounced.mFrame = &mFrame;

        mCameraComponent.mLogicClassDescName.set("GameCamera");
        mMatch.attachLogic(mCluster, &mQueue);
        ASSERT_EQ(mMatch.addChild(mCameraComponent), Plinth::PE_OK);
        mCameraComponent.attachLogic(mCluster, &mQueue);
        mCamera = dynamic_cast<GameCamera*>(mCameraComponent.getLogic());
        ASSERT_NE(mCamera, nullptr);
        mCameraComponent.tryInitialise();
        ASSERT_TRUE(mCameraComponent.isInitialised());

        mMatch.subscribe(&Announcements::onStarting, &mAnnounced);
        mMatch.subscribe(&Announcements::onEnding, &mAnnounced);
        mMatch.subscribe(&Announcements::onAngle, &mAnnounced);
        mMatch.subscribe(&Announcements::onTransition, &mAnnounced);
        mMatch.subscribe(&Announcements::onFireworksStarting, &mAnnounced);
        mMatch.subscribe(&Announcements::onFireworksEnding, &mAnnounced);
    }
    void TearDown() override
    {
        resetMatchSetup();
        FrameworkTest::TearDown();
    }

    // Posts at the top of the match and delivers it, as the world's frame does.
    template <class E>
    void post(const E& event)
    {
        mMatch.broadcastEvent(event);
        mQueue.dispatchAll();
    }
    // A cinematic as the match schedules it; the frame that follows starts the camera's new timers.
    void schedule(int32_t kind, bool duringPlay)
    {
        post(CinematicScheduled(kind, duringPlay));
        frame();
        mFrame = 0;
    }
    void frame()
    {
        mCameraComponent.tickTimers(kFrame_s);
        mQueue.dispatchAll();
    }
    void runFor(float seconds)
    {
        for (int count = int(std::lround(seconds / kFrame_s)); count > 0; --count) {
            ++mFrame;
            frame();
        }
    }
    const CameraState& state(CameraStateIndex index) const { return mCamera->getState(index); }

    Plinth::PCluster mCluster;
    Event::PendingDispatchQueue mQueue;
    Game::SimulationComponent mMatch;
    Game::SimulationComponent mCameraComponent;
    GameCamera* mCamera = nullptr;
    int mFrame = 0;
    Announcements mAnnounced;
};

TEST_F(GameCameraTest, EachKindStartsAtOnceCutsToItsShotsAndEndsAfterItsDurationsForTwoComputerTeams)
{
    struct Case {
        int32_t kind;
        bool duringPlay;
        std::vector<int32_t> shots;
        // When the sequence starts and ends, on the 0.05 s frames.
        float start_s;
        float end_s;
    };
    const Case cases[] = {
        {0, false, {400}, 0.05f, 8.0f},
        {1, false, {401}, 0.05f, 6.0f},
        {2, false, {402}, 0.05f, 3.5f},
        {3, true, {403, 404}, 0.15f, 3.15f},
        {4, true, {405}, 0.15f, 2.65f},
        {5, true, {408, 409}, 0.15f, 3.65f},
        {6, true, {410, 411}, 0.15f, 3.65f},
        {8, true, {416, 417}, 0.5f, 3.5f},
        {9, true, {418}, 1.0f, 3.5f},
        {10, false, {419}, 0.05f, 15.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        mAnnounced.mLog.clear();
        schedule(c.kind, c.duringPlay);
        EXPECT_TRUE(mCamera->isCinematicActive());
        runFor(c.end_s + 1.0f);

        char expected[64];
        std::vector<std::string> milestones;
        std::vector<int32_t> shots;
        for (const std::string& line : mAnnounced.mLog) {
            if (line.find("Starting") != std::string::npos || line.find("Ending") != std::string::npos)
                milestones.push_back(line);
            int32_t angle = 0;
            if (std::sscanf(line.c_str(), "%*f Angle %d", &angle) == 1)
                shots.push_back(angle);
        }
        ASSERT_EQ(milestones.size(), 2u);
        std::snprintf(expected, sizeof(expected), "%.2f Starting %d %d", c.start_s, c.kind, c.duringPlay);
        EXPECT_EQ(milestones[0], expected);
        std::snprintf(expected, sizeof(expected), "%.2f Ending %d %d", c.end_s, c.kind, c.duringPlay);
        EXPECT_EQ(milestones[1], expected);
        EXPECT_EQ(shots, c.shots);
        EXPECT_FALSE(mCamera->isCinematicActive());
    }
}

TEST_F(GameCameraTest, ASequenceDuringPlayCutsBehindShortTransitionsAndAHalfInningStartClosesWithTheLongOne)
{
    schedule(5, true);
    runFor(4.0f);
    EXPECT_EQ(mAnnounced.mLog, (CallLog{
                                   "0.05 Transition 0 0.2666667",
                                   "0.15 Starting 5 1",
                                   "0.15 Angle 408",
                                   "1.50 Transition 0 0.2666667",
                                   "1.65 Angle 409",
                                   "3.50 Transition 0 0.2666667",
                                   "3.65 Ending 5 1",
                               }));

    mAnnounced.mLog.clear();
    schedule(1, false);
    runFor(7.0f);
    EXPECT_EQ(mAnnounced.mLog, (CallLog{
                                   "0.05 Starting 1 0",
                                   "0.05 Angle 401",
                                   "5.80 Transition 1 0.8000000",
                                   "6.00 Ending 1 0",
                               }));
}

TEST_F(GameCameraTest, AHumanSideLengthensTheGameStartTheHalfInningStartAndTheWalkUp)
{
    getMatchSetup().mAwayTeam->mSlots[1].mUser = 3;
    const float ends[][2] = {{0, 14.0f}, {1, 14.0f}, {2, 6.0f}};
    for (const auto& [kind, end_s] : ends) {
        mAnnounced.mLog.clear();
        schedule(int32_t(kind), false);
        runFor(end_s - kFrame_s);
        EXPECT_TRUE(mCamera->isCinematicActive()) << kind;
        runFor(kFrame_s);
        EXPECT_FALSE(mCamera->isCinematicActive()) << kind;
    }
}

TEST_F(GameCameraTest, ASkipEndsTheSequenceOnceAfterAShortTransitionWithNoFurtherCuts)
{
    schedule(3, true);
    runFor(1.0f);
    post(CinematicSkipped());
    post(CinematicSkipped());
    EXPECT_TRUE(mCamera->isCinematicSkipped());
    runFor(5.0f);
    // The ending's timer, made during the frame's delivery, starts with the next frame.
    EXPECT_EQ(mAnnounced.mLog, (CallLog{
                                   "0.05 Transition 0 0.2666667",
                                   "0.15 Starting 3 1",
                                   "0.15 Angle 403",
                                   "1.00 Transition 0 0.2666667",
                                   "1.25 Ending 3 1",
                               }));
    EXPECT_FALSE(mCamera->isCinematicActive());

    // With nothing running a skip does nothing; the next cinematic clears the mark.
    mAnnounced.mLog.clear();
    post(CinematicSkipped());
    EXPECT_TRUE(mAnnounced.mLog.empty());
    schedule(2, false);
    EXPECT_FALSE(mCamera->isCinematicSkipped());
}

} // namespace
} // namespace Vornak::dov
