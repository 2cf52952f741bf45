#pragma once
// The ball, its flight path and what happened to the ball in the current play. A batted ball's
// prediction is posted 0.2 s after the contact, so that everyone reacts to it at the same moment.
#include <cstdint>

#include "events/GameEvents.h"
#include "game/match/HitPrediction.h"
#include "game/match/PitchPrediction.h"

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
    // The throw plan of the fielding code.
    uint16_t mThrowPlanned = 0;
    bool mForcedThrowKindSet = false;
    uint32_t mForcedThrowKind = 5;
    uint32_t mThrowWords[6] = {};
    uint32_t mThrowResultWords[3] = {};
    uint16_t mThrowFinished = 0;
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
