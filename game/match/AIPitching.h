#pragma once
// The computer's pitcher. For now its pitch timer: once the pitcher is set, it waits a moment,
// longer with runners on base, before starting the pitch, unless the pitch already went.
#include <cstdint>

#include "game/SimulationLogic.h"

namespace Vornak::dov {

class AIPitching : public Game::SimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(AIPitching);

    static constexpr float kBaseDelay_s = 0.4f;
    // One unit above 0.3 in single precision.
    static constexpr float kRandomDelay_s = 0.30000004f;
    static constexpr float kRunnersOnDelay_s = 0.8222243f;

    // Cancels the pending timers and starts the pitch timer (nothing while the developer pause is
    // on): 0.4 s plus a random part, plus more with runners on, plus the carried-over delay, which
    // is then used up. Draws one random value.
    void onPitchTrigger();
    // Added to the next pitch timer only.
    void carryDelay(float delay_s) { mCarriedDelay_s = delay_s; }
    float getCarriedDelay() const { return mCarriedDelay_s; }

    // Starts the pitch through the pitching side's controller.
    virtual void startPitch() {}

    static void reflectRegister();

private:
    void onPitchTimer(float elapsed_s);

    float mCarriedDelay_s = 0.0f;
};

} // namespace Vornak::dov
