#pragma once
// The predicted flight of the ball: while a prediction runs in the background its running byte is
// set, and the finished flight yields the hit prediction.
#include "game/SimulationLogic.h"

namespace Vornak::dov {

class Ball;
struct HitPrediction;

class BallFlightPath : public Game::SimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(BallFlightPath);

    Ball* getBall() const { return mBall; }
    void setBall(Ball* ball) { mBall = ball; }
    // Set while a prediction is being computed; the end of a play waits for it.
    bool isRunning() const { return mRunning; }
    void setRunning(bool running) { mRunning = running; }

    // The prediction of the flight last computed; marks it valid.
    void computeHitPrediction(HitPrediction& prediction) const;

    static void reflectRegister();

private:
    Ball* mBall = nullptr;
    bool mRunning = false;
};

} // namespace Vornak::dov
