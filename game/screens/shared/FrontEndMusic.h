#pragma once
// The front end's screens ask the one music record for their track (MusicFade::request): the
// title and the main menu track 0, the way back into the team screens track 1.
#include <cstdint>

namespace Vornak::dov {

// Nothing without a host that keeps the music.
void requestFrontEndMusic(int32_t track, float fade_s);

} // namespace Vornak::dov
