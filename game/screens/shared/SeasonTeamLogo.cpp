/*
 * Checks a team number against the league's range before building an image name from it, for a
 * window's property or for list markup.
 */
#include "game/screens/shared/SeasonTeamLogo.h"

#include <cstdio>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "game/gui/Window.h"
#include "game/season/records/SeasonSimulationStep.h"

namespace Vornak::dov {

bool isLeagueTeam(int32_t teamID) { return teamID >= 1 && teamID <= int32_t(kLeagueTeamCount); }

Plinth::PResult showTeamLogo(Gui::Window* window, int32_t teamID, const char* imageset)
{
    if (!window)
        return Plinth::PE_NOT_FOUND;
    if (!isLeagueTeam(teamID)) {
        // Hiding the window keeps a logo set earlier from standing for the wrong team.
        window->setVisibility(false);
        Plinth::PError::report(Plinth::PChannel::Error, "no logo %d\n", teamID);
        return Plinth::PE_OUT_OF_RANGE;
    }
    char image[64];
    std::snprintf(image, sizeof image, "%s/%d", imageset, teamID);
    window->setProperty("Image", image);
    // Shown again here because an earlier call with a bad number may have hidden it.
    window->setVisibility(true);
    return Plinth::PE_OK;
}

std::string microLogoMarkup(int32_t teamID)
{
    if (!isLeagueTeam(teamID))
        return {};
    char markup[96];
    // Team 7 gives "[image-size='w:32 h:32'][image='TeamLogosMicro/7']".
    std::snprintf(markup, sizeof markup, "[image-size='w:32 h:32'][image='%s/%d']", kTeamLogosMicroImageset,
                  teamID);
    return markup;
}

} // namespace Vornak::dov
