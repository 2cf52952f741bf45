#pragma once
// The pitcher on the mound. A controller writes the pitch it wants into the controls and asks him
// to start it; he owns the rest: the routine before the pitch (idle without runners; sign, coming
// set and set with runners), the delivery's timing, the release with a speed and spin that follow
// from the pitch type and his ratings, and the events that tell the match about the pitch. Every
// pitch tires him; strikeouts, walks and hit batters move his mojo.
//
// His timed steps belong to the state: leaving it cancels them, so a pitcher taken off mid-delivery
// releases nothing and keeps the ball.
#include <cstdint>

#include "engine/core/maths/Vectormath.h"
#include "game/match/state/GameStateControls.h"
#include "game/match/state/GameStateTeams.h"
#include "game/players/defense/Defense.h"

namespace Vornak::Graphics {
class VfxInstance;
}

namespace Vornak::Animation {
class BTRandNode;
}

namespace Vornak::dov {

class Pitching : public Defense, public PitchStarter {
public:
    // Delays of the routine's steps after the sign's gesture, and of coming set.
    static constexpr float kAfterGesture_s = 0.1f;
    static constexpr float kComingSet_s = 2.0f / 3.0f;
    // Before the release: the trail appears, then it is handed back.
    static constexpr float kTrailLead_s = 0.25f;
    static constexpr float kTrailReturnLead_s = 0.05f;
    static constexpr const char* kPitchTrailEffect = "PitchLg";
    // The pitch's sound starts this long before the release, at the ball.
    static constexpr float kPitchSoundLead_s = 0.2f;
    static constexpr uint32_t kPitchSound = 202;
    // From the wind-up the ball goes into the throwing hand this far into the delivery.
    static constexpr float kBallToHandDelay_s = 0.2f;
    // After the pitch he heads off the mound, then looks for a base to cover.
    static constexpr float kCoverReassess_s = 4.0f;

    void enter(PlayerStateId previous, const StateEntryParams& params) override;
    void exit(PlayerStateId next) override;
    void onPlayerChanged(BaseballPlayerSim& other) override;
    void onCinematicStarting(CinematicStarting event) override;
    void onCameraAngleChanged(CameraAngleChanged event) override;
    void onPlayStarting(PlayStarting event) override;
    void onPitchStarted(PitchStarted event) override;
    void onPlayAfterPitch(PlayAfterPitch event) override;
    void onStrikeoutRuled(StrikeoutRuled event) override;
    void onBaseOnBallsRuled(BaseOnBallsRuled event) override;
    void onHitByPitchRuled(HitByPitchRuled event) override;
    void updateFielding(float timeStep_s) override;

    // The controllers' request: thrown now in `Idle` or `Set`, else kept pending until he is set.
    void startPitch() override;

    bool isFromWindUp() const { return mFromWindUp; }
    bool isPitchPending() const { return mPitchPending; }
    bool hasPitchTrail() const { return mPitchTrail != nullptr; }

private:
    void beginIdle();
    void beginTakingSign();
    void onTakingSignDone(float elapsed_s);
    void onComingSetDone(float elapsed_s);
    void enableRunnerLooks(Animation::BTRandNode& looks) const;
    void beginDeliveryFromWindUp();
    void beginDeliveryFromStretch();
    void releasePitch(float elapsed_s);
    void createPitchTrail(float elapsed_s);
    void releasePitchEffect(float elapsed_s);
    // With "ThrowVelocity" his velocity rating.
    void playPitchSound(float elapsed_s);
    void ballToThrowingHand(float elapsed_s);
    void setPhase(PitchPhase phase);
    PitchPhase phase() const;
    // The left-hander's mirror flag.
    bool isMirrored() const;
    // Where the ball leaves his hand.
    Vectormath::Scalar::Aos::Vector3 releasePoint() const;
    void cancelTimers();

    int32_t mWindUpStyle = 0;
    int32_t mWindUpClip = 0;
    int32_t mSignalVariant = 0;
    int32_t mStretchVariant = 0;
    int32_t mDeliveryTempo = 0;
    bool mFromWindUp = false;
    bool mPitchPending = false;
    // The pitch's trail, held from just before the release until just before it.
    Graphics::VfxInstance* mPitchTrail = nullptr;
};

} // namespace Vornak::dov
