#pragma once
// A runner leaving the bases: one who scored, was put out, or stood on base at the third out.
// Runners who scored on a home run line up behind the plate to greet the hitter; everyone else
// walks to his team's dugout. At the play's end he becomes inactive.
#include "game/players/offense/Offense.h"

namespace Vornak::dov {

class ExitingRunner : public Offense {
public:
    // The entry's `index`: 0 walks off after `speed` seconds; a run's number (1 for the play's
    // first) takes that place in the greeting line.
    void enter(PlayerStateId previous, const StateEntryParams& params) override;
    void exit(PlayerStateId next) override;
    void onCameraAngleChanged(CameraAngleChanged event) override;
    void onPlayEnding(PlayEnding event) override;

    int32_t mIndex = 0;

private:
    void onWalkOff(float elapsed_s);
};

} // namespace Vornak::dov
