#pragma once
// The ball, its flight path and what happened to the ball in the current play. A batted ball's
// prediction is posted 0.2 s after the contact, so that everyone reacts to it at the same moment.
#include <cstdint>

#include "events/GameEvents.h"
#include "engine/core/maths/Vectormath.h"
#include "game/match/flight/HitPrediction.h"
#include "game/match/flight/PitchPrediction.h"
#include "game/match/flight/ThrowPrediction.h"

namespace Vornak::dov {

class Ball;
class GameStateRoot;

class GameStateBall {
public:
    // How long after the contact the hit prediction is posted.
    static constexpr float kHitPredictionDelay_s = 0.2f;

    explicit GameStateBall(GameStateRoot& root);
    GameStateBall(const GameStateBall&) = delete;
    GameStateBall& operator=(const GameStateBall&) = delete;

    // The per-play facts back to a new play's: no prediction, the pitcher handling the ball.
    void reset();

    // Set by the game object as it builds the match.
    Ball* mBall = nullptr;
    BallFlightPath* mFlightPath = nullptr;
    HitPrediction mHitPrediction;
    // The released pitch's, filled before PitchPredictionAvailable carries it.
    PitchPrediction mPitchPrediction;
    bool mPassedPrediction = false;
    // The throw plan back to none planned; the forced kind back to the long throw.
    void resetThrowPlan();
    // A released throw is finished once the ball is 4 m past its target, or slows down (under
    // 10 m/s more than 7 m from the target, or under 5 m/s anywhere).
    void checkThrowFinished();
    // The ball body's velocity while it flies free; zero while held or out of the world.
    Vectormath::Scalar::Aos::Vector3 ballVelocity() const;
    // The offset of a ground point from the ball's horizontal line of flight (its length is the
    // distance); the plain offset from the ball when it does not move.
    Vectormath::Scalar::Aos::Vector2 ballLineOffset(const Vectormath::Scalar::Aos::Vector2& point) const;

    // The throw plan of the fielding code: filled by whoever commits a throw, read by the thrower
    // and the receiver.
    uint16_t mThrowPlanned = 0;
    bool mForcedThrowKindSet = false;
    uint32_t mForcedThrowKind = 5;
    // 1..4 the base + 1, 5 the cutoff man, 0 none.
    int32_t mThrowBaseCode = 0;
    // Defensive positions.
    int32_t mThrower = 0;
    int32_t mReceiver = 0;
    Vectormath::Scalar::Aos::Vector3 mThrowTarget{0.0f, 0.0f, 0.0f};
    Vectormath::Scalar::Aos::Vector3 mReleasePoint{0.0f, 0.0f, 0.0f};
    bool mThrowReleased = false;
    bool mCutThrow = false;
    uint16_t mThrowFinished = 0;
    // The last released throw's, filled before ThrowPredictionAvailable carries it.
    ThrowPrediction mThrowPrediction;
    bool mBuntContact = false;
    // Where the play's pitch crossed the pitch-aim frame: across the plate and up, from its centre.
    float mPitchLocation[2] = {};
    bool ballDead = false;
    bool touchedByFielder = false;
    bool infieldFlyRuled = false;
    // The defensive position of the fielder handling the ball, 0 for none; -1 from the bat's
    // contact until the prediction is out. Readers take both -1 and 0 as nobody (`holdingFielder`).
    int32_t handlingFielder = 1;
    // The position holding the ball, 0 for nobody: never -1.
    int32_t holdingFielder() const { return handlingFielder > 0 ? handlingFielder : 0; }

private:
    // A play's start and end.
    template <typename E>
    void resetOn(E event);
    void onBallFlightPathAvailable(BallFlightPathAvailable event);
    void onPredictionDue(float elapsed_s);

    GameStateRoot& mRoot;
};

} // namespace Vornak::dov
