#pragma once
// A fielder backing up a base so that a throw that gets by does not run away: he stops, and once
// the play is live (and, for the pitcher, once the ball is away from the infield) he goes to his
// backing spot 12 m behind the bag. The coverage of the Defense base re-decides every 0.1 s.
#include "game/match/field/BaseId.h"
#include "game/players/defense/Defense.h"

namespace Vornak::dov {

class BackingBase : public Defense {
public:
    // Near the bag he looks at once, else at this period until he goes.
    static constexpr float kStepPeriod_s = 1.0f;
    static constexpr float kNearBag = 7.0f;
    // The pitcher waits while the ball is this near the diamond's middle.
    static constexpr float kPitcherWaitRadius = 30.0f;
    static constexpr float kSpeed = 0.8f;

    // From `base` of the parameters.
    void enter(PlayerStateId previous, const StateEntryParams& params) override;
    void exit(PlayerStateId next) override;
    bool isBacking() const override { return true; }
    void updateFielding(float) override {}

    BaseId base() const { return mBase; }

private:
    void onBackingStepDue(float elapsed_s);
    // Goes to the backing spot when the play allows; false to look again later.
    bool backingStep();

    BaseId mBase = BaseId::None;
};

} // namespace Vornak::dov
