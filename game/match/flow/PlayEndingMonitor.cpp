/*
 * Decides when an open play ends and carries that end through to PlayEnding. Event handlers and
 * the per-tick checkFrame both go through schedule, where mPlayOpen lets only the first cause of a
 * play pass. After it come the cause's delay, a closing transition unless a cinematic has ended,
 * and a wait for a flight prediction still running. onPlayStarting opens the next play and clears
 * the marks of the last.
 */
#include "game/match/flow/PlayEndingMonitor.h"

#include <algorithm>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/SimulationComponent.h"
#include "game/match/ball/Ball.h"
#include "game/match/flight/BallFlightPath.h"
#include "game/match/flow/PlayTransitions.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateSituation.h"
#include "game/match/state/GameStateTime.h"
#include "game/match/state/MatchRules.h"
#include "game/match/state/RunnerTable.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sPlayEndingMonitorClass,
                        Plinth::PCompiledClassDescriptor<PlayEndingMonitor, Game::SimulationLogic>("PlayEndingMonitor"));

namespace {

// How often the end waits for a flight prediction still running.
constexpr float kPredictionWait_s = 0.01f;

} // namespace

// Hands out a reference to one shared flag, so a caller can set it as well as read it. While it is
// true, schedule still closes the play but starts no delay, and so does not lead on to PlayEnding.
bool& getPlayEndDebugSwitch()
{
    static bool held = false;
    return held;
}

void PlayEndingMonitor::initialise()
{
    mRoot = getGameStateRoot();
    Game::SimulationComponent& owner = *getOwner();
    owner.subscribe(&PlayEndingMonitor::onPlayStarting, this);
    owner.subscribe(&PlayEndingMonitor::onNoActionOnPitch, this);
    owner.subscribe(&PlayEndingMonitor::onSharpFoulBall, this);
    owner.subscribe(&PlayEndingMonitor::onFoulBallRuled, this);
    owner.subscribe(&PlayEndingMonitor::onOutRuled, this);
    owner.subscribe(&PlayEndingMonitor::onRunnerIntentionChanged, this);
    owner.subscribe(&PlayEndingMonitor::onCinematicPlay<GroundRuleDoubleRuled>, this);
    owner.subscribe(&PlayEndingMonitor::onCinematicPlay<HomerunRuled>, this);
    owner.subscribe(&PlayEndingMonitor::onCinematicPlay<OutOfPlayRuled>, this);
    owner.subscribe(&PlayEndingMonitor::onWalkOffRunRuled, this);
    owner.subscribe(&PlayEndingMonitor::onBaserunnerRemoved, this);
    // The frame checks start with these two events rather than with PlayStarting, so the time
    // before them does not count as idle.
    owner.subscribe(&PlayEndingMonitor::onBallLive<HitPredictionAvailable>, this);
    owner.subscribe(&PlayEndingMonitor::onBallLive<PlayAfterPitch>, this);
    owner.subscribe(&PlayEndingMonitor::onCinematicEnding, this);
}

void PlayEndingMonitor::schedule(PlayEndCause cause)
{
    GameStateTime& time = mRoot->getTime();
    if (!time.mPlayOpen)
        return;
    // Closed before the post, so a cause raised in answer to PlayEndScheduled is turned away.
    time.mPlayOpen = false;
    // The cause is the row number, so kPlayEndReasons must keep the order of PlayEndCause.
    mEndReason = &kPlayEndReasons[uint32_t(cause)];
    stopChecking();
    mRoot->post(PlayEndScheduled());
    if (!getPlayEndDebugSwitch())
        getOwner()->connectOnce(mEndReason->mDelay_s, &PlayEndingMonitor::onEndDelayOver, this, true);
}

void PlayEndingMonitor::startChecking() { getOwner()->connectEveryTick(&PlayEndingMonitor::checkFrame, this); }

void PlayEndingMonitor::stopChecking() { getOwner()->getTimerConnections().disconnect(&PlayEndingMonitor::checkFrame, this); }

