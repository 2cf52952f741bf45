#pragma once
// Every offensive player on the bases: the batter-runner from the moment he leaves the box, and
// each runner until he scores, is put out or the game moves him elsewhere. The state moves him
// along the base paths, keeps his line of the runner table, turns the match's rulings into runs,
// leads off and steals, and makes the per-frame runner decisions (reaching a base, tagging up,
// easing off, sliding, giving way, scoring, taking the further base). Computer and human runners
// share it: a human's commands arrive as events, and an explicit order (`Ordered`) suspends the
// decisions that would second-guess it.
#include <array>
#include <cstdint>

#include "game/match/field/BaseId.h"
#include "game/match/state/RunnerTable.h"
#include "game/players/offense/BaserunnerMotion.h"
#include "game/players/offense/Offense.h"

namespace Vornak::Graphics {
class VfxInstance;
}

namespace Vornak::dov {

class Baserunning : public Offense {
public:
    enum class ControlMode : int32_t { Free = 0, Ordered = 1, FlyBallHold = 2 };

    static constexpr const char* kSlideDirtEffect = "PlayerSlideDirt";

    // Progress within which a runner is on his base; wider while he slides into it.
    static constexpr float kTolerance = 0.035f;
    static constexpr float kFeetFirstTolerance = 0.085f;
    static constexpr float kHeadFirstTolerance = 0.135f;

    void initialise() override;
    void enter(PlayerStateId previous, const StateEntryParams& params) override;
    void exit(PlayerStateId next) override;
    void onPlayerChanged(BaseballPlayerSim& other) override;

    void onCinematicEnding(CinematicEnding event) override;
    void onCameraAngleChanged(CameraAngleChanged event) override;
    void onPlayStarting(PlayStarting event) override;
    void onPlayEnding(PlayEnding event) override;
    void onPitchStarted(PitchStarted event) override;
    void onFoulBallRuled(FoulBallRuled event) override;
    void onFairBallRuled(FairBallRuled event) override;
    void onBallCaughtForOut(BallCaughtForOut event) override;
    void onOutRuled(OutRuled event) override;
    void onHomerunRuled(HomerunRuled event) override;
    void onGroundRuleDoubleRuled(GroundRuleDoubleRuled event) override;
    void onOutOfPlayRuled(OutOfPlayRuled event) override;
    void onWalkOffRunRuled(WalkOffRunRuled event) override;
    void onBallHit(BallHit event) override;
    void onPlayAfterPitch(PlayAfterPitch event) override;
    void onBallFielded(BallFielded event) override;
    void onBaseOnBallsRuled(BaseOnBallsRuled event) override;
    void onHitByPitchRuled(HitByPitchRuled event) override;
    void onSendRunnerToBase(SendRunnerToBase event) override;
    void onCommonRunnerCommand(CommonRunnerCommand event) override;

    void updateMotion(float timeStep_s) override;
    void writeDebugText(DebugTextSink& sink) const override;

    // The one way to send the runner anywhere: false when nothing changed (the same intention, or
    // a slide under way, which keeps it for the slide's end).
    bool setIntention(int32_t target, float speed, int32_t mode, bool ordered);
    // The dirt a slide throws up, following the runner: on starts it unless it is already on; off
    // lets it finish and forgets it.
    void setSlideDirt(bool on);
    bool hasSlideDirt() const { return mSlideDirt != nullptr; }
    // A full-speed stop at `target` unless he is already heading there.
    void setTarget(int32_t target);
    // He stops where he is, with no intention.
    void stopRunning(bool ordered);
    // The current top speed moves by `fraction` of the target one, kept within 40-100 % of it.
    void adjustSpeed(float fraction);
    void startSteal();
    bool isOnBase();
    bool notPastBase();
    // The lead off his base in progress units.
    float leadDistance() const;
    void startLeadStance();
    float tolerance() const;

    // The runner decisions, run by the per-frame step.
    // Reaching a base, the fly ball, easing off, sliding, giving way, passing and scoring.
    void decide();
    // Taking the further base.
    void decideAdvance();
    // The times to the bases and the runner's line of the table.
    void updateRunnerRecord();
    // Another runner crowds him from ahead or from behind.
    bool crowding(bool& ahead, bool& behind);

    BaserunnerMotion mMotion;
    BaseId mStartBase = BaseId::None;
    // The last base reached; none until the batter-runner reaches first.
    BaseId mBase = BaseId::None;
    float mArrivalTime = 0.0f;
    // The ball has come into play: the runner may take bases.
    bool mBallLive = false;
    ControlMode mControlMode = ControlMode::Ordered;
    // A caught fly ball sends him back to touch his start base before he may advance.
    bool mMustRetouch = false;
    std::array<float, 4> mTimeToBase{};
    bool mDeciding = false;
    bool mAdvancing = false;
    bool mSliding = false;
    bool mHeadFirst = false;
    RunIntention mIntention;
    // An intention received while sliding, for the slide's end.
    RunIntention mPendingIntention;
    bool mLeadIdleQueued = false;
    bool mStealing = false;
    // He has just come onto the bases and his start step is still to come: about to run, not
    // resting, so the play cannot end on him before he has set off.
    bool mSettingOff = false;
    // Drawn each play: how readily he takes risks, 0..1.
    float mAggression = 0.0f;

private:
    float drawAggression() const;
    // Both decision lists off.
    void stopDeciding();
    // Ruled onto `base`, trotting there.
    void trotTo(BaseId base);
    void cancelTimers();
    void onStartStep(float elapsed_s);
    void onLeadStep(float elapsed_s);
    void onSlideEnd(float elapsed_s);
    void onWalkBack(float elapsed_s);
    void onScoreAfterCelebration(float elapsed_s);
    // The decisions' steps.
    void reachBase(float p);
    void decideEaseOff(float p);
    void decideSlide(float p);
    void giveWay(float p);
    // True when the runner left the state (out or scored).
    bool passOrScore(float p);
    // Defence time to `base` minus his own; positive when he gets there first.
    float margin(int32_t base) const;
    bool defenceTimesKnown() const;
    void startSlide(int32_t clip, float duration_s, float rate);
    void crossfadeTop(int32_t id, float blend_s);
    void crossfadeRunner(int32_t id, float blend_s);

    Graphics::VfxInstance* mSlideDirt = nullptr;
};

} // namespace Vornak::dov
