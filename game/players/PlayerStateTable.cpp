#include "game/players/PlayerStateTable.h"

#include "game/players/BackingBase.h"
#include "game/players/BackingCatch.h"
#include "game/players/Baserunning.h"
#include "game/players/Batting.h"
#include "game/players/CarryingBall.h"
#include "game/players/Catching.h"
#include "game/players/ChasingBall.h"
#include "game/players/CutoffMan.h"
#include "game/players/ExitingRunner.h"
#include "game/players/IdleFielder.h"
#include "game/players/Inactive.h"
#include "game/players/OnDeck.h"
#include "game/players/Pitching.h"
#include "game/players/PlayerTransition.h"
#include "game/players/TendingBase.h"
#include "game/players/TrackingBall.h"
#include "game/players/ThrowingBall.h"

namespace Vornak::dov {

namespace {

using StateFactory = std::unique_ptr<PlayerState> (*)();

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
    return isPlayerState(id) ? kStateFactories[uint32_t(id)]() : nullptr;
}

} // namespace Vornak::dov
