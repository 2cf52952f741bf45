#pragma once
// The batter at the plate. The controllers, human or computer, call the swing operations below;
// the state times the swing against the pitch, evaluates the contact and launches the batted ball,
// and lives the at-bat in the box around it: the stance at each play, stepping out and in, the
// reaction to a pitch that will hit him, the reactions to the outcome and leaving the box. While
// he is beaned or dodging he is locked: no swing, no contact, no return to the stance.
#include <cstdint>

#include "game/match/flight/PitchPrediction.h"
#include "game/match/state/BatterPhase.h"
#include "game/players/offense/Offense.h"

namespace Vornak::dov {

class GameStateControls;
class GameStateRoot;
struct BattedBall;
struct SwingContactInput;

class Batting : public Offense {
public:
    static constexpr float kSwingToContact_s = 1.0f / 7.0f;
    static constexpr float kCheckSwingWindow_s = 0.06f;

    void enter(PlayerStateId previous, const StateEntryParams& params) override;
    void exit(PlayerStateId next) override;
    void onPlayerChanged(BaseballPlayerSim& other) override;
    void onSubstitutionMade(SubstitutionMade event) override;
    void onCinematicStarting(CinematicStarting event) override;
    void onCinematicEnding(CinematicEnding event) override;
    void onCameraAngleChanged(CameraAngleChanged event) override;
    void onPlayStarting(PlayStarting event) override;
    void onPlayEnding(PlayEnding event) override;
    void onPitchStarted(PitchStarted event) override;
    void onPitchPredictionAvailable(PitchPredictionAvailable event) override;
    void onFairBallRuled(FairBallRuled event) override;
    void onOutRuled(OutRuled event) override;
    void onBallHit(BallHit event) override;
    void onPlayAfterPitch(PlayAfterPitch event) override;
    void onStrikeoutRuled(StrikeoutRuled event) override;
    void onBaseOnBallsRuled(BaseOnBallsRuled event) override;
    void onHitByPitchRuled(HitByPitchRuled event) override;

    // The controllers' operations; each checks the phase and the lock and otherwise does nothing.
    void prepareSwing();
    // 0 the computer's swing, 1 a contact swing, 2 a power swing.
    void swing(uint32_t kind);
    void beginLoad();
    void checkSwing();
    void beginBunt();
    void pullBackBunt();
    void take();
    // Back to the stance; the phase is Ready at once without a blend, else once it has run.
    void returnToStance(float blend_s, bool blendTop);
    void stepOut(bool immediate);
    void stepIn();
    void leaveForBaserunning();
    void leaveForDugout();

    bool isLocked() const { return mBeaned || mDodging; }
    float contactZoneScale() const { return mContactZoneScale; }
    float exitSpeedBonus() const { return mExitSpeedBonus; }
    float timingOffset() const { return mTimingOffset; }
    bool noPitchSwing() const { return mNoPitchSwing; }
    bool isBeaned() const { return mBeaned; }
    bool isDodging() const { return mDodging; }
    bool isKnockedDown() const { return mKnockedDown; }
    int32_t reactionClip() const { return mReactionClip; }
    int32_t impactSound() const { return mImpactSound; }
    // The pitch the batter last saw predicted.
    const PitchPrediction& pitch() const { return mPitch; }

private:
    // Timed steps on the player's actor.
    void evaluateContact(float elapsed_s);
    void settleAfterSwing(float elapsed_s);
    void recoverFromSwing(float elapsed_s);
    void clearPhase(float elapsed_s);
    void updateLoad(float timeStep_s);
    void updateBunt(float timeStep_s);
    void evaluateBuntContact();
    void beginDodgeReaction(float elapsed_s);
    void onPitchImpact(float elapsed_s);
    void ruleHitByPitch(float elapsed_s);
    void stepAway(float elapsed_s);
    void leaveForBaserunningLater(float elapsed_s);
    void leaveForDugoutLater(float elapsed_s);

    void attachBat();
    void disconnectUpdates();
    // The ball's distance before the plate plane along the pitch's travel; negative past it.
    float ballBeforePlate(const Vectormath::Scalar::Aos::Vector3& ball) const;
    // The pitch is in flight and nobody has claimed it: contact is still possible.
    static bool isPitchLive(const GameStateRoot& root);
    // The pitch, the aim and this at-bat's swing as the contact model takes them.
    SwingContactInput contactInput(const GameStateRoot& root) const;
    // The ball leaves the bat: launched, claimed, BallHit posted, its flight predicted.
    void launchBall(const BattedBall& batted, bool bunt);
    void setPhase(BatterPhase phase);
    BatterPhase phase() const;
    GameStateControls* controls() const;

    float mContactZoneScale = 0.0f;
    float mExitSpeedBonus = 0.0f;
    bool mNoPitchSwing = true;
    float mTimingOffset = 0.0f;
    float mCheckSwingDeadline = 0.0f;
    bool mBeaned = false;
    bool mDodging = false;
    int32_t mReactionClip = 0;
    int32_t mImpactSound = -1;
    bool mKnockedDown = false;
    PitchPrediction mPitch;
    // The pitch of this play has started: the batter may no longer step out.
    bool mPitchUnderway = false;
    // Clip time of the running swing, load and bunt, measured from their start at their rates.
    float mSwingStart_s = 0.0f;
    float mLoadTime_s = 0.0f;
    float mBuntTime_s = 0.0f;
};

// The reaction clips by the batter's disposition (0..6) and the clip variant (Right when set).
int32_t walkReactionClip(int32_t disposition, bool right);
int32_t strikeoutLookingClip(int32_t disposition, bool right);
int32_t strikeoutSwingingClip(int32_t disposition, bool right);
// The seconds into a strikeout-swinging reaction at which the bat is thrown; 0 when it is kept.
float strikeoutBatThrow_s(int32_t disposition);

// The hit-batter reaction for a pitch at height h above the ground.
struct HitBatterReaction {
    int32_t mClip;
    int32_t mSound;
    bool mKnockedDown;
};
HitBatterReaction beanReaction(float height_m);
HitBatterReaction dodgeReaction(float height_m);

} // namespace Vornak::dov
