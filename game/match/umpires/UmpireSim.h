#pragma once
// An umpire in a live match: he takes his post at every at-bat and play, idles, turns to watch the
// pitch, steps out of the way of a batted ball, and answers the match's rulings with a call (an
// animation of his tree) and a voice line. He rules nothing: the home-plate umpire only turns fair
// and foul rulings into the signals that the line umpires answer.
#include <cstdint>

#include "events/GameEvents.h"
#include "game/characters/UmpireBase.h"

namespace Vornak::dov {

class UmpireSim : public UmpireBase {
public:
    PLINTH_REFLECTED_CLASS(UmpireSim);

    // No requested animation.
    static constexpr int32_t kNoAnimation = 5001;
    static constexpr uint32_t kIdleVariantCount = 3;
    static constexpr float kCallBlend_s = 0.2f;
    static constexpr float kIdleQueueBlend_s = 0.3f;
    // A call waits this long while the umpire steps aside.
    static constexpr float kCallRetry_s = 0.3f;
    // The random play time of the idle loops.
    static constexpr float kIdleLoopMinimum_s = 1.5f;
    static constexpr float kIdleLoopMaximum_s = 4.0f;

    // The voice lines of the sound bank.
    enum Voice : uint32_t {
        kPlayBallVoice = 94,
        kSafeVoice = 95,
        kOutVoice = 96,
        kTakeYourBaseVoice = 97,
        kBallWideVoice = 98,
        kBallWideOtherVoice = 99,
        kBallHighVoice = 100,
        kBallLowVoice = 101,
        kFoulVoice = 102,
        kFairVoice = 103,
        kStrikeVoice = 104,
        kCalledStrikeVoice = 105,
        kStrikeoutSwingingVoice = 106,
        kCalledStrikeoutVoice = 107,
        kCalledStrikeoutLoadedVoice = 108,
        kInfieldFlyVoice = 109,
        kTimeVoice = 110,
    };

    UmpireSim(uint32_t voiceSet, uint32_t umpireId, Plinth::PRendering::PMaterial* hatMaterial = nullptr,
              Plinth::PRendering::PMaterial* maskMaterial = nullptr);
    ~UmpireSim() override;

    // Connects the handlers (fair and foul rulings for the home-plate umpire only) and readies the
    // idle loops and the controller.
    void initialise() override;
    // The home-plate umpire calls time when a player asked for the pause.
    void pause() override;
    void updateMotion(float timeStep_s) override;

    // Plays the call after the delay; with returnToIdle the hands-hanging idle follows it.
    void requestAnimation(float delay_s, int32_t stateId, bool returnToIdle);
    void requestVoice(float delay_s, uint32_t voice);
    bool isPlayingRequestedAnimation() const;

    // At his post facing home plate, idling; the home-plate umpire stands 0.4 m to the side away
    // from the batter.
    void returnToPost();
    // One idle family drawn from the shared counter: its loop, then a fidget, then the loop again.
    void pickIdleVariant();
    // The idling family turns to watch the play.
    void watchPlay();

    int32_t getRequestedAnimation() const { return mRequestedAnimation; }
    uint32_t getIdleVariant() const { return mIdleVariant; }
    bool isSteppingAside() const { return mIsSteppingAside; }
    float getStepTargetX() const { return mStepTargetX; }
    float getStepTargetY() const { return mStepTargetY; }

    // Where the match's pause flow asks the home-plate umpire to call time.
    static void setPauseRequested(bool requested);

private:
    void playRequestedAnimation(float elapsed_s);
    void playUmpireVoice(float elapsed_s);
    void onWatchPlay(float elapsed_s);
    void walkToStepTarget(float elapsed_s);
    // Stops every pending walk, call and voice.
    void cancelPending(bool walkToo);
    void warpTo(const Vectormath::Scalar::Aos::Vector3& position, const Vectormath::Scalar::Aos::Vector2& facing);
    // Steps `distance` away from where a ball or a fielder comes; starts the walk after the delay.
    void stepAside(const Vectormath::Scalar::Aos::Vector2& target, float delay_s);
    // The voice for a ball close to the strike zone, none for a wild one.
    void callCloseBall();
    // A call and its voice, both now.
    void call(int32_t stateId, uint32_t voice, bool returnToIdle = true);

    void onGameStarting(GameStarting event);
    void onHalfInningStarting(HalfInningStarting event);
    void onAtBatStarting(AtBatStarting event);
    void onPlayStarting(PlayStarting event);
    void onPlayEnding(PlayEnding event);
    void onPitchStarted(PitchStarted event);
    void onCinematicStarting(CinematicStarting event);
    void onCinematicEnding(CinematicEnding event);
    void onBallRuled(BallRuled event);
    void onBallHit(BallHit event);
    void onPlayAfterPitch(PlayAfterPitch event);
    void onHitPredictionAvailable(HitPredictionAvailable event);
    void onBallFielded(BallFielded event);
    void onBallThrown(BallThrown event);
    void onStrikeRuled(StrikeRuled event);
    void onStrikeoutRuled(StrikeoutRuled event);
    void onBaseOnBallsRuled(BaseOnBallsRuled event);
    void onHitByPitchRuled(HitByPitchRuled event);
    void onInfieldFlyRuled(InfieldFlyRuled event);
    void onOutSignaled(OutSignaled event);
    void onSafeSignaled(SafeSignaled event);
    void onFairBallRuled(FairBallRuled event);
    void onFoulBallRuled(FoulBallRuled event);
    void onFairSignaled(FairSignaled event);
    void onFoulSignaled(FoulSignaled event);

    bool mIsSteppingAside = false;
    float mStepTargetX = 0.0f;
    float mStepTargetY = 0.0f;
    int32_t mRequestedAnimation = kNoAnimation;
    bool mReturnToIdleAfter = true;
    uint32_t mRequestedVoice = 0;
    uint32_t mIdleVariant = 0;
};

} // namespace Vornak::dov
