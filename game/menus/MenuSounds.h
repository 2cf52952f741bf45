#pragma once
// The menus' interface sounds: indices into the application's sound-effect bank, played through
// the world's audio (the application's audio system), or through a target a test installs.
#include <cstdint>

namespace Vornak::Game {
class WorldAudio;
}

namespace Vornak::dov {

// Nothing plays without an application or a bank.
void playMenuSound(int32_t index);
// Null gives the sounds back to the application's audio.
void setMenuSoundTarget(Game::WorldAudio* target);

} // namespace Vornak::dov
