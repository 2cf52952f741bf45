#pragma once
// The way from the set-up screens into the match: a fade through black to the level of the match
// set-up's stadium, shown behind the game-entry loading screen; the application plays the match of
// the set-up once that level is up.
#include "engine/core/diagnostics/PResult.h"

namespace Vornak::dov {

inline constexpr const char* kGameEntryLoadingScreenLevel = "harvo/media/GameEntryLoadingScreen.plv.qz";
inline constexpr float kMatchEntryFade_s = 0.5f;

// The fade's result; the match set-up is read as it stands.
Plinth::PResult enterMatchStadium();

} // namespace Vornak::dov
