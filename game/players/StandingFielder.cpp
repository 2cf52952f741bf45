#include "game/players/StandingFielder.h"

#include "game/players/BaseballPlayerSim.h"
#include "game/season/Lineup.h"

namespace Vornak::dov {

void StandingFielder::enter(PlayerStateId, const StateEntryParams&)
{
    BaseballPlayerSim& player = *mPlayer;
    const int32_t position = player.rosterEntry().mPosition;
    if (position == 0)
        return;
    player.setBodyInWorld(true);
    player.setTreeActive(true);
    player.setDrawn(true);
    player.warpToSpot(position);
}

void StandingFielder::exit(PlayerStateId) {}

void StandingFielder::resetToFieldingSpot() { mPlayer->changeState(mPlayer->currentStateId(), {}, true); }

} // namespace Vornak::dov
