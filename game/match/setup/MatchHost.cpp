/*
 * Keeps the one installed MatchHost and answers the match's questions through it, with null or a
 * default value when there is none. The accessors ask the host afresh on each call and store
 * nothing. Installing a host also makes the sound sink here the characters' default; the sink
 * looks up the audio system for each sound, so a change of host takes effect with the next one.
 */
#include "game/match/setup/MatchHost.h"

#include "engine/audio/PAudioEvent.h"
#include "game/audio/AudioSystem.h"
#include "game/characters/BaseballCharacter.h"
#include "game/db/UserSettings.h"

namespace Vornak::dov {

namespace {

MatchHost* sHost = nullptr;

// The characters' sounds, played through the host's audio system as it is when they sound.
class MatchSoundSink final : public CharacterSoundSink {
public:
    void playSound(uint32_t index) override
    {
        if (Audio::AudioSystem* audio = getMatchAudio())
            audio->toggleEventByIndex(int32_t(index));
    }
    void playSoundAt(uint32_t index, const Vector3& position) override
    {
        if (Audio::AudioSystem* audio = getMatchAudio())
            audio->playEventAt(int32_t(index), position);
    }
    void playParameterSoundAt(uint32_t index, const Vector3& position, const char* parameter, float value) override
    {
        if (Audio::AudioSystem* audio = getMatchAudio())
            audio->playEventAt(int32_t(index), position, parameter, value);
    }
    // Answers how far the attempt got: Silent without audio, NoEvent when the index yields no
    // usable event, NoParameter when the event refuses the parameter, Played otherwise.
    Voice playVoiceAt(uint32_t index, const Vector3& position, const char* parameter, float value) override
    {
        Audio::AudioSystem* audio = getMatchAudio();
        if (!audio)
            return Voice::Silent;
        Plinth::PAudio::PAudioEvent event;
        if (audio->getEventByIndex(int32_t(index), event) != Plinth::PE_OK || event.isEmpty())
            return Voice::NoEvent;
        Voice voice = Voice::NoParameter;
        // An event that refuses the parameter is not played at all, but it still reaches the
        // release below.
        if (event.setParameter(parameter, value) == Plinth::PE_OK) {
            event.set3DAttributes(&position, nullptr, nullptr);
            event.play();
            voice = Voice::Played;
        }
        event.release();
        return voice;
    }
};

MatchSoundSink sMatchSounds;

} // namespace

const db::Options& MatchHost::getUserOptions() const
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const db::Options sDefaults;
    return sDefaults;
}

MatchHost* getMatchHost()
{
    return sHost;
}

void setMatchHost(MatchHost* host)
{
    sHost = host;
    // Without a host the characters lose their default sink as well, rather than keeping one that
    // finds no audio.
    BaseballCharacter::setDefaultSoundSink(host ? &sMatchSounds : nullptr);
}

Audio::AudioSystem* getMatchAudio()
{
    return sHost ? sHost->getAudioSystem() : nullptr;
}

Graphics::VfxManager* getMatchEffects()
{
    return sHost ? sHost->getVfxManager() : nullptr;
}

MusicFade* getMatchMusic()
{
    return sHost ? &sHost->getMusicFade() : nullptr;
}

int32_t getMatchMouseSensitivity(uint32_t index)
{
    const db::Options defaults;
    const db::Options& options = sHost ? sHost->getUserOptions() : defaults;
    // The bound is checked before the array is read; an index past the end falls back to the
    // default of entry 0, whatever the host's options hold.
    return index < db::Options::kSensitivityCount ? options.mMouseSensitivities[index]
                                                  : defaults.mMouseSensitivities[0];
}

} // namespace Vornak::dov
