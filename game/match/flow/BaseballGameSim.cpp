/*
 * Drives the match by answering events: handlers update the situation held in the game state root
 * and post the next flow event, or a cinematic whose ending posts it. Rulings do not end a play
 * themselves; they leave mAtBatOver and mAdvanceBattingOrder for onPlayEnding, which picks another
 * play or the end of the at-bat. onPlayStarting clears both flags, so a decision never carries
 * over to the next play. The batting side is prepared before an at-bat is announced, because the
 * event carries the current batter.
 */
#include "game/match/flow/BaseballGameSim.h"

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/SimulationComponent.h"
#include "game/match/ball/Ball.h"
#include "game/match/flow/PitchRulings.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateControls.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateSituation.h"
#include "game/match/state/GameStateTeams.h"
#include "game/match/state/MatchRules.h"
#include "game/match/state/RunnerTable.h"
#include "game/match/umpires/UmpirePositionPresets.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sBaseballGameSimClass,
                        Plinth::PCompiledClassDescriptor<BaseballGameSim, BaseballGameBase>("BaseballGameSim"));

// Starts the fade towards the home run cue. A fade already under way is left to finish, and when
// nothing is playing a home run cue that is current or already next is not started again.
void MusicCueState::fadeToHomerunCue()
{
    if (mState == kFading)
        return;
    if (mState == kPlaying) {
        // Carries over half of the fraction the old fade had reached: a level of 1.0 over 2.0
        // seconds gives 0.25. It needs the old duration, so it must run before mFadeDuration_s is
        // replaced below; a duration of zero gives 0 and avoids the division.
        mFadeLevel = mFadeDuration_s > 0.0f ? mFadeLevel / mFadeDuration_s * 0.5f : 0.0f;
    } else {
        if (mCue == kHomerunCue || mNextCue == kHomerunCue)
            return;
        mFadeLevel = 0.0f;
    }
    mState = kFading;
    mFadeDuration_s = kHomerunFade_s;
    mNextCue = kHomerunCue;
}

void BaseballGameSim::loadResources()
{
    // The base must run first, as it builds the tree. The handlers are subscribed even if it
    // failed, which has no effect on the flow because initialise then posts nothing.
    BaseballGameBase::loadResources();
    Game::SimulationComponent& owner = *getOwner();
    owner.subscribe(&BaseballGameSim::onGameStarting, this);
    owner.subscribe(&BaseballGameSim::onGameEnding, this);
    owner.subscribe(&BaseballGameSim::onHalfInningStarting, this);
    owner.subscribe(&BaseballGameSim::onHalfInningEnding, this);
    owner.subscribe(&BaseballGameSim::onAtBatStarting, this);
    owner.subscribe(&BaseballGameSim::onAtBatEnding, this);
    owner.subscribe(&BaseballGameSim::onPlayStarting, this);
    owner.subscribe(&BaseballGameSim::onPlayEnding, this);
    owner.subscribe(&BaseballGameSim::onCinematicStarting, this);
    owner.subscribe(&BaseballGameSim::onCinematicEnding, this);
    owner.subscribe(&BaseballGameSim::onBallRuled, this);
    owner.subscribe(&BaseballGameSim::onStrikeRuled, this);
    owner.subscribe(&BaseballGameSim::onFoulBallRuled, this);
    owner.subscribe(&BaseballGameSim::onBallCaughtForOut, this);
    owner.subscribe(&BaseballGameSim::onFairBallRuled, this);
    // The event is deduced from the handler's parameter, so a template handler has to be
    // subscribed once for each event it serves.
    owner.subscribe(&BaseballGameSim::onBatterReached<HitRuled>, this);
    owner.subscribe(&BaseballGameSim::onBatterReached<ReachedOnErrorRuled>, this);
    owner.subscribe(&BaseballGameSim::onBatterReached<ReachedOnFieldersChoiceRuled>, this);
    owner.subscribe(&BaseballGameSim::onOutRuled, this);
    owner.subscribe(&BaseballGameSim::onStrikeoutRuled, this);
    owner.subscribe(&BaseballGameSim::onBaseOnBallsRuled, this);
    owner.subscribe(&BaseballGameSim::onBatterAwarded<HitByPitchRuled, CinematicKind::HitByPitch>, this);
    owner.subscribe(&BaseballGameSim::onBatterAwarded<GroundRuleDoubleRuled, CinematicKind::GroundRuleDouble>, this);
    owner.subscribe(&BaseballGameSim::onHomerunRuled, this);
    owner.subscribe(&BaseballGameSim::onBatterAwarded<OutOfPlayRuled, CinematicKind::BallOutOfPlay>, this);
}

