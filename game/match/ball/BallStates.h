#pragma once
// The five states of the live ball and the rulings they post as the ball goes. They ask the match's
// pitch and batted-ball rulings for strike or ball and for fair or foul; by the surfaces the ball
// meets they rule home run, ground-rule double and out of play themselves, and the infield fly
// by the catch. The ball forwards its contacts and events to the current state; every ruling is
// posted at the game state root.
#include <cstdint>

#include "events/GameEvents.h"

namespace Plinth::PPhysics {
class PPhysicsRigidBody;
}

namespace Vornak::dov {

class Ball;
class GameStateRoot;
struct FairFoulCall;

// Collision groups and surface identifiers the rulings tell apart.
constexpr uint32_t kGroupGround = 3;
constexpr uint32_t kGroupContactZone = 4;
constexpr uint32_t kGroupStrikeZone = 5;
constexpr uint32_t kSurfaceStrikeZone = 4;
constexpr uint32_t kSurfaceBeyondWall = 8;
constexpr uint32_t kSurfaceLandingGround = 9;
constexpr uint32_t kSurfaceGrass = 11;
constexpr uint32_t kSurfaceDirt = 12;
constexpr uint32_t kSurfaceHomeRunZone = 31;
constexpr uint32_t kSurfaceFoulOutOfPlay = 32;
constexpr uint32_t kSurfaceFoulOutOfSight = 35;
constexpr uint32_t kSurfaceIgnored = 36;

class BallState {
public:
    explicit BallState(Ball& owner) : mOwner(owner) {}
    virtual ~BallState() = default;
    BallState(const BallState&) = delete;
    BallState& operator=(const BallState&) = delete;

    virtual void enter(uint32_t previousIndex) = 0;
    virtual void exit(uint32_t nextIndex) = 0;
    virtual bool isInFlight() const { return false; }
    virtual void onContact(const Plinth::PPhysics::PPhysicsRigidBody* otherBody, uint32_t surface, uint32_t group) = 0;
    virtual void onPitchHitBatter(PitchHitBatter) {}
    virtual void onCatcherBlockedPitch(CatcherBlockedPitch) {}
    virtual void onHitPredictionAvailable(HitPredictionAvailable) {}
    virtual void onOrdinaryEffortCatchRuled(OrdinaryEffortCatchRuled) {}
    virtual void onCatchMissed(CatchMissed) {}

protected:
    Ball& mOwner;
};

class BallStateDead final : public BallState {
public:
    using BallState::BallState;
    void enter(uint32_t) override {}
    void exit(uint32_t) override {}
    void onContact(const Plinth::PPhysics::PPhysicsRigidBody*, uint32_t, uint32_t) override {}
};

class BallStateHeld final : public BallState {
public:
    using BallState::BallState;
    void enter(uint32_t) override {}
    // Nobody handles the ball once it leaves the hand.
    void exit(uint32_t nextIndex) override;
    void onContact(const Plinth::PPhysics::PPhysicsRigidBody*, uint32_t, uint32_t) override {}
};

class BallStateThrown final : public BallState {
public:
    using BallState::BallState;
    void enter(uint32_t previousIndex) override;
    void exit(uint32_t) override {}
    bool isInFlight() const override { return true; }
    // A throw into a contact-only zone is out of play, ruled once per throw and only in live play.
    void onContact(const Plinth::PPhysics::PPhysicsRigidBody* otherBody, uint32_t surface, uint32_t group) override;

    bool mOutOfPlayRuled = false;
};

class BallStatePitched final : public BallState {
public:
    // The strike-or-ball ruling waits this long after the catcher takes or blocks the pitch.
    static constexpr float kRulingDelay_s = 0.1f;

    using BallState::BallState;
    void enter(uint32_t previousIndex) override;
    void exit(uint32_t nextIndex) override;
    bool isInFlight() const override { return true; }
    // Through the zone before any bounce is a strike; a bounce first makes it a ball.
    void onContact(const Plinth::PPhysics::PPhysicsRigidBody* otherBody, uint32_t surface, uint32_t group) override;
    void onPitchHitBatter(PitchHitBatter event) override;
    void onCatcherBlockedPitch(CatcherBlockedPitch event) override;

    bool mThroughZone = false;
    bool mBounced = false;
    bool mRuled = false;

private:
    void scheduleRuling();
    void rule(float elapsed_s);
};

class BallStateHit final : public BallState {
public:
    using BallState::BallState;
    void enter(uint32_t previousIndex) override;
    // Into a fielder's hands before any ruling: fair or foul by where it was touched after a
    // landing, caught for an out without one.
    void exit(uint32_t nextIndex) override;
    bool isInFlight() const override { return true; }
    void onContact(const Plinth::PPhysics::PPhysicsRigidBody* otherBody, uint32_t surface, uint32_t group) override;
    // A flight into the foul out-of-play zone, high and well foul, is ruled foul as soon as the
    // ball is well foul.
    void onHitPredictionAvailable(HitPredictionAvailable event) override;
    void onOrdinaryEffortCatchRuled(OrdinaryEffortCatchRuled event) override;
    void onCatchMissed(CatchMissed event) override;

    // Every frame while the ball is batted: foul below the ground, sharp fouls, and fair or foul
    // once it has landed and rolls or stops.
    void checkRolling(float timeStep_s);

    // The reason of the last fair or foul ruling, "FAIR: ..." or "FOUL: ..."; null before one.
    const char* getRulingLabel() const { return mRulingLabel; }

    bool mLanded = false;
    bool mTouchedOtherGround = false;
    bool mHeadingFoulOutOfPlay = false;
    bool mRuled = false;
    // The fairness of a fair ruling: set for one in the air, clear for one on the ground.
    bool mRuledFair = false;
    // Ruled fair, in the air or on the ground.
    bool mFairRuled = false;
    bool mAwardRuled = false;

private:
    // The call of a batted-ball ruling, unless the hit was ruled already.
    void rule(const FairFoulCall& call);
    void ruleFair(const char* label, bool fairness);
    void ruleFoul(const char* label);
    void ruleHomerunDirectly(const char* label);
    // A ground-rule double or a home run, once, in live play, when `allowed`.
    template <typename E>
    void ruleAward(const E& event, const char* label, bool allowed);
    HomerunRuled makeHomerun() const;
    void landingRuling(bool onGround);
    // Two bases for a ball ruled fair that leaves the field after a bounce: over the fence or
    // over a foul-ground barrier.
    void ruleGroundRuleDouble();
    // The ball is out of the play.
    void end();

    const char* mRulingLabel = nullptr;
};

} // namespace Vornak::dov
