#pragma once
// The background music's cross-fade, the one music record of the process: the playing kind fades
// out over the duration, the next kind starts silent and fades in over the same duration, then the
// music is steady again. The menus and the presentation start a change, the match stops the music
// at each at-bat and fades to the home-run kind; the application advances it each simulation step.
// With an audio system the music plays: each kind is an event of the first event project.
#include <cstdint>

#include "engine/audio/PAudioEvent.h"

namespace Vornak::Audio {
class AudioSystem;
}

namespace Vornak::dov {

class MusicFade {
public:
    enum State : int32_t { kFadingIn = 0, kFadingOut = 1, kSteady = 2 };
    static constexpr int32_t kNoMusic = 9;
    static constexpr int32_t kHomerunKind = 6;
    static constexpr float kHomerunFade_s = 0.5f;

    // The event index a kind plays: kind 6 draws between two from the presentation's counter, not
    // the game's, so that a game plays the same with sound or without it.
    static int32_t eventOfKind(int32_t kind);

    // Null plays nothing; the music playing goes back to the library.
    void setAudioSystem(Audio::AudioSystem* audio);
    // The next kind plays once the current one has faded out over the duration.
    void startChange(int32_t nextKind, float duration_s);
    void advance(float timeStep_s);

    // A screen asks for a kind: while a fade-out runs only the next kind changes; a fade-in turns
    // into a fade-out over the new duration at the same share of its way; steady music changes
    // unless the kind is the current or the next one.
    void request(int32_t kind, float duration_s);

    // The music event stops; no kind plays and nothing changes until a change starts.
    void stop();
    // Towards the home-run kind, unless a fade-out is under way or, with the music steady, that
    // kind is already the current or the next one. A fade-in under way hands half its progress on.
    void fadeToHomerunCue();

    int32_t getCurrentKind() const { return mCurrentKind; }
    int32_t getNextKind() const { return mNextKind; }
    State getState() const { return mState; }
    float getElapsed() const { return mElapsed_s; }
    float getDuration() const { return mDuration_s; }
    // The volume the playing music is set to.
    float getVolume01() const { return mVolume01; }
    const Plinth::PAudio::PAudioEvent& getMusic() const { return mMusic; }

private:
    // The music ends its own way and the next kind's event starts silent.
    void playNextKind();

    int32_t mCurrentKind = kNoMusic;
    float mDuration_s = 0.0f;
    float mElapsed_s = 0.0f;
    int32_t mNextKind = kNoMusic;
    State mState = kSteady;
    float mVolume01 = 1.0f;
    Audio::AudioSystem* mAudio = nullptr;
    Plinth::PAudio::PAudioEvent mMusic;
};

} // namespace Vornak::dov
