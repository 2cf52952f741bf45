#include "game/screens/advancement/PlayerImageRenderer.h"

#include "game/portraits/MugShotRenderer.h"
#include "game/screens/shared/CustomizeTeamInfo.h"

namespace Vornak::dov {

MugShotHandle PlayerImageRenderer::acquire(const CustomizeTeamInfo& team)
{
    const Lineup& lineup = team.mLineup;
    // The team screens show the player's own team, on the front end's one side.
    const MugShotKey key(lineup.getUserIndex(), lineup.getConfigurationID(), lineup.getTeamID(), 0, false);
    return MugShotRenderer::getInstance().acquire(key, lineup);
}

void PlayerImageRenderer::release(MugShotHandle& handle) { MugShotRenderer::getInstance().release(handle); }

} // namespace Vornak::dov
