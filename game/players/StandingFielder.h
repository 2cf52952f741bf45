#pragma once
// The fielders' standing state: a fielder stands at the spot of his defensive position and does
// nothing else. It fills the slots of the defensive states that react to a batted ball, which
// the game does not have yet.
#include "game/players/PlayerState.h"

namespace Vornak::dov {

class StandingFielder : public PlayerState {
public:
    void enter(PlayerStateId previous, const StateEntryParams& params) override;
    void exit(PlayerStateId next) override;

protected:
    // Back on his spot: the player re-enters his current state.
    void resetToFieldingSpot();
};

} // namespace Vornak::dov