void BaseballGameSim::initialise()
{
    if (hasFailed())
        return;
    getRoot()->post(GameStarting());
}

void BaseballGameSim::postCinematic(CinematicKind kind)
{
    // The kind travels as a plain number, which onCinematicEnding casts back to CinematicKind.
    getRoot()->post(CinematicScheduled(int32_t(kind), isDuringPlay(kind)));
}

PlayerKey BaseballGameSim::currentBatter() const
{
    PlayerKey batter;
    getRoot()->getTeams().getCurrentBatter(batter);
    return batter;
}

// Rules the out only; the at-bat flags are set by onOutRuled. Without a ball the post is chosen
// from the point (0, 0).
void BaseballGameSim::ruleBatterOut(int32_t outKind)
{
    const Ball* ball = getRoot()->getBall().mBall;
    const Vectormath::Scalar::Aos::Vector2 ground =
        ball ? ball->getGroundPosition() : Vectormath::Scalar::Aos::Vector2(0.0f, 0.0f);
    const int32_t post = findNearestUmpirePost(ground.getX(), ground.getY());
    getRoot()->getSituation().ruleOut(currentBatter(), outKind, post, 0.0f);
}

void BaseballGameSim::onGameStarting(GameStarting) { postCinematic(CinematicKind::GameStart); }

void BaseballGameSim::onGameEnding(GameEnding) { postCinematic(CinematicKind::GameEnd); }

// Resets the count, the outs and the steal attempts. The inning and the half are left alone, as
// onHalfInningEnding has already moved them on.
void BaseballGameSim::onHalfInningStarting(HalfInningStarting)
{
    GameStateSituation& situation = getRoot()->getSituation();
    situation.mStrikes = 0;
    situation.mBalls = 0;
    situation.mOuts = 0;
    getRoot()->getRunnerTable().mStealAttempts = 0;
    postCinematic(CinematicKind::HalfInningStart);
}

void BaseballGameSim::onHalfInningEnding(HalfInningEnding)
{
    GameStateRoot& root = *getRoot();
    GameStateSituation& situation = root.getSituation();
    // Tested before anything advances, so a finished game keeps the inning and half it ended in.
    if (situation.isGameOver())
        return root.post(GameEnding());
    // Uses the old half, so it must precede the flip: the top of the 3rd becomes the bottom of the
    // 3rd, and the bottom of the 3rd becomes the top of the 4th.
    if (!situation.mTopHalf)
        ++situation.mInning;
    situation.mTopHalf = !situation.mTopHalf;
    root.getTeams().prepareBattingSide();
    root.post(HalfInningStarting(int32_t(situation.mInning), situation.mTopHalf));
}

void BaseballGameSim::onAtBatStarting(AtBatStarting)
{
    mMusicCue.mState = MusicCueState::kStopped;
    mMusicCue.mCue = MusicCueState::kAtBatCue;
    GameStateSituation& situation = getRoot()->getSituation();
    // Only the count starts afresh; the outs last for the whole half-inning.
    situation.mStrikes = 0;
    situation.mBalls = 0;
    postCinematic(CinematicKind::NewBatter);
}

void BaseballGameSim::onAtBatEnding(AtBatEnding)
{
    GameStateRoot& root = *getRoot();
    const GameStateSituation& situation = root.getSituation();
    // A finished game also leaves through HalfInningEnding, whose handler then posts GameEnding.
    if (situation.isGameOver() || situation.mOuts >= kOutLimit)
        return root.post(HalfInningEnding(int32_t(situation.mInning), situation.mTopHalf));
    root.getTeams().prepareBattingSide();
    root.post(AtBatStarting(currentBatter()));
}

