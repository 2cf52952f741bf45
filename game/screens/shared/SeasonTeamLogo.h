#pragma once
// The team logos of the season screens. Logo images are numbered by team ID, 1 to 12; a save
// edited to name another number shows no logo rather than naming a missing image.
#include <cstdint>
#include <string>

#include "engine/core/diagnostics/PResult.h"

namespace Vornak::Gui {
class Window;
}

namespace Vornak::dov {

inline constexpr const char* kTeamLogosImageset = "TeamLogos";
inline constexpr const char* kTeamLogosMicroImageset = "TeamLogosMicro";

bool isLeagueTeam(int32_t teamID);
// "<imageset>/<n>" into the window's "Image", shown. A number outside the league hides
// the window and is reported as "no logo <n>": PE_OUT_OF_RANGE. A null window: PE_NOT_FOUND.
Plinth::PResult showTeamLogo(Gui::Window* window, int32_t teamID, const char* imageset = kTeamLogosImageset);
// The 32-pixel micro logo as list markup; empty outside the league.
std::string microLogoMarkup(int32_t teamID);

} // namespace Vornak::dov
