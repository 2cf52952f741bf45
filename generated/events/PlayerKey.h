#pragma once
// The identity of a player in match code and events: a player id within a scope, or unscoped when
// the scope does not take part in comparisons.
#include <cstdint>

namespace Vornak::dov {

struct PlayerKey {
    int32_t scopeId = 0;
    int32_t playerId = 0;
    bool unscoped = false;

    // The same player: equal player ids, and equal scopes unless either key is unscoped. Not an
    // equivalence: an unscoped key matches keys of different scopes.
    bool denotesSamePlayer(const PlayerKey& other) const
    {
        return playerId == other.playerId && (unscoped || other.unscoped || scopeId == other.scopeId);
    }
};

} // namespace Vornak::dov
