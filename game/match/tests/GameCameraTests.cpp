/*
 * A camera object is attached below a match component, events are posted at the match, and the
 * simulation is stepped in frames of 0.05 s while a recorder subscribed at the match writes down
 * what comes back. Most tests compare that record, as timestamped lines or as one description per
 * cut, with literal lists; others read the camera's placement, its lens or the effects' log. The
 * sequences depend on global state: the random counter that picks shots, the match setup, the
 * season context and the crowd's counter. Tests therefore set that state before they schedule a
 * cinematic, and the fixture resets what it shares with its neighbours.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "base/ClusterObjectFactory.h"
#include "base/GlobalRandomState.h"
#include "engine/animation/PAnimationChannel.h"
#include "engine/animation/PAnimationClip.h"
#include "engine/animation/PAnimationKeyDataType.h"
#include "engine/animation/PAnimationSet.h"
#include "engine/animation/PTimeController.h"
#include "engine/audio/PAudioEvent.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PEntity.h"
#include "engine/physics/PPhysicsMaterial.h"
#include "engine/physics/PCameraControllerComponent.h"
#include "engine/scene/PNode.h"
#include "engine/testsupport/CapturingSink.h"
#include "game/animation/StateMachineScheduler.h"
#include "game/audio/testsupport/AudioTestSupport.h"
#include "game/match/ball/MatchPhysics.h"
#include "game/match/camera/CameraStates.h"
#include "game/match/camera/GameCamera.h"
#include "game/match/flight/BallFlightPath.h"
#include "game/match/field/FieldSpotTable.h"
#include "game/match/setup/MatchSetup.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateSituation.h"
#include "game/match/state/GameStateTeams.h"
#include "game/match/umpires/UmpireSim.h"
#include "game/presentation/CrowdCounters.h"
#include "game/season/records/SeasonGameSetup.h"
#include "game/testsupport/EffectLog.h"
#include "game/testsupport/FrameworkTestSupport.h"
#include "game/testsupport/SuitePhysicsInterface.h"

namespace Vornak::dov {
namespace {

using Game::Testing::CallLog;

// The step of one frame, and the unit of the record's timestamps. Expected times must be multiples
// of it: something due at 12.97 s shows up on the next frame, as 13.00.
constexpr float kFrame_s = 0.05f;

// The shot a cut went to: its id, the state and what the state was given.
std::string describeShot(const GameCamera& camera)
{
    // Indexed by the numeric value of CameraStateIndex, so the names must stand in the order of
    // its enumerators, and a new state needs a name here before its shots can be described.
    static const char* const kStateNames[] = {"Static",         "Tween",    "Cinematic", "FollowBall",
                                              "TrackCharacter", "CrowdPov", "BallPath"};
    const CameraStateIndex index = camera.getCurrentStateIndex();
    const CameraState& state = camera.getState(index);
    const CameraShotSettings& settings = state.getSettings();
    std::string text = std::to_string(settings.mAngleId) + " " + kStateNames[int32_t(index)];
    // The tween's number is its position in kCameraTweens counted from one, so the pointer at
    // index 7 reads T8. This holds only for a pointer into that table; a copied tween would give a
    // meaningless number.
    if (settings.mTween)
        text += " T" + std::to_string(settings.mTween - kCameraTweens + 1) + (settings.mMirror ? " mirrored" : "");
    // The index says which class the state has, which is what makes the static_cast valid. A shot
    // with no entry to play is written as "none" instead of reading through null.
    if (index == CameraStateIndex::Cinematic) {
        const CameraSetEntry* playing = static_cast<const CameraStateCinematic&>(state).getPlaying();
        text += std::string(" ") + (playing ? playing->mAnimationName : "none");
    }
    if (index == CameraStateIndex::TrackCharacter && !settings.mTrackOnce)
        text += " following";
    return text;
}

// Writes what the camera announces, stamped with the seconds since its timers started, and each
// shot it cuts to.
struct Announcements {
    // The full record in order of delivery, one line for each announcement. The shots are kept
    // apart in the second list, so that a test about choices need not list times and transitions.
    CallLog mLog;
    CallLog mShots;
    // Points at the fixture's counter, so that setting the counter back to zero restarts the
    // timestamps too. Since add() reads through it, it must be set before the first event is
    // delivered.
    const int* mFrame = nullptr;
    const GameCamera* mCamera = nullptr;

    // Both values travel as double, so a format must use floating conversions: flags and kinds are
    // printed with %.0f, and true reads as 1. A format with fewer conversions simply leaves the
    // extra arguments unused.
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
    // The event is read for its angle alone; everything else in the shot's description comes from
    // the camera at the moment of delivery. The description is therefore right only if the camera
    // already holds the announced shot and has not moved on to another.
    void onAngle(CameraAngleChanged event)
    {
        add("Angle %.0f", event.angle);
        mShots.push_back(describeShot(*mCamera));
    }
    void onTransition(ShowTransition event) { add("Transition %.0f %.7f", event.style, event.duration); }
    void onFireworksStarting(FireworksStarting event) { add("Fireworks %.0f", event.show); }
    void onFireworksEnding(FireworksEnding) { add("FireworksEnd"); }
};

class GameCameraTest : public Game::Testing::FrameworkTest {
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        registerFramework(
            {&Plinth::getClassDescriptorFor<GameStateRoot>(), &Plinth::getClassDescriptorFor<GameCamera>()});
        // The counter and the match setup are global and would otherwise carry over from the test
        // that ran before: a human user left in a slot changes durations, views and fireworks.
        resetGlobalRandomState();
        resetMatchSetup();
        mAnnounced.mFrame = &mFrame;

        // The camera's component below the match's root, as the game object builds them, on an
        // entity with the controller that places the camera.
        ASSERT_EQ(mEntity.addComponent(mCameraComponent), Plinth::PE_OK);
        ASSERT_EQ(mEntity.addComponent(mController), Plinth::PE_OK);
        mMatch.mLogicClassDescName.set("GameStateRoot");
        mCameraComponent.mLogicClassDescName.set("GameCamera");
        // The class names must be set before this point, because attaching creates the logic that
        // they name. The match comes first, then the camera's component is added below it and
        // attached in turn.
        mMatch.attachLogic(mCluster, &mQueue);
        ASSERT_EQ(mMatch.addChild(mCameraComponent), Plinth::PE_OK);
        mCameraComponent.attachLogic(mCluster, &mQueue);
        // Gives null if the component made some other logic, and the assertion below then ends the
        // set-up before the pointer is used.
        mCamera = dynamic_cast<GameCamera*>(mCameraComponent.getLogic());
        ASSERT_NE(mCamera, nullptr);
        mCameraComponent.tryInitialise();
        mMatch.tryInitialise();
        ASSERT_TRUE(mMatch.isInitialised());
        mRoot = getGameStateRoot();
        ASSERT_EQ(mRoot, mMatch.getLogic());
        // Has to come before the subscriptions below, since onAngle describes the shot through
        // this pointer.
        mAnnounced.mCamera = mCamera;

        // Subscribed at the match and not at the camera's own component, so a line in the record
        // also shows that the announcement made its way up from the child to the match.
        mMatch.subscribe(&Announcements::onStarting, &mAnnounced);
        mMatch.subscribe(&Announcements::onEnding, &mAnnounced);
        mMatch.subscribe(&Announcements::onAngle, &mAnnounced);
        mMatch.subscribe(&Announcements::onTransition, &mAnnounced);
        mMatch.subscribe(&Announcements::onFireworksStarting, &mAnnounced);
        mMatch.subscribe(&Announcements::onFireworksEnding, &mAnnounced);
    }
    void TearDown() override
    {
        // The fireworks test writes playoff standings into this global context; assigning a fresh
        // one keeps them out of the tests that follow.
        getSeasonGameContext() = SeasonGameContext();
        // As the world releases a cluster: every logic lets go before any is deleted, so the camera
        // hands the controller back before the controller goes.
        if (mRoot)
            mRoot->release();
        // TearDown also runs when an assertion in SetUp failed, so the camera and the root can
        // still be null here.
        if (mCamera)
            mCamera->release();
        mCameraComponent.release(mCluster);
        mMatch.release(mCluster);
        resetMatchSetup();
        FrameworkTest::TearDown();
    }

    // Posts at the top of the match and delivers it, as the world's frame does.
    template <class E>
    void post(const E& event)
    {
        // The broadcast leaves its deliveries in the queue, and dispatchAll carries them out at
        // once. When post() returns, the camera has reacted, so a test can check its immediate
        // effects without running a frame.
        mMatch.broadcastEvent(event);
        mQueue.dispatchAll();
    }
    // A cinematic as the match schedules it; the frame that follows starts the camera's new timers.
    void schedule(int32_t kind, bool duringPlay)
    {
        // After this the counter is back at zero and the timers are running, so the first frame of
        // a following runFor() is stamped 0.05. Lines written while the event is posted or in this
        // first frame still carry the count of the run before.
        post(CinematicScheduled(kind, duringPlay));
        frame();
        mFrame = 0;
    }
    void frame()
    {
        // Timers first, then the queue: what a timer announces is delivered in the same frame and
        // gets that frame's timestamp. In the other order it would appear one frame late and the
        // expected times would no longer match.
        mCameraComponent.tickTimers(kFrame_s);
        mQueue.dispatchAll();
    }
    void runFor(float seconds)
    {
        // Rounded and not truncated, because a quotient such as 3.65 / 0.05 can come out just
        // below 73 in floats and would lose a frame. The counter is raised before the frame runs,
        // so lines carry the time at the frame's end.
        for (int count = int(std::lround(seconds / kFrame_s)); count > 0; --count) {
            ++mFrame;
            frame();
        }
    }
    const CameraState& state(CameraStateIndex index) const { return mCamera->getState(index); }
    // Where the camera stands and what it looks along, from the placement the controller gave it.
    Vector3 cameraPosition() const { return placement().getTranslation(); }
    // The camera looks along its negative z axis, so the view direction is the third column with
    // its sign turned.
    Vector3 cameraForward() const { return -placement().getCol(2).getXYZ(); }
    Matrix4 placement() const
    {
        const Plinth::PWorldMatrix* matrix = mCamera->getCamera().getLocalToWorldMatrix();
        // Before any placement the identity stands in, which reads as a camera at the origin
        // looking down the negative z axis.
        return matrix ? matrix->getMatrix4() : Matrix4::identity();
    }

    Plinth::PCluster mCluster;
    Event::PendingDispatchQueue mQueue;
    Game::SimulationComponent mMatch;
    Plinth::PEntity mEntity;
    Game::SimulationComponent mCameraComponent;
    Plinth::PGameplay::PCameraControllerComponent mController;
    GameCamera* mCamera = nullptr;
    GameStateRoot* mRoot = nullptr;
    // Frames since the last schedule(), or since the start of the test where nothing is scheduled.
    // post() does not advance it, so an event posted after one second of frames is stamped 1.00.
    int mFrame = 0;
    Announcements mAnnounced;
};

TEST_F(GameCameraTest, EachKindStartsAtOnceCutsToItsShotsAndEndsAfterItsDurationsForTwoComputerTeams)
{
    // One row per cinematic kind. Kind 7, the home run, is left to tests of its own because its
    // start follows the predicted landing. Kinds outside play start on the first frame; those
    // during play start later, at 0.15 s, 0.50 s or 1.00 s.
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
    // The rows share one camera, so they also check that a finished sequence leaves nothing behind
    // that shifts the next one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        mAnnounced.mLog.clear();
        schedule(c.kind, c.duringPlay);
        EXPECT_TRUE(mCamera->isCinematicActive());
        // The extra second is there to catch what should not come: a second ending would break the
        // count of two milestones, and a late cut would lengthen the list of shots.
        runFor(c.end_s + 1.0f);

        char expected[64];
        std::vector<std::string> milestones;
        std::vector<int32_t> shots;
        for (const std::string& line : mAnnounced.mLog) {
            if (line.find("Starting") != std::string::npos || line.find("Ending") != std::string::npos)
                milestones.push_back(line);
            int32_t angle = 0;
            // The starred conversion skips the timestamp and is not counted, so a result of 1
            // means that the angle was read. Lines of other announcements stop matching at the
            // word Angle and give 0.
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

// A transition is announced ahead of its cut, so the cut falls while it is still running. The
// short one lasts 0.267 s and leads by 0.10 s at the opening and 0.15 s afterwards; the long one
// lasts 0.8 s and leads the end by 0.20 s. Kind 1, outside play, opens without any.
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
    // One user in one slot of one team is enough to lengthen the sequences: 8 s become 14 s, 6 s
    // become 14 s and 3.5 s become 6 s.
    getMatchSetup().mAwayTeam->mSlots[1].mUser = 3;
    const float ends[][2] = {{0, 14.0f}, {1, 14.0f}, {2, 6.0f}};
    for (const auto& [kind, end_s] : ends) {
        mAnnounced.mLog.clear();
        schedule(int32_t(kind), false);
        // Stops one frame short of the end, so the two checks pin the ending to a single frame:
        // still active before it, over after it.
        runFor(end_s - kFrame_s);
        EXPECT_TRUE(mCamera->isCinematicActive()) << kind;
        runFor(kFrame_s);
        EXPECT_FALSE(mCamera->isCinematicActive()) << kind;
    }
}

// The skip comes at 1.00 s, before the second shot, which was due at 1.65 s, and before the
// regular ending at 3.15 s. Neither may turn up in the five seconds that follow, and the repeated
// skip must add neither a transition nor an ending.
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

// A skip silences the presentation's sounds (category 7) with the sequence; the others play on.
TEST_F(GameCameraTest, ASkipStopsThePresentationsSoundsAndNoOthers)
{
    Audio::Testing::AudioWorld audio;
    ASSERT_EQ(audio.start(Audio::Testing::projectOf({Audio::Testing::soundEvent("sting", false, {}, 7),
                                                     Audio::Testing::soundEvent("crowd", false, {}, 1)})),
              Plinth::PE_OK);
    for (int32_t index : {0, 1}) {
        Plinth::PAudio::PAudioEvent event;
        ASSERT_EQ(audio.mSystem.getEventByIndex(index, event), Plinth::PE_OK) << index;
        ASSERT_EQ(event.play(), Plinth::PE_OK) << index;
        // Gives up the test's handle, not the sound: the crowd and the sting both play on, which
        // the log further down relies on.
        event.release();
    }
    schedule(3, true);
    runFor(1.0f);
    // Takes the lines written so far and drops them, so that the comparison below sees just what
    // the skip itself caused.
    Audio::Testing::takeLogText();
    post(CinematicSkipped());
    EXPECT_EQ(Audio::Testing::takeLogText(), std::vector<std::string>{"kill sting"});
}

TEST_F(GameCameraTest, TheShotsDrawFromTheSharedCounterInTheirOrder)
{
    // A row fixes the counter before the sequence and checks it afterwards; the difference is the
    // number of draws. Kind 1 from counter 1 ends at 4: two chances and the choice of a camera.
    // From counter 0 the first chance already succeeds, so it ends at 2. A draw added or dropped
    // anywhere shifts the choices made after it.
    struct Case {
        int32_t kind;
        uint32_t counter;
        CallLog shots;
        uint32_t counterAfter;
    };
    const Case cases[] = {
        // Even a set of one camera draws.
        {0, 0, {"400 Cinematic GameStart01"}, 1},
        // 0.128 < 0.15: the dugouts and bullpens; then 0.444 and 0.051 < 0.5: the pans; then 0.883
        // and 0.705: the statics. The camera is the next value modulo the set's size.
        {1, 0, {"401 Cinematic BullPenAway01"}, 2},
        {1, 1, {"401 Cinematic Pan04"}, 4},
        {1, 12, {"401 Cinematic Static05"}, 15},
        // The two low bits of the next value: 3 and 2.
        {2, 0, {"402 Tween T4"}, 1},
        {2, 4, {"402 Tween T3"}, 5},
        {3, 0, {"403 Tween T7", "404 Tween T8 mirrored"}, 1},
        {3, 4, {"403 Tween T7", "404 Tween T9"}, 5},
        {4, 0, {"405 Tween T5"}, 0},
        {5, 0, {"408 Tween T10", "409 Tween T12"}, 0},
        {6, 0, {"410 Tween T11", "411 Tween T12"}, 0},
        // 0.128 < 0.5 follows the batter; then the low bit of the next value picks T16.
        {7, 0, {"412 TrackCharacter following", "413 CrowdPov", "414 BallPath", "415 Tween T16"}, 2},
        {7, 4, {"412 Tween T17 mirrored", "413 CrowdPov", "414 BallPath", "415 Tween T15"}, 6},
        {8, 0, {"416 Tween T14", "417 Tween T13 mirrored"}, 1},
        {9, 0, {"418 Tween T13"}, 0},
        {10, 0, {"419 Tween T18 mirrored"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        SCOPED_TRACE(c.counter);
        mAnnounced.mShots.clear();
        resetGlobalRandomState(c.counter);
        // Kinds 3 to 9 are scheduled as during play, as in the table of durations above.
        schedule(c.kind, c.kind >= 3 && c.kind <= 9);
        // Long enough for the 15 s of kind 10 and for the four shots of kind 7, so a case does not
        // run into the next one.
        runFor(20.0f);
        EXPECT_EQ(mAnnounced.mShots, c.shots);
        EXPECT_EQ(getGlobalRandomState().mCounter, c.counterAfter);
    }

    // From one counter, the same shots again.
    CallLog runs[2];
    for (CallLog& shots : runs) {
        mAnnounced.mShots.clear();
        resetGlobalRandomState(7);
        for (int32_t kind = 0; kind <= 10; ++kind) {
            schedule(kind, false);
            runFor(20.0f);
        }
        shots = mAnnounced.mShots;
    }
    EXPECT_EQ(runs[0], runs[1]);
    // The sum over the eleven kinds: four shots for kind 7, two each for kinds 3, 5, 6 and 8, and
    // one for each of the other six. Without this check two empty lists would count as equal.
    EXPECT_EQ(runs[0].size(), 18u);
}

// The landing at 2 s plus 1.5 s gives the start at 3.50. The last shot begins at 9.50 and lasts
// 4.166 / 1.2 = 3.47 s, which ends it at 12.97 and so on the frame at 13.00. The fireworks last
// from the second shot to the fourth, 5.00 to 9.50.
TEST_F(GameCameraTest, AHomeRunStartsAfterThePredictedLandingAndFiresFireworksFromTheCrowdShotToTheLast)
{
    mRoot->getBall().mHitPrediction.contactClock = 2.0f;
    mRoot->getSituation().mRunnersAtPlayStart = 2;
    // From counter 4 the first shot is a tween and not the one that follows the batter, so the
    // sequence needs no player to be set up.
    resetGlobalRandomState(4);
    schedule(7, true);
    runFor(15.0f);
    CallLog milestones;
    for (const std::string& line : mAnnounced.mLog) {
        // Transitions are left out because this test is about when the shots and the fireworks
        // come.
        if (line.find("Transition") == std::string::npos)
            milestones.push_back(line);
    }
    // 1.5 s after the landing; the last shot lasts 4.166 / 1.2 s with two runners on at the pitch.
    EXPECT_EQ(milestones, (CallLog{
                              "3.50 Starting 7 1",
                              "3.50 Angle 412",
                              "5.00 Fireworks 0",
                              "5.00 Angle 413",
                              "6.50 Angle 414",
                              "9.50 FireworksEnd",
                              "9.50 Angle 415",
                              "13.00 Ending 7 1",
                          }));
}

TEST_F(GameCameraTest, ALeftHandedBatterMirrorsHisShotsAndTwoRunnersOnTurnTheWalkShot)
{
    GameStateSituation& situation = mRoot->getSituation();
    // A left-handed batter reverses whatever mirroring a shot has. Against the right-handed table
    // above, shot 404 loses its mirror from counter 0, where it had one, and gains one from
    // counter 4, where it had none.
    mRoot->getTeams().mBattingHandFlag = true;
    situation.mTopHalf = false;
    // With two runners on, the second shot of kind 5 is tween 13 in place of tween 12.
    situation.mRunnerCount = 2;
    const std::pair<int32_t, uint32_t> runs[] = {{3, 0}, {3, 4}, {5, 0}, {2, 0}};
    for (const auto& [kind, counter] : runs) {
        resetGlobalRandomState(counter);
        schedule(kind, kind != 2);
        runFor(5.0f);
    }
    // The list of shots is not cleared between the four runs, so it holds them one after the
    // other: two shots for each of the first three and one for the last.
    EXPECT_EQ(mAnnounced.mShots, (CallLog{"403 Tween T7 mirrored", "404 Tween T8", "403 Tween T7 mirrored",
                                          "404 Tween T9 mirrored", "408 Tween T10 mirrored",
                                          "409 Tween T13 mirrored", "402 Tween T4 mirrored"}));
}

TEST_F(GameCameraTest, APlayEndingCinematicClosesWithTheLongTransitionOnlyWhileTheGameGoesOn)
{
    struct Case {
        const char* name;
        bool atBatOver;
        uint32_t outs, inning;
        bool topHalf;
        uint32_t home, away;
        // Style 1 is the long transition. It needs an at-bat that is over, fewer than three outs,
        // and a game not yet decided: in the bottom of the ninth, 4 to 4 still gives the long one,
        // while 5 to 4 for the home side gives the short one.
        int32_t closingStyle;
    };
    const Case cases[] = {
        {"at-bat goes on", false, 1, 3, true, 0, 0, 0},
        {"third out", true, 3, 3, true, 0, 0, 0},
        {"early inning", true, 1, 3, false, 5, 0, 1},
        {"top of the ninth", true, 1, 9, true, 5, 0, 1},
        {"home behind in the ninth", true, 1, 9, false, 2, 4, 1},
        {"home tied in the ninth", true, 1, 9, false, 4, 4, 1},
        {"home ahead in the ninth", true, 1, 9, false, 5, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameStateSituation& situation = mRoot->getSituation();
        situation.mAtBatOver = c.atBatOver;
        situation.mOuts = c.outs;
        situation.mInning = c.inning;
        situation.mTopHalf = c.topHalf;
        situation.mHomeRuns = c.home;
        situation.mAwayRuns = c.away;
        mAnnounced.mLog.clear();
        schedule(9, true);
        runFor(4.0f);
        // Keeps the index below from wrapping round: with fewer than two lines, size() - 2 would
        // be a huge unsigned number. The ending is the last line, so the one before it is the
        // closing transition.
        ASSERT_GE(mAnnounced.mLog.size(), 2u);
        const std::string closing = mAnnounced.mLog[mAnnounced.mLog.size() - 2];
        EXPECT_EQ(closing, c.closingStyle == 1 ? "3.30 Transition 1 0.8000000" : "3.40 Transition 0 0.2666667");
        EXPECT_EQ(mAnnounced.mLog.back(), "3.50 Ending 9 1");
    }
}

TEST_F(GameCameraTest, TheGameEndShotFiresFireworksForAWinOfTheHumanSideByTheSeriesItClinches)
{
    struct Case {
        const char* name;
        bool homeHuman, awayHuman;
        uint32_t home, away;
        bool playoffs, final;
        // Wins are counted without the game that is ending. In a series of five, 2 wins plus this
        // one make 3 and clinch it; in a series of seven, 3 plus one clinch it, while 2 plus one
        // do not and bring the ordinary show.
        uint32_t wins, seriesLength;
        // -1: none.
        int32_t show;
    };
    const Case cases[] = {
        {"computer against computer", false, false, 2, 5, false, false, 0, 0, 1},
        {"human against human", true, true, 5, 2, false, false, 0, 0, 1},
        {"home human wins", true, false, 5, 2, false, false, 0, 0, 1},
        {"home human loses", true, false, 2, 5, false, false, 0, 0, -1},
        {"away human wins", false, true, 2, 5, false, false, 0, 0, 1},
        {"away human loses", false, true, 5, 2, false, false, 0, 0, -1},
        {"first stage clinched", true, false, 5, 2, true, false, 2, 5, 2},
        {"final clinched", true, false, 5, 2, true, true, 3, 7, 3},
        {"final goes on", true, false, 5, 2, true, true, 2, 7, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A user of 0 means that the computer plays the slot. Both teams are written in every row,
        // so no human is left over from the row before.
        getMatchSetup().mHomeTeam->mSlots[0].mUser = c.homeHuman ? 1 : 0;
        getMatchSetup().mAwayTeam->mSlots[0].mUser = c.awayHuman ? 2 : 0;
        mRoot->getSituation().mHomeRuns = c.home;
        mRoot->getSituation().mAwayRuns = c.away;
        SeasonGameContext& context = getSeasonGameContext();
        context.mIsPlayoffs = c.playoffs;
        context.mSeries = SeriesStanding{c.final, c.wins, 0, c.seriesLength};
        mAnnounced.mLog.clear();
        schedule(10, false);
        // One frame is enough, because the fireworks come with the opening of the sequence at 0.05
        // s.
        runFor(kFrame_s);
        CallLog fireworks;
        for (const std::string& line : mAnnounced.mLog) {
            if (line.find("Fireworks") != std::string::npos)
                fireworks.push_back(line);
        }
        EXPECT_EQ(fireworks, c.show < 0 ? CallLog{} : CallLog{"0.05 Fireworks " + std::to_string(c.show)});
        // Lets the sequence run out, 15 s by the table of durations, before the next row schedules
        // its own.
        runFor(15.0f);
    }
}

TEST_F(GameCameraTest, APlayStartsOnTheBattingViewAndCutsToTheFieldingViewJustAfterContact)
{
    // The mark is static and outlives a camera, so it is cleared first; otherwise one left by
    // another test would satisfy the check below.
    GameCamera::clearCameraChanged();
    post(PlayStarting());
    EXPECT_EQ(mAnnounced.mShots, (CallLog{"101 Static"}));
    EXPECT_TRUE(GameCamera::hasCameraChanged());
    EXPECT_FALSE(GameCamera::isViewFromPitcher());
    const CameraShotSettings& view = state(CameraStateIndex::Static).getSettings();
    EXPECT_FLOAT_EQ(view.mTarget.getX(), 14.0f);
    EXPECT_FLOAT_EQ(view.mTarget.getY(), 12.0f);
    EXPECT_FLOAT_EQ(view.mNearPlane, 1.2f);

    // A hit and a pitch without one lead to the same cut. In either case the event starts a timer:
    // the first frame changes nothing, and the second brings shot 300.
    for (const bool contact : {true, false}) {
        mAnnounced.mShots.clear();
        if (contact)
            post(BallHit(false));
        else
            post(PlayAfterPitch(false, false));
        frame();
        EXPECT_TRUE(mAnnounced.mShots.empty());
        runFor(kFrame_s);
        EXPECT_EQ(mAnnounced.mShots, (CallLog{"300 FollowBall"}));
        // A sharp foul keeps the fielding view.
        post(SharpFoulBall());
        EXPECT_EQ(mAnnounced.mShots.size(), 1u);
        // Goes back to the batting view so that the second round starts like the first. The shot
        // it adds to the list is cleared at the top of the loop.
        post(PlayStarting());
    }
}

TEST_F(GameCameraTest, AHumanFieldingAgainstTheComputerSeesThePitchingViewAndEveryOtherPlayTheBattingView)
{
    struct Case {
        const char* name;
        bool homeHuman, awayHuman;
        bool leftHandedPitcher;
        const char* shot;
        float positionX, positionY;
        // The pitching view's reaches six metres past the mound.
        float nearPlane;
    };
    // The away side bats in the top half.
    const Case cases[] = {
        {"computer against computer", false, false, false, "101 Static", -3.35f, -2.65f, 1.2f},
        {"human batting", false, true, false, "101 Static", -3.35f, -2.65f, 1.2f},
        {"human against human", true, true, false, "101 Static", -3.35f, -2.65f, 1.2f},
        {"human fielding", true, false, false, "202 Static", 29.26f, 37.8f, 35.8227f},
        {"human fielding, left-handed pitcher", true, false, true, "202 Static", 37.8f, 29.26f, 35.8227f},
    };
    // Both tests that reach the pitching view load the field's spots first, as its near plane is
    // measured from the mound.
    ASSERT_EQ(getFieldSpotTable().loadForStadium(1), Plinth::PE_OK);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        getMatchSetup().mHomeTeam->mSlots[1].mUser = c.homeHuman ? 1 : 0;
        getMatchSetup().mAwayTeam->mSlots[0].mUser = c.awayHuman ? 2 : 0;
        // A left-handed pitcher swaps the x and y of the camera's position: 29.26, 37.8 becomes
        // 37.8, 29.26, its reflection across the diagonal from the plate to second base.
        mRoot->getTeams().mPitchingHandFlag = c.leftHandedPitcher;
        mAnnounced.mShots.clear();
        post(PlayStarting());
        EXPECT_EQ(mAnnounced.mShots, CallLog{c.shot});
        const bool fromPitcher = c.shot[0] == '2';
        EXPECT_EQ(GameCamera::isViewFromPitcher(), fromPitcher);
        const CameraShotSettings& view = state(CameraStateIndex::Static).getSettings();
        EXPECT_FLOAT_EQ(view.mPosition.getX(), c.positionX);
        EXPECT_FLOAT_EQ(view.mPosition.getY(), c.positionY);
        EXPECT_FLOAT_EQ(view.mFovDegrees, fromPitcher ? 10.0f : 42.0f);
        EXPECT_NEAR(view.mNearPlane, c.nearPlane, 1e-3f);
    }

    // A substitution on the field chooses again; one off it does not.
    mAnnounced.mShots.clear();
    // Posted while the home side still has its human, after the last row left the pitching view
    // on. Had this substitution chosen again, a shot 202 would stand in the list before the 101.
    post(SubstitutionMade(0, 0, SubstitutionChange{}, false));
    getMatchSetup().mHomeTeam->mSlots[1].mUser = 0;
    post(SubstitutionMade(0, 0, SubstitutionChange{}, true));
    EXPECT_EQ(mAnnounced.mShots, CallLog{"101 Static"});
}

// No frame runs between the hit and the foul, so the fielding view's timer is still pending. The
// second that follows is far more than the two frames it needs, so a timer left alive would show
// as shot 300.
TEST_F(GameCameraTest, ASharpFoulBeforeTheFieldingViewCancelsItAndLooksFromBehindThePlate)
{
    post(PlayStarting());
    post(BallHit(false));
    post(SharpFoulBall());
    runFor(1.0f);
    EXPECT_EQ(mAnnounced.mShots, (CallLog{"101 Static", "303 Static"}));
}

TEST(SharpFoulViewTests, TheViewStandsBehindThePlateOnTheBallsSideAndLooksAcrossTheField)
{
    struct Case {
        float velocityX, velocityY;
        float positionX, positionY;
        float targetX, targetY, targetZ;
    };
    // The x and y share of an offset of 3 m at right angles to the diagonal through the plate and
    // second base. Adding it to one coordinate of (-30, -30) and taking it from the other moves
    // the view sideways without changing how far back it stands.
    const float side = 3.0f * 0.70710678f;
    const Case cases[] = {
        // Towards the first-base side, and towards the third-base side.
        {20.0f, 1.0f, -30.0f - side, -30.0f + side, 10.0f, -10.0f, 4.0f},
        {1.0f, 20.0f, -30.0f + side, -30.0f - side, -10.0f, 10.0f, 4.0f},
        // Back over the catcher: the view looks towards second base.
        {-10.0f, -9.0f, -30.0f + side, -30.0f - side, 10.0f, 10.0f, 2.0f},
        // No horizontal direction.
        {0.0f, 0.0f, -30.0f + side, -30.0f - side, -10.0f, 10.0f, 4.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.velocityX << ", " << c.velocityY);
        const CameraShotSettings view = sharpFoulView(Vector4(c.velocityX, c.velocityY, 5.0f, 0.0f));
        EXPECT_EQ(view.mAngleId, 303);
        EXPECT_FLOAT_EQ(view.mPosition.getX(), c.positionX);
        EXPECT_FLOAT_EQ(view.mPosition.getY(), c.positionY);
        EXPECT_FLOAT_EQ(view.mPosition.getZ(), 20.0f);
        EXPECT_FLOAT_EQ(view.mTarget.getX(), c.targetX);
        EXPECT_FLOAT_EQ(view.mTarget.getY(), c.targetY);
        EXPECT_FLOAT_EQ(view.mTarget.getZ(), c.targetZ);
        EXPECT_FLOAT_EQ(view.mFovDegrees, 42.0f);
        EXPECT_FLOAT_EQ(view.mNearPlane, 1.0f);
    }
}

TEST_F(GameCameraTest, AnUnknownCinematicKindIsReportedAndLeavesTheCameraAsItWas)
{
    // Collects the reports made from here on, which is why exactly two lines are expected below:
    // one for each unknown kind.
    Plinth::Testing::CapturingSink reports;
    for (const int32_t kind : {11, -1}) {
        SCOPED_TRACE(kind);
        mAnnounced.mLog.clear();
        schedule(kind, true);
        // Two seconds without a line show that no start was merely delayed, since the latest of
        // the fixed starts comes at 1.00 s.
        runFor(2.0f);
        EXPECT_FALSE(mCamera->isCinematicActive());
        EXPECT_TRUE(mAnnounced.mLog.empty());
    }
    ASSERT_EQ(reports.m_lines.size(), 2u);
    EXPECT_EQ(reports.m_lines[0].text, "GameCamera: no sequence for cinematic kind 11\n");

    // A skip then finds nothing to end, and a known kind plays as ever.
    post(CinematicSkipped());
    EXPECT_TRUE(mAnnounced.mLog.empty());
    schedule(9, true);
    runFor(4.0f);
    EXPECT_FALSE(mCamera->isCinematicActive());
    EXPECT_EQ(mAnnounced.mLog.back(), "3.50 Ending 9 1");
}

TEST_F(GameCameraTest, ThePlayViewsAndTheSharpFoulViewPlaceTheActiveCameraAsTheirTablesSay)
{
    struct Case {
        const char* name;
        bool humanFielding;
        bool leftHandedBatter;
        bool sharpFoul;
        // The angles are measured over the screen's height, so a narrower screen needs a larger
        // one to show the same width. For 42 degrees on 4:3, tan(21) * (16/9) / (4/3) = 0.5118,
        // whose arc tangent of 27.10 degrees doubles to 54.21. A screen wider than 16:9 keeps the
        // 42.
        float aspect;
        Vector3 position, target;
        // The 16:9 width of the design angle is kept on narrower screens.
        float fovDegrees, nearPlane;
    };
    const float side = 3.0f * 0.70710678f;
    const Case cases[] = {
        {"batting view", false, false, false, 16.0f / 9.0f, {-3.35f, -2.65f, 1.9f}, {14, 12, -0.5f}, 42.0f, 1.2f},
        {"batting view, left-handed batter", false, true, false, 16.0f / 9.0f, {-2.65f, -3.35f, 1.9f},
         {12, 14, -0.5f}, 42.0f, 1.2f},
        {"batting view on 4:3", false, false, false, 4.0f / 3.0f, {-3.35f, -2.65f, 1.9f}, {14, 12, -0.5f},
         54.2084f, 1.2f},
        {"batting view on 21:9", false, false, false, 21.0f / 9.0f, {-3.35f, -2.65f, 1.9f}, {14, 12, -0.5f},
         42.0f, 1.2f},
        {"pitching view", true, false, false, 16.0f / 9.0f, {29.26f, 37.8f, 3.64f}, {0, 0, 1}, 10.0f, 35.8227f},
        {"sharp foul", false, false, true, 16.0f / 9.0f, {-30.0f + side, -30.0f - side, 20.0f}, {-10, 10, 4},
         42.0f, 1.0f},
    };
    ASSERT_EQ(getFieldSpotTable().loadForStadium(1), Plinth::PE_OK);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        getMatchSetup().mHomeTeam->mSlots[1].mUser = c.humanFielding ? 1 : 0;
        mRoot->getTeams().mBattingHandFlag = c.leftHandedBatter;
        // Set before the event, because the lens is read right after it with no frame in between:
        // the view takes the screen's shape into account when it is chosen.
        mCamera->getCamera().m_aspect = c.aspect;
        post(PlayStarting());
        // The test gives the ball no velocity, and the expected placement is that of the row
        // without a horizontal direction in the table of sharp fouls.
        if (c.sharpFoul)
            post(SharpFoulBall());
        const Vector3 position = cameraPosition();
        const Vector3 forward = cameraForward();
        const Vector3 towards = normalize(c.target - c.position);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(position[i], c.position[i], 1e-4f) << i;
            EXPECT_NEAR(forward[i], towards[i], 1e-5f) << i;
        }
        // Level: the camera's x axis stays horizontal.
        EXPECT_NEAR(placement().getCol(0).getZ(), 0.0f, 1e-6f);
        EXPECT_NEAR(mCamera->getCamera().m_FOV * 180.0f / 3.14159265f, c.fovDegrees, 0.01f);
        EXPECT_NEAR(mCamera->getCamera().m_nearPlane, c.nearPlane, 1e-3f);
    }
}

// Heading from +x towards +y and elevation of a view direction, in degrees.
std::pair<float, float> headingAndElevation(const Vector3& forward)
{
    constexpr float kDegrees = 180.0f / 3.14159265f;
    // Expects a unit vector, since only then is the arc sine of z the elevation. A heading of 0
    // points along +x and one of 90 along +y.
    return {std::atan2(forward.getY(), forward.getX()) * kDegrees, std::asin(forward.getZ()) * kDegrees};
}

TEST_F(GameCameraTest, ATweenEndsOnItsLastPoseAndAMirroredOneOnItsReflectionAcrossTheDiagonal)
{
    struct Case {
        int32_t kind;
        uint32_t counter;
        const char* shot;
        uint32_t tween;
        bool mirrored;
    };
    const Case cases[] = {
        {9, 0, "418 Tween T13", 13, false},
        {3, 0, "404 Tween T8 mirrored", 8, true},
        {5, 0, "409 Tween T12", 12, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        mAnnounced.mShots.clear();
        resetGlobalRandomState(c.counter);
        schedule(c.kind, true);
        // Long past the sequence's end: the last shot stays on screen and its tween ends.
        runFor(8.0f);
        ASSERT_EQ(mAnnounced.mShots.back(), c.shot);
        const CameraTweenPose& end = cameraTween(c.tween).mEnd;
        // A reflection across the diagonal x = y swaps the two horizontal coordinates and leaves
        // the height alone.
        const Vector3 expected = c.mirrored ? Vector3(end.mY, end.mX, end.mZ) : Vector3(end.mX, end.mY, end.mZ);
        const Vector3 position = cameraPosition();
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(position[i], expected[i], 1e-4f) << i;
        const auto [heading, elevation] = headingAndElevation(cameraForward());
        // The same reflection turns a heading h into 90 - h, so 30 degrees become 60, while the
        // elevation stays as it is.
        EXPECT_NEAR(heading, c.mirrored ? 90.0f - end.mYawDegrees : end.mYawDegrees, 1e-3f);
        EXPECT_NEAR(elevation, end.mPitchDegrees, 1e-3f);
        EXPECT_NEAR(mCamera->getCamera().m_FOV * 180.0f / 3.14159265f, end.mFovDegrees, 1e-3f);
        EXPECT_NEAR(placement().getCol(0).getZ(), 0.0f, 1e-5f);
    }

    // Halfway through a tween of 3 s, the pose is halfway (smoothstep 0.5): T8 holds still but tilts.
    resetGlobalRandomState(0);
    schedule(3, true);
    // The start at 0.15 s, the 1.5 s of the first shot, then half of the second shot's 3 s tween.
    // The sequence itself ends at this moment, but its last shot keeps moving. The tween is
    // mirrored here, which does not touch the elevation that is compared.
    runFor(0.15f + 1.5f + 1.5f);
    const CameraTween& tilt = cameraTween(8);
    EXPECT_NEAR(headingAndElevation(cameraForward()).second,
                (tilt.mStart.mPitchDegrees + tilt.mEnd.mPitchDegrees) / 2.0f, 2e-3f);
}

TEST(CameraStateFollowBallTests, ThePushBackEasesACloseCameraBackAndTheNearPlaneStaysInItsRange)
{
    struct Case {
        float distance;
        // The figures fit d + 15 * (1 - s), where s is the smoothstep of d / 15. For 5 m, s is
        // 7/27 and the result 5 + 11.1111; for 10 m, s is 20/27 and the result 10 + 3.8889. From
        // 15 m on nothing is added, and at 0 there is no direction to push along, so the camera
        // stays.
        float expected;
    };
    // Horizontal distances from the target, before and after.
    const Case cases[] = {{5.0f, 16.1111f}, {10.0f, 13.8889f}, {15.0f, 15.0f}, {30.0f, 30.0f}, {0.0f, 0.0f}};
    const Vector3 target(20.0f, 30.0f, 2.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        // Along a diagonal, with a height that the push-back keeps.
        const Vector3 position = target - Vector3(0.6f, 0.8f, 0.0f) * c.distance + Vector3(0.0f, 0.0f, 7.0f);
        // The direction (0.6, 0.8) has length one, so the position handed over lies exactly the
        // row's distance from the target on the ground.
        const Vector3 moved = CameraStateFollowBall::pushBack(position, target);
        EXPECT_NEAR(length(Vector3(moved.getX() - target.getX(), moved.getY() - target.getY(), 0.0f)), c.expected,
                    1e-3f);
        // The target's height of 2 plus the 7 added above: the push works on the horizontal part
        // alone.
        EXPECT_FLOAT_EQ(moved.getZ(), 9.0f);
    }
    // Pairs of a camera height and its near plane: the height itself, held between 1.5 and 40.
    const float heights[][2] = {{-3.0f, 1.5f}, {0.5f, 1.5f}, {12.0f, 12.0f}, {55.0f, 40.0f}};
    for (const auto& [height, nearPlane] : heights)
        EXPECT_FLOAT_EQ(CameraStateFollowBall::nearPlaneAt(height), nearPlane) << height;
}

TEST_F(GameCameraTest, ACinematicShotWhoseAnimationIsNotLoadedHoldsTheOverviewOfTheField)
{
    mCamera->getCamera().m_aspect = 16.0f / 9.0f;
    schedule(0, false);
    runFor(kFrame_s);
    // The shot still names the camera it chose, since the choice is made whether or not there is
    // an animation to play.
    EXPECT_EQ(mAnnounced.mShots, (CallLog{"400 Cinematic GameStart01"}));
    const auto& cinematic = static_cast<const CameraStateCinematic&>(state(CameraStateIndex::Cinematic));
    EXPECT_FALSE(cinematic.isAnimating());
    // With no source node the controller places the camera from the fixed pose that is checked
    // below.
    EXPECT_EQ(mController.m_sourceNode, nullptr);
    const Vector3 position(-30.0f, -30.0f, 20.0f);
    const Vector3 towards = normalize(Vector3(30.0f, 30.0f, 10.0f) - position);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(cameraPosition()[i], position[i], 1e-4f) << i;
        EXPECT_NEAR(cameraForward()[i], towards[i], 1e-5f) << i;
    }
    // Sixty degrees as they are, whatever the screen.
    EXPECT_NEAR(mCamera->getCamera().m_FOV, 3.14159265f / 3.0f, 1e-6f);
    EXPECT_FLOAT_EQ(mCamera->getCamera().m_nearPlane, 1.0f);
}

TEST_F(GameCameraTest, ACinematicShotPlaysItsCamerasClipOnTheNodeTheControllerFollowsUntilTheNextShot)
{
    using namespace Plinth::PAnimation;
    // Key types and the asset lock must be up before channels and asset references are made. They
    // are taken down in reverse order at the end, after the inner block has destroyed the clusters
    // that use them.
    ASSERT_EQ(PAnimationKeyDataType::registerStaticTypes(), Plinth::PE_OK);
    ASSERT_EQ(Plinth::PAssetReference::initialiseLock(), Plinth::PE_OK);
    {
        // The game start's camera as its stadium publishes it: its node's translation and the
        // camera's field of view over 14 s.
        Plinth::PCluster media;
        auto* times = static_cast<PAnimationChannelTimes*>(static_cast<Plinth::PBase*>(
            media.create(1, Plinth::getClassDescriptorFor<PAnimationChannelTimes>())));
        // Asks for two channels in one block, which the code below addresses as channels[0] and
        // channels[1].
        auto* channels = static_cast<PAnimationChannel*>(
            static_cast<Plinth::PBase*>(media.create(2, Plinth::getClassDescriptorFor<PAnimationChannel>())));
        auto* clip = static_cast<PAnimationClip*>(
            static_cast<Plinth::PBase*>(media.create(1, Plinth::getClassDescriptorFor<PAnimationClip>())));
        auto* set = static_cast<PAnimationSet*>(
            static_cast<Plinth::PBase*>(media.create(1, Plinth::getClassDescriptorFor<PAnimationSet>())));
        ASSERT_EQ(times->setKeyCount(2), Plinth::PE_OK);
        times->m_timeKeys.getElements()[0] = 0.0f;
        times->m_timeKeys.getElements()[1] = 14.0f;
        const struct {
            PAnimationKeyType type;
            std::vector<float> keys;
        } tracks[] = {{PAnimationKeyType::Translation, {-40, -40, 30, 0, -20, -20, 10, 0}},
                      {PAnimationKeyType::CameraFov, {0.9f, 0.6f}}};
        ASSERT_EQ(clip->setAnimationChannelCount(2), Plinth::PE_OK);
        for (uint32_t c = 0; c < 2; ++c) {
            PAnimationKeyDataType& type = PAnimationKeyDataType::get(tracks[c].type);
            // The number of floats divided by the floats per key must give the two keys of the
            // shared times: 8 / 4 for the translation and 2 / 1 for the field of view.
            ASSERT_EQ(channels[c].setKeyTypeAndCount(&type, uint32_t(tracks[c].keys.size()) / type.getFloatsPerKey()),
                      Plinth::PE_OK);
            channels[c].setTimes(times);
            // Relies on setKeyTypeAndCount above having made room for the values.
            std::copy(tracks[c].keys.begin(), tracks[c].keys.end(), channels[c].m_valueKeys.getElements());
            clip->setAnimationChannel(c, &channels[c]);
        }
        ASSERT_EQ(channels[0].setSceneTarget(&Plinth::getClassDescriptorFor<Plinth::PScene::PNode>(),
                                             "Camera_GameStart01"),
                  Plinth::PE_OK);
        ASSERT_EQ(channels[1].setDataMemberTarget(&Plinth::getClassDescriptorFor<Plinth::PCameraPerspective>(),
                                                  nullptr, "m_FOV", 0),
                  Plinth::PE_OK);
        clip->setName("Camera_GameStart01_GameStart01");
        ASSERT_EQ(set->appendAnimation(clip), Plinth::PE_OK);
        ASSERT_EQ(set->compile(media), Plinth::PE_OK);
        // The camera is handed no pointer to the media, so it has to find the set and the clip
        // through these published names, which are built from the shot's name GameStart01. A
        // changed name would leave it on the fixed view.
        ASSERT_NE(Plinth::PAssetReference::create("Camera_GameStart01_animSet", set,
                                                  Plinth::getClassDescriptorFor<PAnimationSet>(), media),
                  nullptr);
        ASSERT_NE(Plinth::PAssetReference::create("Camera_GameStart01_GameStart01", clip,
                                                  Plinth::getClassDescriptorFor<PAnimationClip>(), media),
                  nullptr);

        Plinth::PCluster objects;
        ClusterObjectFactory factory;
        ASSERT_EQ(factory.setCluster(&objects), Plinth::PE_OK);
        Animation::StateMachineScheduler scheduler;
        // Both services are locals of this block, while the camera lives until TearDown. They must
        // be in place before the shot starts and be taken back before the block ends.
        mCamera->setAnimationServices(&factory, &scheduler);
        schedule(0, false);
        runFor(kFrame_s);
        const auto& cinematic = static_cast<const CameraStateCinematic&>(state(CameraStateIndex::Cinematic));
        EXPECT_TRUE(cinematic.isAnimating());
        ASSERT_NE(cinematic.getAnimatedNode(), nullptr);
        EXPECT_STREQ(cinematic.getAnimatedNode()->getName().getText(), "Camera_GameStart01");
        EXPECT_EQ(mController.m_sourceNode, cinematic.getAnimatedNode());

        // The next shot takes the camera back from the node.
        post(PlayStarting());
        EXPECT_FALSE(cinematic.isAnimating());
        EXPECT_EQ(mController.m_sourceNode, nullptr);
        // Withdrawn while the factory and the scheduler still exist; the ten seconds after it then
        // run the camera without them.
        mCamera->setAnimationServices(nullptr, nullptr);
        runFor(10.0f);
        factory.terminate();
    }
    Plinth::PAssetReference::terminateLock();
    PAnimationKeyDataType::unregisterStaticTypes();
}

// The home run's first shot, when it follows the batter, follows the batting side's current batter
// as the match made him; a batter the match made no player for leaves it without a subject.
TEST_F(GameCameraTest, TheHomeRunsFollowingShotFollowsTheCurrentBatter)
{
    GameStateTeams& teams = mRoot->getTeams();
    // The away side bats in the top half, so the record must be chosen by the half for the lineup
    // to be that of the batting side.
    GameStateTeamRecord& batting = mRoot->getSituation().mTopHalf ? teams.getAway() : teams.getHome();
    std::vector<LineupEntry>& entries = batting.mTeam->mLineup.getEntries();
    entries.resize(2);
    // The current batter is put second on purpose: code that took the first entry, or the first
    // player, would end up following the one whose turn comes next.
    entries[0].mBattingOrder = int32_t(batting.mTeam->mLineup.getCurrentBattingSlot()) + 1;
    entries[1].mBattingOrder = int32_t(batting.mTeam->mLineup.getCurrentBattingSlot());
    UmpireSim onDeck(0, 1);
    UmpireSim batter(0, 2);
    for (const bool made : {true, false}) {
        SCOPED_TRACE(made);
        // The players keep pointers into the lineup's entries, so the entries must not be resized
        // from here on.
        batting.mPlayers = {{&entries[0], &onDeck}};
        if (made)
            batting.mPlayers.push_back({&entries[1], &batter});
        // 0.128 < 0.5: the first shot follows.
        resetGlobalRandomState(0);
        schedule(7, true);
        runFor(2.0f);
        ASSERT_EQ(mCamera->getCurrentStateIndex(), CameraStateIndex::TrackCharacter);
        EXPECT_EQ(state(CameraStateIndex::TrackCharacter).getSettings().mCharacter, made ? &batter : nullptr);
        if (made) {
            // He stands at the origin: the camera is at the shot's offset, looking at his head.
            const Vector3 towards = normalize(Vector3(3.0f, -6.0f, 0.6f));
            // The offset is (-3, 6, 1), and adding the view's direction (3, -6, 0.6) leads to (0,
            // 0, 1.6), the height of the head of someone standing at the origin.
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(cameraPosition()[i], Vector3(-3.0f, 6.0f, 1.0f)[i], 1e-4f) << i;
                EXPECT_NEAR(cameraForward()[i], towards[i], 1e-5f) << i;
            }
        }
        // Runs out the rest of the home run so that the second round schedules with nothing
        // active.
        runFor(20.0f);
    }
    // The list points at locals of this test, while the match's state lives on until TearDown;
    // emptying it keeps the release from meeting players that are gone.
    batting.mPlayers.clear();
}

// The crowd's view: above a seat of the stands that the crowd's own counter picks, so that the
// shared counter moves alike with seats or without; without seats, the fixed view over the stands.
TEST_F(GameCameraTest, TheCrowdViewLooksFromAboveASeatPickedByTheCrowdsCounter)
{
    using Vectormath::Scalar::Aos::Matrix4;
    const auto seat = [](float x, float y, float z) {
        BaseballCrowdStadium::Seat placed;
        placed.mLocalWorld = Plinth::PMatrix4(Matrix4::identity().setTranslation(Vector3(x, y, z)));
        return placed;
    };
    const BaseballCrowdStadium::Seat seats[] = {seat(60.0f, 10.0f, 5.0f), seat(20.0f, 70.0f, 8.0f),
                                                seat(-5.0f, 90.0f, 12.0f)};
    using Seats = std::span<const BaseballCrowdStadium::Seat>;
    for (const Seats given : {Seats(seats), Seats()}) {
        SCOPED_TRACE(given.size());
        resetGlobalRandomState(3);
        resetCrowdCounters();
        // A copy, so advancing it predicts the draw without disturbing the real counter.
        CrowdCounter expected = getCrowdSharedCounter();
        CameraShotSettings settings;
        settings.mCrowdSeats = given;
        // Sets the state directly, without a sequence, so no other draw can move either counter.
        mCamera->setState(CameraStateIndex::CrowdPov, settings);
        Vector3 position(-20.0f, -30.0f, 25.0f);
        Vector3 target(50.0f, 60.0f, 0.0f);
        float nearPlane = 1.0f;
        if (!given.empty()) {
            position = given[expected.next() % given.size()].mLocalWorld.toMatrix4().getTranslation() +
                       Vector3(0.0f, 0.0f, 3.2f);
            target = Vector3(30.0f, 30.0f, -5.0f);
            nearPlane = 1.2f;
        }
        // With seats both counters have moved by one draw; without seats neither has. The shared
        // random counter stays at 3 either way, so the number of seats in a stadium cannot change
        // the shots that are drawn later.
        EXPECT_EQ(getCrowdSharedCounter().mValue, expected.mValue);
        EXPECT_EQ(getGlobalRandomState().mCounter, 3u);
        const Vector3 towards = normalize(target - position);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(cameraPosition()[i], position[i], 1e-4f) << i;
            EXPECT_NEAR(cameraForward()[i], towards[i], 1e-5f) << i;
        }
        EXPECT_NEAR(mCamera->getCamera().m_FOV * 180.0f / 3.14159265f, 60.0f, 0.01f);
        EXPECT_NEAR(mCamera->getCamera().m_nearPlane, nearPlane, 1e-4f);
    }
    resetCrowdCounters();
}

TEST_F(GameCameraTest, APlayEndingStartsTheAnimationClockAgainOnceItHasRunFiveMinutes)
{
    using Plinth::PAnimation::PTimeController;
    for (const auto& [clock_s, after_s] : {std::pair{299.0f, 299.0f}, std::pair{301.0f, 0.0f}}) {
        // The animation clock is global, so it is put to zero before each case and again after the
        // last. The two cases lie one second on either side of the limit of 300 s.
        PTimeController::resetGlobalTime();
        ASSERT_EQ(PTimeController::advanceGlobalTime(clock_s), Plinth::PE_OK);
        post(PlayEnding());
        EXPECT_FLOAT_EQ(PTimeController::getGlobalTime(), after_s) << clock_s;
    }
    PTimeController::resetGlobalTime();
}

// A home run's flight predicted from a launch towards the left-field fence, and the match's host
// with the effects' log: the flight's effect is the only one the camera shows.
class GameCameraFlightTest : public GameCameraTest {
protected:
    static void SetUpTestSuite() { Testing::startSuitePhysicsInterface(); }
    static void TearDownTestSuite() { Testing::stopSuitePhysicsInterface(); }
    void SetUp() override
    {
        GameCameraTest::SetUp();
        // The class of the materials must be registered before createPhysicsMaterials makes
        // instances of it, and the physics interface that the suite starts must already be
        // running.
        registerFramework({&Plinth::getClassDescriptorFor<Plinth::PPhysics::PPhysicsMaterial>()});
        ASSERT_EQ(createPhysicsMaterials(mMaterials), Plinth::PE_OK);
        // The effects' log takes its time from the fixture's frame counter, so its timestamps can
        // be compared with those of the camera's announcements.
        mEffects.publish({CameraStateBallPath::kFlightEffect}, {}, [this] { return float(mFrame) * kFrame_s; });
        mHost = std::make_unique<Testing::EffectsOnlyHost>(mEffects.manager());
        mPath.loadResources();
        mPath.initialise();
        mPath.setSourceBall(&mBall);
        mBall.getBody().m_initialPosition = Vector3(0.5f, 0.5f, 1.0f);
        mBall.getBody().m_initialLinearVelocity = Vector3(10.0f, 38.0f, 18.0f);
        Vector3 last;
        ASSERT_EQ(mPath.simulateUntil(140.0f, last), Plinth::PE_OK);
        ASSERT_GT(mPath.getSampleCount(), 100u);
        mRoot->getBall().mFlightPath = &mPath;
        // The landing is put 3 s into the simulated flight, with the contact point read from the
        // same path, so time and place agree. The shot scales its progress by this time.
        mRoot->getBall().mHitPrediction.contactTime = 3.0f;
        mRoot->getBall().mHitPrediction.contactPoint = mPath.getPositionAt(3.0f);
    }
    void TearDown() override
    {
        // The match must let go of the path before the path is released. The host and the effects'
        // log go only after the base fixture has released the camera, which may still hold an
        // effect.
        if (mRoot)
            mRoot->getBall().mFlightPath = nullptr;
        mPath.release();
        GameCameraTest::TearDown();
        mHost.reset();
        mEffects.uninstall();
        mMaterials.deleteAllInstances();
    }
    // Frames of the camera's timers, then the effects'.
    void fly(float seconds)
    {
        // The camera's timers run before the effects' update, so an effect spawned by a cut is
        // already updated in the frame of that cut.
        for (int count = int(std::lround(seconds / kFrame_s)); count > 0; --count) {
            ++mFrame;
            frame();
            mEffects.manager().update(kFrame_s);
        }
    }
    const CameraStateBallPath& ballPath() const
    {
        return static_cast<const CameraStateBallPath&>(state(CameraStateIndex::BallPath));
    }

    Plinth::PCluster mMaterials;
    BallPhysics mBall;
    BallFlightPath mPath;
    Testing::EffectLog mEffects;
    std::unique_ptr<Testing::EffectsOnlyHost> mHost;
};

// The flight's shot (6.50 s to 9.50 s of the home run's sequence) spawns the flight's effect on the
// predicted flight, carries it along ahead of the camera's view of the ball to the landing and lets
// it go as the next shot starts.
TEST_F(GameCameraFlightTest, TheHomeRunsFlightShotCarriesItsEffectAlongThePredictedFlight)
{
    mRoot->getBall().mHitPrediction.contactClock = 2.0f;
    resetGlobalRandomState(4);
    schedule(7, true);
    // The landing at 2 s starts the sequence at 3.50, and the two shots before this one take 1.5 s
    // each, so these frames end exactly on the cut to the flight.
    fly(6.5f);
    ASSERT_EQ(mCamera->getCurrentStateIndex(), CameraStateIndex::BallPath);
    ASSERT_NE(ballPath().getEffect(), nullptr);
    // Spawned a tenth of the way along, the enter's update at progress 0 brings it to the launch.
    const auto along = [&](float fraction) { return mPath.getPositionAt(fraction * 3.0f); };
    EXPECT_NEAR(length(ballPath().getEffectMatrix().getTranslation() - along(0.0f)), 0.0f, 1e-4f);
    // Half a second of three, sped up by 1.2, is a progress of 0.2. The easing turns that into 1 -
    // 0.8^1.7 = 0.316, so the effect is about 0.95 s along the 3 s of flight.
    fly(0.5f);
    // A sixth of the way through the shot's three seconds: (1 - (1 - 0.2)^1.7) of the flight.
    EXPECT_NEAR(length(ballPath().getEffectMatrix().getTranslation() - along(1.0f - std::pow(0.8f, 1.7f))), 0.0f,
                1e-3f);
    fly(2.0f);
    // From 1 / 1.2 of the shot on it rests at the landing.
    EXPECT_NEAR(length(ballPath().getEffectMatrix().getTranslation() - along(1.0f)), 0.0f, 1e-3f);
    // Goes on to 10.00 s, past the cut at 9.50, where leaving the state must end the effect and
    // drop the pointer to it.
    fly(1.0f);
    EXPECT_NE(mCamera->getCurrentStateIndex(), CameraStateIndex::BallPath);
    EXPECT_EQ(ballPath().getEffect(), nullptr);
    EXPECT_EQ(mEffects.lines(), (std::vector<std::string>{"6.50 spawned HomerunBallTravel", "9.50 ended HomerunBallTravel"}));
}

// Without a predicted flight (a scripted home run) the shot flies without its effect.
TEST_F(GameCameraFlightTest, AHomeRunWithoutAPredictedFlightShowsNoEffect)
{
    mRoot->getBall().mFlightPath = nullptr;
    mRoot->getBall().mHitPrediction.contactClock = 2.0f;
    resetGlobalRandomState(4);
    schedule(7, true);
    // Covers the whole of the flight's shot, 6.50 to 9.50, so an effect spawned at any point of it
    // would have left an entry.
    fly(10.0f);
    EXPECT_TRUE(mEffects.entries().empty());
}

} // namespace
} // namespace Vornak::dov
