#pragma once
// A developer's tool for test levels: throws physics balls from the active camera, fast or slow at
// the press of a button, and predicts the flight of the last one thrown. Its eight balls are made
// once and reused, the oldest first.
#include <cstdint>
#include <memory>

#include "base/Connection.h"
#include "engine/core/maths/Vectormath.h"
#include "game/SimulationLogic.h"
#include "game/input/DeviceEvent.h"

namespace Vornak::Game {
class World;
}

namespace Vornak::dov {

class BallFlightPath;
class BallPhysics;

class DebugBallThrower : public Game::SimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(DebugBallThrower);

    static constexpr uint32_t kBallCount = 8;
    static constexpr float kFastThrow = 45.0f;
    static constexpr float kSlowThrow = 15.0f;
    static constexpr float kPredictionDuration_s = 9.0f;
    // A resting ball waits here, out of the way, until it is thrown.
    static constexpr float kRestHeight = 20.0f;

    DebugBallThrower();
    ~DebugBallThrower() override;

    // Binds the buttons of the entity's input component: circle takes every ball out of play,
    // square throws fast, cross slow.
    void initialise() override;
    void release() override;
    // Makes the balls and the flight path the first time.
    void activate() override;

    // The game world whose physics the balls join and whose stadium the flight path copies; the
    // application's when none is set before the thrower activates.
    void setGameWorld(Game::World* world) { mGameWorld = world; }

    // Throws the next ball from the camera's position along its forward direction (the negated z
    // axis of its world matrix), scattered a little by the random counter, with a lift of 4 m/s,
    // and starts predicting its flight. Null before the balls are made.
    BallPhysics* throwNextBall(float speed, const Vectormath::Scalar::Aos::Matrix4& camera);
    // Every ball's body out of play.
    void deactivateAllBalls();

    BallPhysics* getBall(uint32_t index) const { return index < kBallCount ? mBalls[index].get() : nullptr; }
    uint32_t getNextBall() const { return mNextBall; }
    BallFlightPath* getFlightPath() const { return mFlightPath.get(); }

private:
    void throwFromActiveCamera(float speed);
    void onDeactivate(const Input::DeviceEvent* event);
    void onThrowFast(const Input::DeviceEvent* event);
    void onThrowSlow(const Input::DeviceEvent* event);

    Game::World* mGameWorld = nullptr;
    std::unique_ptr<BallPhysics> mBalls[kBallCount];
    std::unique_ptr<BallFlightPath> mFlightPath;
    uint32_t mNextBall = 0;
};

} // namespace Vornak::dov
