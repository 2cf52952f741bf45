/*
 * Runs a music change as a small state machine: steady, fading out, fading in, steady again.
 * request and fadeToHomerunCue decide whether a change may start and how much of it counts as
 * done, startChange enters the fade-out, and advance moves time and volume. The event is swapped
 * at the silent point between the fades, where mNextKind becomes mCurrentKind.
 */
#include "game/presentation/MusicFade.h"

#include "game/audio/AudioSystem.h"
#include "game/presentation/CrowdCounters.h"

namespace Vornak::dov {

namespace {

// A fade this close to its end counts as ended, so that float steps never leave a sliver.
constexpr float kFinishedProgress = 1.0f - 0.0001f;

// The event of each kind 0 to 8; kind 6 has two, and any other kind plays kOtherKindEvent.
constexpr int32_t kKindEvents[] = {316, 319, 307, 315, 317, 311, 323, 313, 324};
constexpr int32_t kKindSixSecondEvent = 321;
constexpr int32_t kOtherKindEvent = 309;

} // namespace

int32_t MusicFade::eventOfKind(int32_t kind)
{
    // kNoMusic (9) lies just past the table, so it gets kOtherKindEvent too.
    if (kind < 0 || kind >= int32_t(std::size(kKindEvents)))
        return kOtherKindEvent;
    // The kind is tested first, so other kinds draw nothing from the shared counter. A fraction of
    // 0.5 or more gives 321, a smaller one 323.
    if (kind == kHomerunKind && getCrowdSharedCounter().nextFraction() >= 0.5f)
        return kKindSixSecondEvent;
    return kKindEvents[kind];
}

void MusicFade::setAudioSystem(Audio::AudioSystem* audio)
{
    mMusic.stop();
    mMusic.release();
    mAudio = audio;
}

void MusicFade::playNextKind()
{
    mMusic.stop();
    mMusic.release();
    // With no audio system or no such event the fade still runs its course, only without sound.
    if (!mAudio || mAudio->getEventByIndex(eventOfKind(mNextKind), mMusic) != Plinth::PE_OK)
        return;
    mMusic.setVolume(0.0f);
    mMusic.play();
}

void MusicFade::startChange(int32_t nextKind, float duration_s)
{
    // mElapsed_s is left alone: the callers here set it beforehand to start afresh or part of the
    // way in.
    mNextKind = nextKind;
    mDuration_s = duration_s;
    mState = kFadingOut;
}

void MusicFade::request(int32_t kind, float duration_s)
{
    // The running fade-out keeps its own duration, so duration_s is ignored here.
    if (mState == kFadingOut) {
        mNextKind = kind;
        return;
    }
    if (mState == kFadingIn) {
        // At 0.5 s of a 2 s fade-in, a new duration of 1 s starts at 0.25 s.
        mElapsed_s = mDuration_s > 0.0f ? mElapsed_s / mDuration_s * duration_s : 0.0f;
    } else {
        if (kind == mCurrentKind || kind == mNextKind)
            return;
        mElapsed_s = 0.0f;
    }
    startChange(kind, duration_s);
}

void MusicFade::stop()
{
    mMusic.stop();
    mCurrentKind = kNoMusic;
    mState = kSteady;
}

void MusicFade::fadeToHomerunCue()
{
    if (mState == kFadingOut)
        return;
    if (mState == kFadingIn) {
        // The factor 0.5 equals kHomerunFade_s, so the share is kept: 1 s of a 2 s fade-in becomes
        // 0.25 s.
        mElapsed_s = mDuration_s > 0.0f ? mElapsed_s / mDuration_s * 0.5f : 0.0f;
    } else {
        if (mCurrentKind == kHomerunKind || mNextKind == kHomerunKind)
            return;
        mElapsed_s = 0.0f;
    }
    startChange(kHomerunKind, kHomerunFade_s);
}

void MusicFade::advance(float timeStep_s)
{
    if (mState == kSteady)
        return;
    mElapsed_s += timeStep_s;
    // A duration of 0 counts as complete at once, so such a change takes two calls: one for the
    // fade-out, one for the fade-in.
    const float progress = mDuration_s > 0.0f ? mElapsed_s / mDuration_s : 1.0f;
    const bool finished = progress >= kFinishedProgress;
    if (mState == kFadingOut) {
        mVolume01 = 1.0f - progress;
        mMusic.setVolume(mVolume01);
        if (finished) {
            // Reads mNextKind and starts the event at volume 0, matching the mVolume01 set next.
            playNextKind();
            mVolume01 = 0.0f;
            mCurrentKind = mNextKind;
            mState = kFadingIn;
            mElapsed_s = 0.0f;
        }
        return;
    }
    mVolume01 = progress;
    mMusic.setVolume(mVolume01);
    if (finished) {
        mState = kSteady;
        mNextKind = kNoMusic;
        mElapsed_s = 0.0f;
    }
}

} // namespace Vornak::dov