void BaseballGameSim::onPlayStarting(PlayStarting)
{
    GameStateRoot& root = *getRoot();
    GameStateSituation& situation = root.getSituation();
    const std::array<bool, 3> occupied = root.getRunnerTable().getOccupiedBases();
    // Third base does not matter here: with one out and runners on first and second this is true,
    // and so it is with the bases loaded, but with two outs it is false.
    situation.mInfieldFlyInEffect = situation.mOuts < 2 && occupied[0] && occupied[1];
    situation.mTwoOutsBasesLoaded = situation.mOuts == 2 && occupied[0] && occupied[1] && occupied[2];
    situation.mRunnersGoing = false;
    situation.mUnforcedRunnerGoing = false;
    situation.mPlayAfterPitch = false;
    situation.mAtBatOver = false;
    situation.mAdvanceBattingOrder = false;
    // A snapshot for comparison, since mRunnerCount can change during the play.
    situation.mRunnersAtPlayStart = situation.mRunnerCount;
    situation.mRunsThisPlay = 0;
    situation.mOutsThisPlay = 0;
    situation.mLiveBallPlay = false;
    situation.mFieldersChoice = false;
    situation.mHitRuled = false;
    // Posted last, so that listeners find the state of the new play and not that of the one
    // before.
    root.post(PlayStarted());
}

void BaseballGameSim::onPlayEnding(PlayEnding)
{
    GameStateRoot& root = *getRoot();
    const GameStateSituation& situation = root.getSituation();
    // After a pitch that settled nothing, the same batter gets another play. A game that is over
    // goes on to AtBatEnding even if the batter's turn was not finished.
    if (!situation.isGameOver() && !situation.mAtBatOver)
        return root.post(PlayStarting());
    // The event takes the batter whose turn has ended, so it is built before the batting slot
    // advances below.
    root.post(AtBatEnding(currentBatter(), situation.mAdvanceBattingOrder));
    // The game is over: nobody bats next.
    if (!situation.isGameOver() && situation.mAdvanceBattingOrder)
        root.getTeams().getBattingRecord().mTeam->mLineup.advanceBattingSlot();
}

void BaseballGameSim::onCinematicStarting(CinematicStarting) {}

void BaseballGameSim::onCinematicEnding(CinematicEnding event)
{
    GameStateRoot& root = *getRoot();
    const GameStateSituation& situation = root.getSituation();
    // Only the three opening cinematics move the flow on. The others, such as a home run or a
    // walk, end without a new event from here.
    switch (CinematicKind(event.kind)) {
    case CinematicKind::GameStart:
        root.getTeams().prepareBattingSide();
        return root.post(HalfInningStarting(int32_t(situation.mInning), situation.mTopHalf));
    case CinematicKind::HalfInningStart:
        root.getTeams().prepareBattingSide();
        return root.post(AtBatStarting(currentBatter()));
    case CinematicKind::NewBatter:
        return root.post(PlayStarting());
    default:
        return;
    }
}

// With runners going, a ball that is not the walk leaves the play open for them, so no
// NoActionOnPitch is posted.
void BaseballGameSim::onBallRuled(BallRuled event)
{
    GameStateRoot& root = *getRoot();
    if (isWalk(uint32_t(event.balls)))
        root.post(BaseOnBallsRuled());
    else if (root.getSituation().mRunnersGoing)
        root.getSituation().playAfterPitch(false, false);
    else
        root.post(NoActionOnPitch());
}

void BaseballGameSim::onStrikeRuled(StrikeRuled event)
{
    GameStateRoot& root = *getRoot();
    GameStateSituation& situation = root.getSituation();
    // The strikeout is tested first: it takes precedence over runners going, whom onStrikeoutRuled
    // deals with afterwards.
    if (isStrikeout(uint32_t(event.strikes))) {
        ruleStrikeout(root, event.kind, currentBatter());
    } else if (situation.mRunnersGoing) {
        situation.playAfterPitch(false, false);
    } else {
        root.post(NoActionOnPitch());
    }
}

