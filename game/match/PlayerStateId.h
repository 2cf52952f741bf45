#pragma once
// The seventeen behaviour states of a player, in the order the player creates them: the id is the
// index in his array of states. `None` (one past the last) names no state.
#include <cstdint>

namespace Vornak::dov {

enum class PlayerStateId : int32_t {
    Inactive = 0,
    PlayerTransition = 1,
    OnDeck = 2,
    Batting = 3,
    Baserunning = 4,
    ExitingRunner = 5,
    Pitching = 6,
    Catching = 7,
    IdleFielder = 8,
    TrackingBall = 9,
    ChasingBall = 10,
    BackingCatch = 11,
    CarryingBall = 12,
    ThrowingBall = 13,
    CutoffMan = 14,
    TendingBase = 15,
    BackingBase = 16,
    None = 17,
};

constexpr uint32_t kPlayerStateCount = 17;

constexpr bool isPlayerState(PlayerStateId id) { return uint32_t(id) < kPlayerStateCount; }

// The state's debug text ("INACTIVE" .. "BACKING_BASE"); "NONE" for anything else.
const char* playerStateName(PlayerStateId id);

} // namespace Vornak::dov
