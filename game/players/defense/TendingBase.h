#pragma once
// A fielder covering a bag to take a throw or a force: he walks to his spot on the bag facing the
// infield (a pitcher covering home on a ball near the plate at just the speed he needs), turns
// to the thrower and offers a target when a throw comes to him, leaves the bag for a throw that
// dies, strays or has no play there, and gives the bag up when someone else should have it or
// when the ball comes loose near him.
#include "game/match/field/BaseId.h"
#include "game/players/defense/Defense.h"

namespace Vornak::dov {

class TendingBase : public Defense {
public:
    void enter(PlayerStateId previous, const StateEntryParams& params) override;
    void exit(PlayerStateId next) override;
    void onThrowPredictionAvailable(ThrowPredictionAvailable event) override;
    void updateFielding(float timeStep_s) override;
    void writeDebugText(DebugTextSink& sink) const override;

    BaseId getBase() const { return mBase; }

private:
    // True when he left the bag to go for the throw.
    bool meetThrow();
    void publishTenderRecord();

    BaseId mBase = BaseId::None;
};

} // namespace Vornak::dov
