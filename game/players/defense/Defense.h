#pragma once
// The base of the eleven defensive states (Pitching to BackingBase). Whatever his state, a fielder
// keeps his record in the defence current, runs the fielding step every frame (his catch moves,
// the cutoff check, then the state's own step), reacts to a batted ball's prediction by his
// position, picks chasing, tending or backing when he has no ball to play, goes back to his spot
// at every at-bat and play, walks off after the third out, and moves the pitcher's mojo. The
// states override only what they need; the computer's fielding lives here and in the states.
//
// Timers are the player's actor's, keyed by callback and state: leaving the state cancels only
// its coverage reassessments; the others run on after a change of state.
#include <cstdint>

#include "engine/core/maths/Vectormath.h"
#include "game/match/field/BaseId.h"
#include "game/match/state/GameStateDefense.h"
#include "game/players/PlayerState.h"

namespace Vornak::dov {

class Defense : public PlayerState {
public:
    // A hit prediction that changed nothing is reassessed this much later; chasing and backing
    // fielders reassess at this period.
    static constexpr float kUnchangedReassess_s = 1.0f;
    static constexpr float kReassessPeriod_s = 0.1f;
    static constexpr float kHolderClearDelay_s = 0.4f;
    static constexpr float kFaceBallPathDelay_s = 0.1f;

    ~Defense() override;

    // Resets his fielder record; a chasing or backing state starts reassessing. From the bench he
    // joins the field at his spot.
    void enter(PlayerStateId previous, const StateEntryParams& params) override;
    // Cancels the state's pending reassessments.
    void exit(PlayerStateId next) override;
    bool isDefense() const override { return true; }
    void onCinematicStarting(CinematicStarting event) override;
    void onCameraAngleChanged(CameraAngleChanged event) override;
    void onAtBatStarting(AtBatStarting event) override;
    void onPlayStarting(PlayStarting event) override;
    void onPlayEnding(PlayEnding event) override;
    // The first reaction to a batted ball, by position, kind and zone (firstReaction).
    void onHitPredictionAvailable(HitPredictionAvailable event) override;
    void onOutRuled(OutRuled event) override;
    void onHomerunRuled(HomerunRuled event) override;
    void onGroundRuleDoubleRuled(GroundRuleDoubleRuled event) override;
    void onOutOfPlayRuled(OutOfPlayRuled event) override;
    void onBallHit(BallHit event) override;
    void onBallFielded(BallFielded event) override;
    void onCatchMissed(CatchMissed event) override;
    void onHitRuled(HitRuled event) override;
    // The fielding step; ends with updateFielding.
    void updateMotion(float timeStep_s) override;
    void writeDebugText(DebugTextSink& sink) const override;
    // The state's own per-frame step.
    virtual void updateFielding(float timeStep_s) = 0;

    // For a fielder with no ball to play: chasing, tending or backing a base by his position's
    // fallback coverage. Changes state and answers true, or answers false.
    bool reassessCoverage();
    // reassessCoverage every 0.1 s from 0.1 s on, until the state exits.
    void scheduleReassess();
    // reassessCoverage once after the delay, unless the state exits first.
    void reassessAfter(float delay_s);
    // Into ChasingBall at once (unless chasing already); the ball's holder is cleared 0.4 s later.
    void startChasing();
    // An infielder tending or backing a base takes the cutoff role a close play needs.
    bool considerCutoff();
    // Warped to his position's spot with his body in the world, then the pitcher into Pitching,
    // the catcher into Catching and everyone else into IdleFielder.
    void resetToFieldingSpot();
    // Walks to his team's foul-ground spot and goes to the bench.
    void leaveField();
    // Into IdleFielder once his catch move is over.
    void returnToIdle();
    // Turns to the ball's line of flight, 2 m nearer home.
    void faceBallPath();
    // The ball comes towards him, or is within `radius` of him; a slow ball on the ground is not.
    bool ballApproaching(float radius) const;

protected:
    // His defensive position 1..9; 0 when he has none.
    int32_t fieldingPosition() const;
    // His record in the defence; null without a match or a fielding position.
    FielderRecord* record() const;
    // The receiver of the planned throw, 0 when none is named.
    int32_t throwReceiver() const;
    // The human's move input while he steers this fielder; zero when he does not.
    Vectormath::Scalar::Aos::Vector2 humanMove() const;

private:
    // What the catch moves did this frame.
    void cancelReassess();
    void onReassessDue(float elapsed_s);
    void onHolderClearDue(float elapsed_s);
    void onFaceBallPathDue(float elapsed_s);
    void onLeaveFieldDue(float elapsed_s);
    void onReturnToIdleDue(float elapsed_s);
    void becomeCutoffMan(int32_t role);
    Vectormath::Scalar::Aos::Vector3 ballVelocity() const;

    // The player's catch-move record: seconds left of a busy move, negative when idle; its end.
    float catchMoveTimeLeft() const;
    void endCatchMove();
};

} // namespace Vornak::dov
