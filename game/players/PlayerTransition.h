#pragma once
// Walks a player along a short path while a cinematic or the end of a play runs: from a spot (or
// where he stands) to a spot. The walk ends in its target state at the next cinematic end or play
// end, wherever he is by then.
#include "game/players/PlayerState.h"

namespace Vornak::dov {

class PlayerTransition : public PlayerState {
public:
    // A walk's speed fraction when none is given.
    static constexpr float kDefaultSpeed = 0.9f;

    void enter(PlayerStateId previous, const StateEntryParams& params) override;
    void exit(PlayerStateId next) override;
    // Taking over a substituted player's walk: his destination, speed and target.
    void onPlayerChanged(BaseballPlayerSim& other) override;
    void onCinematicEnding(CinematicEnding event) override;
    void onPlayEnding(PlayEnding event) override;
    // Put out on the way: he walks to his dugout instead, to sit down.
    void onOutRuled(OutRuled event) override;

    PlayerStateId target() const { return mTarget; }

private:
    void finish();

    PlayerStateId mTarget = PlayerStateId::None;
    int32_t mToSpot = 0;
    float mSpeed = kDefaultSpeed;
};

} // namespace Vornak::dov
