#pragma once
// The one live ball of a match and its state machine: dead, held, thrown, pitched and hit. The ball
// forwards its contacts and the match's events to the current state, which makes the rulings that
// depend on where the ball goes (BallStates.h). Its body is the game world's ball (BallPhysics.h);
// its model, trail and sounds are switched here. Its flight is heard through the match host's audio;
// its model is drawn in the engine world it is given, and it marks the ground materials that ask
// where it is ("BallPosition"). Its flight shows a trail that follows it, and the bat's contact a
// burst by the launch's speed.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/audio/PAudioEvent.h"
#include "engine/core/maths/Vectormath.h"
#include "events/GameEvents.h"
#include "game/characters/PropModel.h"
#include "game/match/ball/BallPhysics.h"

namespace Plinth {
class PWorld;
}
namespace Plinth::PRendering {
class PMaterial;
class PMeshInstance;
}

namespace Vornak::Game {
class CharacterComponent;
}

namespace Vornak::Graphics {
class VfxInstance;
class VfxTemplate;
} // namespace Vornak::Graphics

namespace Vornak::Physics {
struct CollisionRecord;
}

namespace Vornak::dov {

class BallState;

class Ball : public BallPhysics {
public:
    PLINTH_REFLECTED_CLASS(Ball);

    enum StateNumber : uint32_t { kDead = 0, kHeld = 1, kThrown = 2, kPitched = 3, kHit = 4 };
    static constexpr uint32_t kStateCount = 5;
    // A held ball is carried at this height.
    static constexpr float kHeldHeight = 1.5f;
    // Beyond this the holder's controller, not his animation, says where the ball is.
    static constexpr float kHolderDriftLimit = 10.0f;
    static constexpr const char* kModelName = "harvo/media/characters/export/Props/Props_Ball.DAE#Ball1";
    // The ground's mark under a visible ball: the fourth value of "BallPosition".
    static constexpr float kGroundMarkStrength = 0.33f;
    // A hand that lets go draws the ball where it held it, and the drawing closes on the flight over
    // this time, so that the ball leaves the hand instead of jumping to where the flight starts (up
    // to a metre at a pitch). What is drawn alone eases; the flight is the simulation's.
    static constexpr float kReleaseEase_s = 0.1f;
    // A hand farther than this from the flight's start held no ball of this flight: no easing.
    static constexpr float kFarthestReleaseEase = 1.5f;
    static constexpr const char* kTrailEffect = "BallTravel";
    // The contact bursts, largest first, and the launch speeds (m/s) above which the first two show.
    static constexpr const char* kHitEffects[3] = {"BallHitLg", "BallHitMd", "BallHitSm"};
    static constexpr float kHitEffectSpeeds[2] = {40.0f, 25.0f};

    // What the trail is told each frame: where the ball is, and while it is held in flight the
    // ground mark's strength (0 otherwise). The trail follows the ball's matrix; this is kept for
    // effects that read it.
    struct TrailParams {
        Vector3 mPoint{0.0f, 0.0f, 0.0f};
        float mValue = 0.0f;
        bool mHeld = false;
    };

    Ball();
    ~Ball() override;

    // The game world's physics hook as host when none was given, then the ball's metadata; the
    // model in the draw world (hidden), its node given to the entity's attachable component, and
    // the "BallPosition" targets of that world's meshes.
    void loadResources() override;
    // The body, then the five states, the match's events, the ball's contacts and its per-frame
    // placement of the model and marks.
    void initialise() override;
    // The body's metadata, the trail at once, then the model.
    void release() override;
    // Given before the entity is wired: the engine world the model is drawn in (none: the game
    // world's).
    void setDrawWorld(Plinth::PWorld* world) { mDrawWorld = world; }
    // Drawn in the hand: the model carried at that hand's joint of the holder's skeleton by the
    // entity's attachable component until the hand lets go. PE_NOT_FOUND without the component
    // or the joint; the ball stays where it was drawn then.
    Plinth::PResult holdInHand(Plinth::PRendering::PMeshInstance& skeleton, bool right);
    // Only a hand of this skeleton lets go: the ball may have passed to another's since. The model
    // eases from the hand onto the flight (kReleaseEase_s).
    void letGoOfHand(const Plinth::PRendering::PMeshInstance& skeleton);
    bool isInHand() const;

