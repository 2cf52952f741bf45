#pragma once
// The catcher crouched behind the plate. He receives every pitch at the moment its prediction says
// it arrives: into the mitt, or, when it bounces in the dirt with runners on, blocked in front of
// him. In the strikeout and walk scenes he returns the ball to the pitcher, sends it around the
// infield or rolls it to the mound at the third out. The camera angles that look out from behind
// the plate do not show him. His timed steps end when he leaves the state.
#include <cstdint>

#include "game/players/defense/Defense.h"

namespace Vornak::dov {

class PlayerStateMachineData;

class Catching : public Defense {
public:
    // Before the predicted arrival: the block starts, the catch starts.
    static constexpr float kBlockLead_s = 0.4999987f;
    static constexpr float kCatchLead_s = 0.33333f;
    // The glove's sound, its "PitchCaught" from the pitch's speed between these (m/s).
    static constexpr uint32_t kPitchCaughtSound = 207;
    static constexpr float kSlowestCaughtPitch = 33.0f;
    static constexpr float kCaughtPitchRange = 10.0f;
    // The delay before he is shown again once a batted ball or the play after the pitch leads
    // him away.
    static constexpr float kShowDelayInPlay_s = 0.1f;
    // At the third out he rolls the ball to the mound, then walks off.
    static constexpr float kLeaveAfterRoll_s = 0.6f;

    void enter(PlayerStateId previous, const StateEntryParams& params) override;
    void exit(PlayerStateId next) override;
    void onPlayerChanged(BaseballPlayerSim& other) override;
    void onCinematicStarting(CinematicStarting event) override;
    void onCameraAngleChanged(CameraAngleChanged event) override;
    void onPlayStarting(PlayStarting event) override;
    void onPitchPredictionAvailable(PitchPredictionAvailable event) override;
    void onBallHit(BallHit event) override;
    void onPlayAfterPitch(PlayAfterPitch event) override;
    void updateFielding(float timeStep_s) override;

    float getShowDelay() const { return mShowDelay_s; }
    // The block mix's direction for the last blocked pitch: 0 far to one side, 0.5 straight on.
    float getBlockDirection() const { return mBlockDirection; }

private:
    void beginBlock(float elapsed_s);
    void postBlockedPitch(float elapsed_s);
    void beginCatch(float elapsed_s);
    void receivePitch(float elapsed_s);
    void faceMound(float elapsed_s);
    // The scenes' throws (kThrowBack, kThrowAround, kRollToMound): back to the pitcher or around
    // the infield (a long throw), or rolled to the mound (a short toss); the throwing state takes
    // the ball from here.
    void throwBall(float elapsed_s, uint32_t step);
    void showCatcher(float elapsed_s);
    // The at-bat's introduction: down into the crouch (from standing or already down), then the signs.
    void crouchForSigns(PlayerStateMachineData& animation, bool standsFirst);
    // The pitch is still in flight and no fielder has it.
    bool pitchStillComing() const;
    // With the ball: into the throwing hand and up from the crouch.
    bool readyBallForThrow();
    void cancelTimers();
    void onLeaveDue(float elapsed_s);

    float mShowDelay_s = 0.0f;
    float mBlockDirection = 0.5f;
    // The speed of the pitch on its way, from its prediction.
    float mPitchSpeed = 0.0f;
};

} // namespace Vornak::dov
