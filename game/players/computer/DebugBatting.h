#pragma once
// The debug batter: while its entity is switched on (by a debug tool; the match leaves it off), it
// swings the current batter at every predicted pitch so that the bat arrives as the ball crosses
// the plate, and switches itself off after the swing.
#include "game/match/Controller.h"

namespace Vornak::dov {

class DebugBatting : public Controller {
public:
    PLINTH_REFLECTED_CLASS(DebugBatting);

    // The Controller's handlers, then its own.
    void initialise() override;

private:
    void onPitchPredictionAvailable(PitchPredictionAvailable event);
    void autoSwing(float elapsed_s);
};

} // namespace Vornak::dov