    // The only way states change: the old state's exit, the new state's enter, the flight effects
    // brought up to date, then on for a state in flight and off otherwise, and the new holder. An
    // unchanged state is left and entered again (effects already on stay as they are).
    void changeState(uint32_t index, Game::CharacterComponent* holder);
    uint32_t getStateNumber() const { return mCurrentState; }
    void setStateNumber(uint32_t index) { changeState(index, nullptr); }
    BallState& getState(uint32_t index) const { return *mStates[index]; }
    BallState& getCurrentState() const { return *mStates[mCurrentState]; }
    Game::CharacterComponent* getHolder() const { return mHolder; }
    // 15 at a pitch, 4 at a throw: the delivery code keeps it here for the match to read; it scales
    // nothing in the flight (every launch flies with a spin factor of 1).
    float getFlightSetting() const { return mFlightSetting; }
    void setFlightSetting(float setting) { mFlightSetting = setting; }

    // Where the ball is: in the holder's hand while held, else the body's position while it is in
    // the physics world, else where it was put.
    Vector3 getPosition() const;
    // Home plate's point is the origin; x along the first-base line, y along the third-base line.
    Vectormath::Scalar::Aos::Vector2 getGroundPosition() const;
    // Puts the ball at rest there, at its height.
    void setGroundPosition(const Vectormath::Scalar::Aos::Vector2& position);
    // The body's velocity; zero without a body.
    Vector3 getLinearVelocity() const;
    // Puts the ball at rest: the body's starting state, synchronised to Bullet.
    void place(const Vector3& position);
    // The body's velocities as it flies on; nothing without a body.
    void setVelocities(const Vector3& linear, const Vector3& angular);
    // The body out of the physics world's simulation; it keeps its place.
    void disableBody();

    // Every contact that begins between the ball's body and another: the current state's ruling,
    // then the impact's sound and effect.
    void onContact(const Physics::CollisionRecord* record);

    bool isModelShown() const { return mModelShown; }
    void showModel(bool shown);
    const PropModel& getModel() const { return mProp; }
    // The model's placement, which the ball's effects follow.
    const Plinth::PMatrix4x3& getWorldMatrix() { return mProp.getMatrix().m_matrix; }
    // The model's node at the ball's position (eased from the hand that let go), unless a hand
    // carries it; every "BallPosition" target gets that position and, while the ball is visible,
    // kGroundMarkStrength (else 0).
    void updateModel(float elapsed_s = 0.0f);
    // Every material of the draw world's meshes with a "BallPosition" parameter, found again.
    void collectBallPositionTargets();
    size_t getBallPositionTargetCount() const { return mBallPositionTargets.size(); }
    // The ball's mark on the field's materials.
    bool isVisible() const { return mVisible; }
    void setVisible(bool visible) { mVisible = visible; }
    bool areEffectsOn() const { return mEffectsOn; }
    const Graphics::VfxInstance* getTrail() const { return mTrail; }
    // The burst of the bat's contact at the launch position, along the launch: by the launch speed.
    void spawnHitBurst() const;

    // Only while the effects are off: the trail (a previous one handed back first) following the
    // ball, and the flight sound started from the body's motion.
    void startFlightEffects();
    // Every frame: the flight sound follows the body (its position, velocity and speed as parameter
    // 0) while the effects are on, and the trail's parameters follow the ball.
    void updateFlightEffects(float elapsed_s = 0.0f);

private:
    bool isBodyInWorld() const;
    // The trail handed back and, while the effects are on, the flight sound stopped.
    void stopFlightEffects();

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
    bool mEffectsOn = false;
    // Held from the start of a flight to its end.
    Plinth::PAudio::PAudioEvent mFlightSound;
    Graphics::VfxInstance* mTrail = nullptr;
    const Graphics::VfxTemplate* mTrailTemplate = nullptr;
    std::array<const Graphics::VfxTemplate*, 3> mHitTemplates{};
    TrailParams mTrailParams;
    bool mModelShown = false;
    bool mVisible = false;
    float mFlightSetting = 0.0f;
    // Where the ball was put, for a ball whose body is in no physics world.
    Vector3 mStoredPosition{0.0f, 0.0f, 0.0f};
    Plinth::PWorld* mDrawWorld = nullptr;
    PropModel mProp;
    // Where the hand drew the ball as it let go, until the next placement makes it the offset that
    // eases out; the ease's time left.
    std::optional<Vector3> mReleasedFrom;
    Vector3 mReleaseOffset{0.0f, 0.0f, 0.0f};
    float mReleaseEase_s = 0.0f;
    std::vector<Plinth::PRendering::PMaterial*> mBallPositionTargets;
};

} // namespace Vornak::dov