void BaseballGameSim::onFoulBallRuled(FoulBallRuled)
{
    GameStateRoot& root = *getRoot();
    // The count and the batter's phase decide together; when the foul is no strike, the count
    // stays as it was.
    if (isFoulAStrike(root.getSituation().mStrikes, root.getControls().mBatterPhase))
        root.getSituation().addStrike(int32_t(StrikeKind::Foul));
}

void BaseballGameSim::onBallCaughtForOut(BallCaughtForOut)
{
    // The infield fly ruling wins over the catch, so a caught infield fly is recorded as
    // InfieldFly.
    ruleBatterOut(int32_t(getRoot()->getBall().infieldFlyRuled ? OutKind::InfieldFly : OutKind::BattedBallCaught));
}

void BaseballGameSim::onFairBallRuled(FairBallRuled)
{
    // Under the infield fly ruling the batter is out although the ball was not caught. On other
    // fair balls nothing is decided here.
    if (getRoot()->getBall().infieldFlyRuled)
        ruleBatterOut(int32_t(OutKind::InfieldFly));
}

// Only the type of the event matters. No cinematic is posted, so the play runs on with the at-bat
// already marked as over.
template <class E>
void BaseballGameSim::onBatterReached(E)
{
    GameStateSituation& situation = getRoot()->getSituation();
    situation.mAtBatOver = true;
    situation.mAdvanceBattingOrder = true;
}

void BaseballGameSim::onOutRuled(OutRuled event)
{
    GameStateSituation& situation = getRoot()->getSituation();
    // After a pitch, an out other than a strikeout is a runner's. If it makes two outs, the flags
    // stay untouched and the batter goes on. If it makes three, the at-bat ends without advancing
    // the order, unless a walk or strikeout had already ended it and set the flags.
    if (situation.mPlayAfterPitch && event.kind != int32_t(OutKind::Strikeout)) {
        // A runner out for the third out after the pitch: the batter keeps his turn for the next
        // inning.
        if (uint32_t(event.outs) == kOutLimit && !situation.mAtBatOver) {
            situation.mAtBatOver = true;
            situation.mAdvanceBattingOrder = false;
        }
        return;
    }
    situation.mAtBatOver = true;
    situation.mAdvanceBattingOrder = true;
}

void BaseballGameSim::onStrikeoutRuled(StrikeoutRuled event)
{
    GameStateSituation& situation = getRoot()->getSituation();
    // While the side still has outs left and runners are going, the play continues for them and
    // the strikeout cinematic is skipped.
    if (situation.mOuts != kOutLimit && situation.mRunnersGoing)
        return situation.playAfterPitch(true, false);
    if (event.kind == int32_t(StrikeKind::Swinging))
        postCinematic(CinematicKind::StrikeoutSwinging);
    else if (event.kind == int32_t(StrikeKind::Called))
        postCinematic(CinematicKind::StrikeoutLooking);
}

void BaseballGameSim::onBaseOnBallsRuled(BaseOnBallsRuled)
{
    GameStateSituation& situation = getRoot()->getSituation();
    situation.mAtBatOver = true;
    situation.mAdvanceBattingOrder = true;
    // Forced runners are entitled to the next base on a walk, so the play stays open only if one
    // who is not forced is going. With a lone runner on second running, it continues; with a lone
    // runner on first, the cinematic is posted.
    if (situation.mRunnersGoing && situation.mUnforcedRunnerGoing)
        situation.playAfterPitch(false, true);
    else
        postCinematic(CinematicKind::BaseOnBalls);
}

// The cinematic is a template argument because a subscribed handler receives nothing but its
// event.
template <class E, CinematicKind Kind>
void BaseballGameSim::onBatterAwarded(E)
{
    GameStateSituation& situation = getRoot()->getSituation();
    situation.mAtBatOver = true;
    situation.mAdvanceBattingOrder = true;
    postCinematic(Kind);
}

void BaseballGameSim::onHomerunRuled(HomerunRuled)
{
    // Called directly instead of being subscribed, so that the music fade can follow the same
    // ruling.
    onBatterAwarded<HomerunRuled, CinematicKind::HomeRun>(HomerunRuled());
    mMusicCue.fadeToHomerunCue();
}

} // namespace Vornak::dov