void PlayEndingMonitor::checkFrame(float timeStep_s)
{
    const GameStateBall& ballState = mRoot->getBall();
    if (ballState.ballDead) {
        stopChecking();
        return;
    }
    const Ball* ball = ballState.mBall;
    // Without a ball the checks go on as if it were held at the origin, which is home plate.
    const uint32_t ballStateNumber = ball ? ball->getStateNumber() : uint32_t(Ball::kHeld);
    const Vectormath::Scalar::Aos::Vector2 ground = ball ? ball->getGroundPosition()
                                                         : Vectormath::Scalar::Aos::Vector2(0.0f, 0.0f);
    const GameStateSituation& situation = mRoot->getSituation();
    const GameStateTime& time = mRoot->getTime();

    // The checks run on after a schedule call, but a second cause in the same frame finds the play
    // closed; the order of the tests is therefore their priority.
    if (mRunnerRemoved && situation.mRunnerCount == 0)
        schedule(PlayEndCause::NoMoreBaserunners);
    // A batted ball still in the air may yet be caught: the run waits until it comes down.
    const bool battedBallAloft = ball && ballStateNumber == Ball::kHit && ball->getPosition().getZ() >= kAloftHeight;
    if (mWalkOff && !battedBallAloft)
        schedule(PlayEndCause::WalkOff);

    const RunnerTable& runners = mRoot->getRunnerTable();
    // One runner who is not idle resets the idle clock. An empty table counts as idle, so the
    // clock also runs with nobody on base.
    bool anyRunning = false;
    for (uint32_t i = 0; i < runners.getCount(); ++i)
        anyRunning = anyRunning || !runners[i].idle;
    mRunnersIdle_s = anyRunning ? 0.0f : mRunnersIdle_s + timeStep_s;
    // One frame outside the radius sets this back to 0. The infield rule below needs it ahead of
    // the idle clock: runners idle for 2 s pass with the ball in the infield for 3 s, but not for
    // 1.5 s.
    mBallInInfield_s = Vectormath::Scalar::Aos::length(ground) < kInfieldRadius ? mBallInInfield_s + timeStep_s : 0.0f;

    const HitPrediction& prediction = ballState.mHitPrediction;
    // After a hit the held ball counts only once contact is more than a second old: with contact
    // at 9.6, a ball held at 10.4 has to wait until past 10.6.
    if (ballStateNumber == Ball::kHeld && (!prediction.valid || time.mPlayTime_s - prediction.contactClock > 1.0f)) {
        if (mRunnersIdle_s > kRunnersIdleLimit_s)
            schedule(PlayEndCause::RunnersInactive);
        else if (mRunnersIdle_s > kRunnersIdleInfieldLimit_s && mRunnersIdle_s < mBallInInfield_s)
            schedule(PlayEndCause::RunnersInactiveInfield);
    }
    // The limit runs from the later of the two times, so a hit after the other mark starts it
    // afresh.
    if (time.mPlayTime_s - std::max(time.mPlayAfterPitchTime_s, time.mHitTime_s) > kPlayTimeLimit_s &&
        !mTimeLimitUsed) {
        mTimeLimitUsed = true;
        schedule(PlayEndCause::TimeLimit);
    }
}

void PlayEndingMonitor::onEndDelayOver(float)
{
    // After a during-play cinematic no transition is shown; only the wait for the prediction
    // remains.
    if (mCinematicEnded)
        return onTransitionOver(0.0f);
    const PlayTransition& transition = closingTransition(mRoot->getSituation());
    mRoot->post(ShowTransition(int32_t(transition.mStyle), transition.mDuration_s));
    // The wait is the transition's lead, not its duration, so the lead alone sets when PlayEnding
    // may follow.
    getOwner()->connectOnce(transition.mLead_s, &PlayEndingMonitor::onTransitionOver, this, true);
}

void PlayEndingMonitor::onTransitionOver(float)
{
    const BallFlightPath* path = mRoot->getBall().mFlightPath;
    // Asks again every kPredictionWait_s until the prediction is done; with no path the play ends
    // at once.
    if (path && path->isRunning())
        getOwner()->connectOnce(kPredictionWait_s, &PlayEndingMonitor::onTransitionOver, this, true);
    else
        mRoot->post(PlayEnding());
}

void PlayEndingMonitor::onPlayStarting(PlayStarting)
{
    mRoot->getTime().mPlayOpen = true;
    mEndReason = nullptr;
    mCinematicEnded = false;
    mRunnerRemoved = false;
    mWalkOff = false;
    mTimeLimitUsed = false;
    mRunnersIdle_s = 0.0f;
    mBallInInfield_s = 0.0f;
}

void PlayEndingMonitor::onNoActionOnPitch(NoActionOnPitch) { schedule(PlayEndCause::NoActionOnPitch); }

void PlayEndingMonitor::onSharpFoulBall(SharpFoulBall) { schedule(PlayEndCause::SharpFoulBall); }

void PlayEndingMonitor::onFoulBallRuled(FoulBallRuled) { schedule(PlayEndCause::FoulBall); }

void PlayEndingMonitor::onOutRuled(OutRuled event)
{
    // A strikeout's third out ends through the strikeout cinematic.
    if (uint32_t(event.outs) == kOutLimit && event.kind != int32_t(OutKind::Strikeout))
        schedule(PlayEndCause::ThirdOut);
}

// A new intention restarts the idle clock even if the runner has yet to move.
void PlayEndingMonitor::onRunnerIntentionChanged(RunnerIntentionChanged) { mRunnersIdle_s = 0.0f; }

// Stops the frame checks but leaves the play open, so idle runners or the time limit cannot end it
// before onCinematicEnding does.
template <class E>
void PlayEndingMonitor::onCinematicPlay(E)
{
    stopChecking();
}

void PlayEndingMonitor::onWalkOffRunRuled(WalkOffRunRuled) { mWalkOff = true; }

// Only a mark: checkFrame also wants the runner count at 0. Without the mark, a play that began
// with no runners would end at its first check.
void PlayEndingMonitor::onBaserunnerRemoved(BaserunnerRemoved) { mRunnerRemoved = true; }

template <class E>
void PlayEndingMonitor::onBallLive(E)
{
    // Once an end is scheduled, a late event must not start the checks again.
    if (mRoot->getTime().mPlayOpen)
        startChecking();
}

void PlayEndingMonitor::onCinematicEnding(CinematicEnding event)
{
    if (!event.duringPlay)
        return;
    // Set before schedule, which may refuse: if another cause is already waiting out its delay,
    // onEndDelayOver still sees the mark and skips the transition.
    mCinematicEnded = true;
    schedule(PlayEndCause::CinematicEnded);
}

} // namespace Vornak::dov
