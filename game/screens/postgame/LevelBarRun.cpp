/*
 * Steps the bar one tick per advance() and splits the counter's points over the bar's runs.
 * start() sets the state both share; retargetCountdown() lowers the stored points, so it belongs
 * once at the start of each run.
 */
#include "game/screens/postgame/LevelBarRun.h"

#include <algorithm>

namespace Vornak::dov::postgame {

void LevelBarRun::start(uint32_t levelBefore, float progressBefore, const std::vector<uint32_t>& levelsGained,
                        float progressAfter, float fillSpeed, int32_t starPoints)
{
    mLevelQueue.assign(levelsGained.begin(), levelsGained.end());
    mLevelShown = levelBefore;
    mFill = progressBefore;
    mFinalProgress = progressAfter;
    mFillTarget = mLevelQueue.empty() ? progressAfter : 1.0f;
    mFillSpeed = fillSpeed;
    mStarPointsShown = starPoints;
    mTickCounter = 0;
}

LevelBarRun::Step LevelBarRun::advance()
{
    Step step;
    mFill += mFillSpeed;
    step.mShown = mFill;
    if (mFill >= mFillTarget) {
        // Shows the full bar together with the new level's number, as mFill restarts at 0 for the
        // next step. Any overshoot is dropped, and one call gains at most one level.
        step.mShown = mFillTarget;
        if (!mLevelQueue.empty()) {
            mLevelShown = mLevelQueue.front();
            mLevelQueue.pop_front();
            mFill = 0.0f;
            mFillTarget = mLevelQueue.empty() ? mFinalProgress : 1.0f;
            step.mLevelGained = true;
        } else {
            step.mFinished = true;
        }
    }
    step.mFillCue = mTickCounter == 0;
    mTickCounter = (mTickCounter + 1) % kCueEvery;
    step.mLevel = mLevelShown;
    return step;
}

LevelBarRun::Countdown LevelBarRun::retargetCountdown()
{
    Countdown countdown;
    if (!mLevelQueue.empty()) {
        const float rest = 1.0f - mFill;
        // What the bar still has to travel, in levels. With 1000 points, a fill of 0.5, one level
        // queued and a final progress of 0.25, this run is 0.5 of 0.75 and the target is 1000 -
        // 666 = 334.
        const float remaining = rest + float(mLevelQueue.size() - 1) + mFinalProgress;
        countdown.mTarget = mStarPointsShown - int32_t(rest / remaining * float(mStarPointsShown));
    }
    const float distance = mFillTarget - mFill;
    if (distance > 0.0f && mFillSpeed > 0.0f)
        countdown.mTicks = std::max(int32_t(distance / mFillSpeed), kFewestCountTicks);
    mStarPointsShown = countdown.mTarget;
    return countdown;
}

} // namespace Vornak::dov::postgame
