#pragma once
// The seventeen states of a player, made in id order from one table.
#include <memory>

#include "game/players/PlayerState.h"

namespace Vornak::dov {

std::unique_ptr<PlayerState> makePlayerState(PlayerStateId id);

} // namespace Vornak::dov
