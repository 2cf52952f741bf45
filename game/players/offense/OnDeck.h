#pragma once
// The player who bats next: he waits with his bat in his side's on-deck circle, and becomes the
// batter, placed in the box, when the next at-bat's intro starts. The third out sends him back to
// the dugout.
#include "game/players/offense/Offense.h"

namespace Vornak::dov {

class OnDeck : public Offense {
public:
    void enter(PlayerStateId previous, const StateEntryParams& params) override;
    void onCinematicStarting(CinematicStarting event) override;
    void onOutRuled(OutRuled event) override;
};

} // namespace Vornak::dov
