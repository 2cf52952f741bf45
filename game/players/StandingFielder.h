#pragma once
// The fielders' standing state: a fielder stands at the spot of his defensive position and does
// nothing else. It fills the slots of the defensive states that react to a batted ball, which
// the game does not have yet. Every at-bat, play start and play end puts the fielders back on
// their spots, which is how the pitcher and the catcher reach their own states.
#include "game/players/PlayerState.h"

namespace Vornak::dov {

class StandingFielder : public PlayerState {
public:
    void enter(PlayerStateId previous, const StateEntryParams& params) override;
    void exit(PlayerStateId next) override;
    void onAtBatStarting(AtBatStarting event) override;
    void onPlayStarting(PlayStarting event) override;
    void onPlayEnding(PlayEnding event) override;

protected:
    // Warped to his position's spot with his body in the world; then the pitcher changes to
    // Pitching, the catcher to Catching and the others to IdleFielder (not forced).
    void resetToFieldingSpot();
};

} // namespace Vornak::dov
