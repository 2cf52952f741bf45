#pragma once
// The way from the set-up screens into the match: a fade through black to the level of the match
// set-up's stadium, shown behind the game-entry loading screen; the application plays the match of
// the set-up once that level is up. A stadium's level is named only by the stadium table's scene.
#include <cstdint>
#include <span>

#include "engine/core/containers/PString.h"
#include "engine/core/diagnostics/PResult.h"
#include "game/season/teams/Stadiums.h"

namespace Vornak::dov {

inline constexpr float kMatchEntryFade_s = 0.5f;

// "harvo/media/<scene>.plv.qz" of the table's stadium with that ID. A stadium the table lacks
// ("There is no stadium <id> to play in") and a scene that is no plain level name ("Stadium <id>
// has no level: '<scene>'") are reported, PE_NOT_FOUND and PE_INVALID_ARGUMENT, the path left.
Plinth::PResult stadiumLevelPath(int32_t stadiumID, Plinth::PString& path,
                                 std::span<const StadiumEntry> stadiums = getStadiums());

// The fade to the match set-up's stadium; its level path's error (nothing starts), or
// PE_NOT_FOUND, reported, without the black-screen transition.
Plinth::PResult enterMatchStadium();

} // namespace Vornak::dov
