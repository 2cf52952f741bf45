#pragma once
// What the match asks of the program that hosts it: the game world, its input service, the active
// camera, the audio system its sounds play through, the visual effects it spawns, the music record
// the program plays from, the user's options and whether it shows its GUI. The game's entry installs its application; the
// test driver installs its test world. Until one is installed there is none, and the match goes
// without them.
#include <cstdint>

namespace Plinth {
class PCameraProjection;
}
namespace Vornak::Game {
class World;
}
namespace Vornak::Input {
class InputService;
}
namespace Vornak::Audio {
class AudioSystem;
}
namespace Vornak::Graphics {
class VfxManager;
}

namespace Vornak::dov {

class MusicFade;
namespace db {
struct Options;
}

class MatchHost {
public:
    virtual Game::World* getGameWorld() = 0;
    // Null when the host takes no input.
    virtual Input::InputService* getInputService() = 0;
    // Null when the host draws nothing.
    virtual const Plinth::PCameraProjection* getActiveCamera() const = 0;
    // The camera the host draws and listens from from now on; null gives it its default camera back.
    // A host that draws nothing ignores it.
    virtual void setActiveCamera(Plinth::PCameraProjection* camera) = 0;
    // Null when the host plays no sound.
    virtual Audio::AudioSystem* getAudioSystem() = 0;
    // The world's effect manager; null when the host shows no effects.
    virtual Graphics::VfxManager* getVfxManager() { return nullptr; }
    // The one music record: the at-bat start stops the music, a home run fades it.
    virtual MusicFade& getMusicFade() = 0;
    // The user's options as the host last read them; a host that keeps none answers the defaults.
    virtual const db::Options& getUserOptions() const;
    // Whether the host draws its GUI (its display flag 2), which also shows the controls drawn in
    // the scene; a host that draws nothing shows none.
    virtual bool isGuiShown() const { return false; }

protected:
    ~MatchHost() = default;
};

// The installed host, or null while none is.
MatchHost* getMatchHost();
// Null uninstalls it. While a host is installed, the characters' sounds play through its audio.
void setMatchHost(MatchHost* host);
// The installed host's audio system; null without a host or sound.
Audio::AudioSystem* getMatchAudio();
// The installed host's effect manager; null without a host or effects.
Graphics::VfxManager* getMatchEffects();
// The installed host's music record; null without a host.
MusicFade* getMatchMusic();
// The user's mouse sensitivity (0 the reticle's, 1 the gesture's), 0..100: the installed host's
// option, the default without a host; the default for any other index.
int32_t getMatchMouseSensitivity(uint32_t index);

} // namespace Vornak::dov
