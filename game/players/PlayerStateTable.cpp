/*
 * Turns a state id into a newly made state object. The id's number indexes a constant table of
 * function pointers, each an instantiation of one small template, so no switch over the states is
 * needed. An id that names no state gives null, and the caller owns the object it gets.
 */
#include "game/players/PlayerStateTable.h"

#include "game/players/defense/BackingBase.h"
#include "game/players/defense/BackingCatch.h"
#include "game/players/offense/Baserunning.h"
#include "game/players/offense/Batting.h"
#include "game/players/defense/CarryingBall.h"
#include "game/players/pitching/Catching.h"
#include "game/players/defense/ChasingBall.h"
#include "game/players/defense/CutoffMan.h"
#include "game/players/offense/ExitingRunner.h"
#include "game/players/defense/IdleFielder.h"
#include "game/players/Inactive.h"
#include "game/players/offense/OnDeck.h"
#include "game/players/pitching/Pitching.h"
#include "game/players/PlayerTransition.h"
#include "game/players/defense/TendingBase.h"
#include "game/players/defense/TrackingBall.h"
#include "game/players/defense/ThrowingBall.h"

namespace Vornak::dov {

namespace {

using StateFactory = std::unique_ptr<PlayerState> (*)();

// One function per state class, all of the same signature, so that their addresses fit in one
// table.
template <class State>
std::unique_ptr<PlayerState> make()
{
    return std::make_unique<State>();
}

// By id; every slot filled.
constexpr StateFactory kStateFactories[kPlayerStateCount] = {
    &make<Inactive>,
    &make<PlayerTransition>,
    &make<OnDeck>,
    &make<Batting>,
    &make<Baserunning>,
    &make<ExitingRunner>,
    &make<Pitching>,
    &make<Catching>,
    &make<IdleFielder>,
    &make<TrackingBall>,
    &make<ChasingBall>,
    &make<BackingCatch>,
    &make<CarryingBall>,
    &make<ThrowingBall>,
    &make<CutoffMan>,
    &make<TendingBase>,
    &make<BackingBase>,
};

} // namespace

std::unique_ptr<PlayerState> makePlayerState(PlayerStateId id)
{
    // The check comes first, so an id out of range never indexes the table.
    return isPlayerState(id) ? kStateFactories[uint32_t(id)]() : nullptr;
}

} // namespace Vornak::dov
