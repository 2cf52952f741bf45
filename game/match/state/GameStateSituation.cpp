/*
 * Applies rulings to the score, the count and the outs, raising each counter before posting so
 * that the event carries the new total. Reaching a limit is only reported through the return
 * value: nothing here clears the count or the outs or moves to the next half-inning, so the caller
 * must act on the answer.
 */
#include "game/match/state/GameStateSituation.h"

#include "events/GameEvents.h"
#include "game/match/flow/PitchRulings.h"
#include "game/match/state/GameStateDebugSwitches.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateTime.h"
#include "game/match/state/MatchRules.h"
#include "game/match/state/RunnerTable.h"

namespace Vornak::dov {

GameStateSituation::GameStateSituation(GameStateRoot& root) : mRoot(root) {}

bool GameStateSituation::ruleOut(const PlayerKey& player, int32_t kind, int32_t umpirePost, float signalStrength)
{
    if (mOuts == kOutLimit)
        return false;
    if (!getGameStateDebugSwitches().mNoOuts) {
        ++mOutsThisPlay;
        ++mOuts;
    }
    if (kind != int32_t(OutKind::Strikeout) && kind != int32_t(OutKind::InfieldFly))
        mRoot.post(OutSignaled(umpirePost, signalStrength));
    mRoot.post(OutRuled(player, int32_t(mOuts), int32_t(mOutsThisPlay), kind));
    return mOuts == kOutLimit;
}

void GameStateSituation::scoreRun(const PlayerKey& runner)
{
    ++mRunsThisPlay;
    uint32_t& runs = mTopHalf ? mAwayRuns : mHomeRuns;
    ++runs;
    mRoot.post(RunScoredRuled(runner, int32_t(runs), mTopHalf ? 1 : 0));
    // A lead of exactly one marks the run that won it. From 3-3 in the bottom of the ninth, the
    // run to 4-3 posts the walk-off, and a further run to 5-3 on the same play does not.
    if (isGameOver() && mHomeRuns == mAwayRuns + 1)
        mRoot.post(WalkOffRunRuled());
}

bool GameStateSituation::addBall()
{
    ++mBalls;
    mRoot.post(BallRuled(int32_t(mBalls)));
    return isWalk(mBalls);
}

bool GameStateSituation::addStrike(int32_t kind)
{
    ++mStrikes;
    mRoot.post(StrikeRuled(int32_t(mStrikes), kind));
    return isStrikeout(mStrikes);
}

void GameStateSituation::playAfterPitch(bool afterStrikeout, bool afterWalk)
{
    mPlayAfterPitch = true;
    mRoot.post(PlayAfterPitch(afterStrikeout, afterWalk));
    GameStateTime& time = mRoot.getTime();
    time.mPlayAfterPitchTime_s = time.mPlayTime_s;
    // Adds one per play, however many runners are going.
    if (mRunnersGoing)
        ++mRoot.getRunnerTable().mStealAttempts;
}

bool GameStateSituation::isGameOver() const
{
    if (mInning < mScheduledInnings)
        return false;
    if (mTopHalf)
        return mOuts == kOutLimit && mHomeRuns > mAwayRuns;
    // A tie after the third out is not over, and since later innings also pass the first test,
    // extra innings go on without limit.
    if (mOuts == kOutLimit)
        return mHomeRuns != mAwayRuns;
    return mHomeRuns > mAwayRuns;
}

} // namespace Vornak::dov
