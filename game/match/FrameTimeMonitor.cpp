/*
 * Stores each frame's duration in a ring, overwriting the oldest, and then tests the whole ring
 * against the target.
 */
#include "game/match/FrameTimeMonitor.h"

#include "game/match/MatchChecks.h"

namespace Vornak::dov {

void FrameTimeMonitor::sample(double now_s)
{
    if (!mStarted) {
        mStarted = true;
        mPreviousSample_s = now_s;
        return;
    }
    mDurations_s[mWriteIndex] = now_s - mPreviousSample_s;
    mPreviousSample_s = now_s;
    mWriteIndex = (mWriteIndex + 1) % mDurations_s.size();
    // Comparing with the recorded setting first skips the ring test once the active setting is
    // already recorded.
    if (mActiveSetting != kNoSetting && mActiveSetting != mLastAcceptedSetting && !withinTarget())
        mLastAcceptedSetting = mActiveSetting;
}

bool FrameTimeMonitor::withinTarget() const { return frameTimeWithinTarget(mDurations_s, mTarget_s); }

} // namespace Vornak::dov
