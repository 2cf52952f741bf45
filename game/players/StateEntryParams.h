#pragma once
// What a state is told as it is entered. Most fields serve one or two states; the rest keep
// their defaults.
#include <cstdint>

#include "game/match/PlayerStateId.h"
#include "game/match/field/BaseId.h"

namespace Vornak::dov {

struct StateEntryParams {
    StateEntryParams() = default;
    // A walk's speed fraction, or a delay in seconds for the carrying and exiting states.
    explicit StateEntryParams(float speedValue) : speed(speedValue) {}
    explicit StateEntryParams(BaseId baseValue) : base(baseValue) {}
    // A cutoff role, a scored run's number or a plain index.
    explicit StateEntryParams(int32_t indexValue) : index(indexValue) {}
    explicit StateEntryParams(uint32_t indexValue) : index(int32_t(indexValue)) {}

    // The walk's state once it ends.
    PlayerStateId nextState = PlayerStateId::None;
    // The walk's field spots; a `fromSpot` of 0 starts where the player stands.
    int32_t fromSpot = 0;
    int32_t toSpot = 0;
    int32_t index = 0;
    // A walk's fraction of top speed, 0 meaning 0.9.
    float speed = 0.0f;
    // Where on the spot-to-spot line the walk starts, 0 at `fromSpot`.
    float fraction = 0.0f;
    BaseId base = BaseId::None;
    float targetX = 0.0f;
    float targetY = 0.0f;
    // A defensive position: the fielder whose catch is backed.
    int32_t fielder = 0;
};

} // namespace Vornak::dov
