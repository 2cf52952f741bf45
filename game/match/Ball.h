#pragma once
// The one live ball of a match and its state machine: dead, held, thrown, pitched and hit. The ball
// forwards its contacts and the match's events to the current state, which makes the rulings that
// depend on where the ball goes (BallStates.h). Its model, trail and sounds are switched here;
// nothing is drawn or heard in this build.
#include <array>
#include <cstdint>
#include <memory>

#include "engine/core/maths/Vectormath.h"
#include "events/GameEvents.h"
#include "game/SimulationLogic.h"

namespace Plinth::PPhysics {
class PPhysicsRigidBody;
}

namespace Vornak::Game {
class CharacterComponent;
}

namespace Vornak::Physics {
struct CollisionRecord;
class RigidBodyMetadata;
} // namespace Vornak::Physics

namespace Vornak::dov {

class BallState;

class Ball : public Game::SimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(Ball);

    enum StateNumber : uint32_t { kDead = 0, kHeld = 1, kThrown = 2, kPitched = 3, kHit = 4 };
    static constexpr uint32_t kStateCount = 5;
    // A held ball is carried at this height.
    static constexpr float kHeldHeight = 1.5f;
    // Beyond this the holder's controller, not his animation, says where the ball is.
    static constexpr float kHolderDriftLimit = 10.0f;
    // Fair territory: a ball on a foul line is fair.
    static constexpr float kFoulLineMargin = 0.15f;
    static constexpr float kBaseDistance = 27.432f;

    Ball();
    ~Ball() override;

    // Creates the ball's metadata (surface 2).
    void loadResources() override;
    // Makes the five states and subscribes the match's events and the ball's contacts.
    void initialise() override;
    void release() override;

    // The only way states change: the old state's exit, the new state's enter, then the flight
    // effects on for a state in flight and off otherwise, and the new holder. An unchanged state is
    // left and entered again.
    void changeState(uint32_t index, Game::CharacterComponent* holder);
    uint32_t getStateNumber() const { return mCurrentState; }
    void setStateNumber(uint32_t index) { changeState(index, nullptr); }
    BallState& getState(uint32_t index) const { return *mStates[index]; }
    BallState& getCurrentState() const { return *mStates[mCurrentState]; }
    Game::CharacterComponent* getHolder() const { return mHolder; }

    // Where the ball is: in the holder's hand while held, else the body's position while it is in
    // the physics world, else where it was put.
    Vectormath::Scalar::Aos::Vector3 getPosition() const;
    // Home plate's point is the origin; x along the first-base line, y along the third-base line.
    Vectormath::Scalar::Aos::Vector2 getGroundPosition() const;
    void setGroundPosition(const Vectormath::Scalar::Aos::Vector2& position);
    static bool isFair(float x, float y) { return x > -kFoulLineMargin && y > -kFoulLineMargin; }
    Vectormath::Scalar::Aos::Vector3 getLinearVelocity() const;
    // Puts the ball and gives it its velocities.
    void place(const Vectormath::Scalar::Aos::Vector3& position);
    void setVelocities(const Vectormath::Scalar::Aos::Vector3& linear, const Vectormath::Scalar::Aos::Vector3& angular);
    // The body out of the physics world.
    void disableBody();
    Plinth::PPhysics::PPhysicsRigidBody* getBody() const { return mBody; }
    Physics::RigidBodyMetadata* getMetadata() const { return mMetadata.get(); }

    // Every contact that begins between the ball's body and another: the current state's ruling,
    // then the impact's sound and effect.
    void onContact(const Physics::CollisionRecord* record);

    bool isModelShown() const { return mModelShown; }
    void showModel(bool shown) { mModelShown = shown; }
    // The ball's mark on the field's materials.
    bool isVisible() const { return mVisible; }
    void setVisible(bool visible) { mVisible = visible; }
    bool areTravelEffectsOn() const { return mTravelEffectsOn; }

    static void reflectRegister();

private:
    void startTravelEffects();
    void stopTravelEffects();

    void onGameStarting(GameStarting event);
    void onCinematicStarting(CinematicStarting event);
    void onPlayAfterPitch(PlayAfterPitch event);
    void onPlayStarting(PlayStarting event);
    void onPlayEnding(PlayEnding event);
    void onPitchHitBatter(PitchHitBatter event);
    void onCatcherBlockedPitch(CatcherBlockedPitch event);
    void onHitPredictionAvailable(HitPredictionAvailable event);
    void onOrdinaryEffortCatchRuled(OrdinaryEffortCatchRuled event);
    // A glove's rebound or a ball that carries on past the fielder, then the state's ruling.
    void onCatchMissed(CatchMissed event);

    // Made at initialise: reflection builds the ball from a copy of its default bytes.
    std::array<std::unique_ptr<BallState>, kStateCount> mStates;
    uint32_t mCurrentState = kDead;
    Game::CharacterComponent* mHolder = nullptr;
    bool mTravelEffectsOn = false;
    bool mModelShown = false;
    bool mVisible = false;
    std::unique_ptr<Physics::RigidBodyMetadata> mMetadata;
    Plinth::PPhysics::PPhysicsRigidBody* mBody = nullptr;
    Vectormath::Scalar::Aos::Vector3 mStoredPosition{0.0f, 0.0f, 0.0f};
    Vectormath::Scalar::Aos::Vector3 mStoredVelocity{0.0f, 0.0f, 0.0f};
};

} // namespace Vornak::dov
