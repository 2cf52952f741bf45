#include "game/players/StandingFielder.h"

#include "game/players/BaseballPlayerSim.h"
#include "game/season/Lineup.h"

namespace Vornak::dov {

namespace {

PlayerStateId fieldingStateFor(int32_t position)
{
    if (position == kPitcherPosition)
        return PlayerStateId::Pitching;
    return position == kCatcherPosition ? PlayerStateId::Catching : PlayerStateId::IdleFielder;
}

} // namespace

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

void StandingFielder::onAtBatStarting(AtBatStarting) { resetToFieldingSpot(); }

void StandingFielder::onPlayStarting(PlayStarting) { resetToFieldingSpot(); }

void StandingFielder::onPlayEnding(PlayEnding) { resetToFieldingSpot(); }

void StandingFielder::resetToFieldingSpot()
{
    BaseballPlayerSim& player = *mPlayer;
    const int32_t position = player.rosterEntry().mPosition;
    if (position == 0)
        return;
    player.warpToSpot(position);
    player.setBodyInWorld(true);
    player.changeState(fieldingStateFor(position));
}

} // namespace Vornak::dov
