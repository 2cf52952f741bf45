#pragma once
// A player on the bench: seated or standing at a free spot of his dugout (or bullpen, for a
// pitcher out of the game), out of the physics world and not drawn. The next batter leaves it for
// the on-deck circle at the start of a play.
#include "game/players/PlayerState.h"

namespace Vornak::Animation {
class BTFSMNode;
}

namespace Vornak::dov {

class Inactive : public PlayerState {
public:
    void enter(PlayerStateId previous, const StateEntryParams& params) override;
    void exit(PlayerStateId next) override;
    void onCinematicStarting(CinematicStarting event) override;
    void onCinematicEnding(CinematicEnding event) override;
    void onPlayStarting(PlayStarting event) override;

    // The bench spot he holds, 0 for none.
    int32_t spot() const { return mSpot; }
    bool isSeated() const { return mSeated; }

private:
    // A standing or seated spot of his bench kinds, tried as the bench's chance says.
    void claimBenchSpot();
    // His posture's bench group, a random one of them, idling.
    // The bench variant, then his face at rest.
    void startBenchAnimation();
    void playBenchVariant();
    // The bench group cheers from a random point, then idles again.
    void cheer();
    // Three warm-up routines in turn, picked by his position.
    void startWarmUp(int32_t position);

    int32_t mSpot = 0;
    bool mSeated = false;
    Animation::BTFSMNode* mVariant = nullptr;
};

} // namespace Vornak::dov
