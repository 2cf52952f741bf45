#pragma once
// The computer's pitcher: while no human owns the pitching role it starts each pitch a moment after
// the batter steps in (longer with runners on, and longer still for a new batter or after a
// pitching change) and, as the delivery starts, chooses where and what to throw. Queued override
// pitches, one a pitch, come first. At a new batter's first pitch it lets the computer manager
// decide on a pitching change.
#include <cstdint>
#include <vector>

#include "base/Connection.h"
#include "engine/core/maths/Vectormath.h"
#include "events/GameEvents.h"
#include "game/match/Controller.h"

namespace Vornak::dov {

class AIPitching : public Controller {
public:
    PLINTH_REFLECTED_CLASS(AIPitching);

    static constexpr float kBaseDelay_s = 0.4f;
    // One unit above 0.3 in single precision.
    static constexpr float kRandomDelay_s = 0.30000004f;
    static constexpr float kRunnersOnDelay_s = 0.8222243f;
    // Added before a new batter's first pitch, and after a pitching change.
    static constexpr float kNewBatterDelay_s = 0.5f;
    static constexpr float kSubstitutionDelay_s = 1.0f;

    // The controller's handlers; PlayStarting stays connected while the controller is switched
    // off, because it is what switches it on.
    void initialise() override;
    void release() override;

    // Cancels the pending timers and starts the pitch timer (nothing while the developer pause is
    // on): 0.4 s plus a random part, plus more with runners on, plus the carried-over delay, which
    // is then used up. Draws one random value.
    void onPitchTrigger();
    // Added to the next pitch timer only.
    void carryDelay(float delay_s) { mCarriedDelay_s = delay_s; }
    float getCarriedDelay() const { return mCarriedDelay_s; }
    std::size_t getQueuedOverrides() const { return mOverrideTargets.size(); }

    // Asks the pitcher on the mound to pitch.
    virtual void startPitch();

private:
    void onPitchTimer(float elapsed_s);
    void onPlayStarting(PlayStarting event);
    void onPitchStarted(PitchStarted event);
    void onBatterSteppedIn(BatterSteppedIn event);
    void onBatterSteppedOut(BatterSteppedOut event);
    void onOverridePitchingAI(OverridePitchingAI event);
    void onAISubstitution(AISubstitution event);
    // Writes the pitch to throw into the controls: the oldest override, else the computer's choice.
    void choosePitch();

    Event::ConnectionHandle mPlayStartingConnection;
    std::vector<Vectormath::Scalar::Aos::Vector2> mOverrideTargets;
    std::vector<Vectormath::Scalar::Aos::Vector2> mOverrideDirections;
    float mCarriedDelay_s = 0.0f;
};

} // namespace Vornak::dov
