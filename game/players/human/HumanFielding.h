#pragma once
// A human's fielding side: he steers one fielder at a time, chosen for him while the ball is loose
// (or pointed out with the stick) and taken over by whoever fields the ball; his run is helped
// under a ball in the air; the jump and dive buttons start the spectacular catches, and the throw
// buttons name the base the ball goes to, held for a timing meter that sets the throw's power.
// The fielding states read what it writes into the match's controls; the throw meter's events
// carry it to the screen.
#include <cstdint>
#include <optional>

#include "base/Connection.h"
#include "engine/audio/PAudioEvent.h"
#include "engine/core/maths/Vectormath.h"
#include "game/input/DeviceEvent.h"
#include "game/match/Controller.h"
#include "game/players/human/ThrowMeter.h"

namespace Vornak::dov {

class GameStateRoot;

class HumanFielding : public Controller {
public:
    PLINTH_REFLECTED_CLASS(HumanFielding);

    // The meter's rising tone, and the cues of a committed throw (strong, weak) and of a throw
    // marked to be cut.
    static constexpr int32_t kMeterSound = 162;
    static constexpr int32_t kStrongThrowCue = 163;
    static constexpr int32_t kWeakThrowCue = 164;
    static constexpr int32_t kCutThrowCue = 179;
    // The cutoff man's throw code; 1 to 4 are the bases + 1.
    static constexpr int32_t kCutoffCode = 5;

    ~HumanFielding() override;
    // The base's connections, the five match events, the request's expiry every update and the
    // meter's sound.
    void initialise() override;
    void release() override;
    // A throw held over a pause goes at once, at 0.9 of its power.
    void resume() override;
    void activate() override;
    // The meter and the selection go; the pitch and hit connections stay live to switch the input
    // on again.
    void deactivate() override;

    int32_t selectedPosition() const { return mSelected; }

private:
    // The input bound for the fielding owner when he is a human; whether the controller is live.
    bool bindInputs();
    // A throw button of that code (0 the pointer's) is held by the fielding owner.
    bool isThrowButtonDown(int32_t code) const;
    void onPlayAfterPitch(PlayAfterPitch event);
    void onHitPredictionAvailable(HitPredictionAvailable event);
    void onBallFielded(BallFielded event);
    void onBallThrown(BallThrown event);
    void onCatchMissed(CatchMissed event);

    // Input handlers.
    void onStick(const Input::DeviceEvent2d* event);
    void onKeys(const Input::DeviceEvent2d* event);
    void onPointer(const Input::DeviceEvent2d* event);
    template <int32_t Code>
    void onThrowPressed(const Input::DeviceEvent* event);
    template <int32_t Code>
    void onThrowReleased(const Input::DeviceEvent* event);
    void onJump(const Input::DeviceEvent* event);
    void onDive(const Input::DeviceEvent* event);
    void onJumpOrDiveAxis(const Input::DeviceEvent* event);
    void onJumpOrDiveTrigger(const Input::DeviceEvent* event);
    void onInputFrame(void*);

    void selectFielder(int32_t position);
    void deselect();
    // The choice by stick (none: the stick at rest) becomes the selection.
    void autoSelect(const std::optional<Vectormath::Scalar::Aos::Vector2>& stick);
    void steerUpdate();
    // The selected fielder is committed to a catch of a ball in the air: no re-choice by stick.
    bool isSettled() const;
    bool committedToCatch() const;
    void pressThrow(int32_t code);
    void releaseThrow(int32_t code, bool finalUpdate);
    void meterUpdate(float elapsed_s);
    void expireRequest(float elapsed_s);
    void hideMeterLater(float elapsed_s);
    // The code of "BALL_TO_BASE_M": the base last picked with the pointer, first when none.
    int32_t pointerCode() const;
    // The meter's tone follows the meter.
    void syncMeterSound();
    void stopMeterSound();
    void playCue(int32_t cue) const;
    void tryCatchMove(bool leap);

    Event::ConnectionHandle mPlayAfterPitchConnection;
    Event::ConnectionHandle mHitPredictionConnection;
    int32_t mSelected = 0;
    bool mFreshHit = false;
    ThrowMeter mMeter;
    int32_t mHeldCode = 0;
    float mCodeExpiry_s = -1.0f;
    bool mJumpHeld = true;
    bool mDiveHeld = true;
    Vectormath::Scalar::Aos::Vector2 mStick{0.0f, 0.0f};
    Vectormath::Scalar::Aos::Vector2 mKeys{0.0f, 0.0f};
    Vectormath::Scalar::Aos::Vector2 mSmoothStick{0.0f, 0.0f};
    float mOutfieldSwitchTime_s = 0.0f;
    int32_t mLastPointerBase = 0;
    Plinth::PAudio::PAudioEvent mMeterSound;
    bool mMeterSoundOn = false;
};

} // namespace Vornak::dov
