#include "game/application/MusicFade.h"

namespace Vornak::Application {

namespace {

// A fade this close to its end counts as ended, so that float steps never leave a sliver.
constexpr float kFinishedProgress = 1.0f - 0.0001f;

} // namespace

void MusicFade::startChange(int32_t nextKind, float duration_s)
{
    mNextKind = nextKind;
    mDuration_s = duration_s;
    mState = kFadingOut;
}

void MusicFade::advance(float timeStep_s)
{
    if (mState == kSteady)
        return;
    mElapsed_s += timeStep_s;
    const float progress = mDuration_s > 0.0f ? mElapsed_s / mDuration_s : 1.0f;
    const bool finished = progress >= kFinishedProgress;
    if (mState == kFadingOut) {
        mVolume01 = 1.0f - progress;
        if (finished) {
            // The next kind's music starts silent.
            mVolume01 = 0.0f;
            mCurrentKind = mNextKind;
            mState = kFadingIn;
            mElapsed_s = 0.0f;
        }
        return;
    }
    mVolume01 = progress;
    if (finished) {
        mState = kSteady;
        mNextKind = kNoMusic;
        mElapsed_s = 0.0f;
    }
}

} // namespace Vornak::Application
