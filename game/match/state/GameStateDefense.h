#pragma once
// The defence as every fielder sees it: one record per defensive position that its fielder keeps
// current (his state, where he is, what he goes for and what each base offers him), the fielders'
// earliest times to each base, and the queries over the records. The times are refreshed every
// frame from the play after a pitch or from a batted ball's prediction until the play ends.
#include <array>
#include <cstdint>

#include "engine/core/maths/Vectormath.h"
#include "events/GameEvents.h"
#include "game/match/PlayerStateId.h"
#include "game/match/field/BallToBase.h"
#include "game/match/field/BaseId.h"
#include "game/match/field/BaseOption.h"

namespace Vornak::dov {

class GameStateRoot;

constexpr float kUnsetBaseTime_s = 999.0f;
constexpr uint32_t kBaseCount = 4;

// One fielder's published state; his defensive state resets it whenever it is entered.
struct FielderRecord {
    BaseballPlayerSim* mPlayer = nullptr;
    PlayerStateId mStateId = PlayerStateId::None;
    // Where he stands, written every frame.
    Vectormath::Scalar::Aos::Vector2 mPosition{0.0f, 0.0f};
    // His state has published its entries since it was entered.
    bool mUpdated = false;
    float mTimeToBall_s = kUnsetBaseTime_s;
    float mTimeToCover_s = kUnsetBaseTime_s;
    // The base he tends or backs up.
    BaseId mBase = BaseId::None;
    // He goes for a ball in the air, at this point.
    bool mInAir = false;
    Vectormath::Scalar::Aos::Vector2 mBallPoint{0.0f, 0.0f};
    float mShortfall = 999.9f;
    // Per base First .. Home.
    std::array<BaseOption, kBaseCount> mBases{};
    int32_t mCutoffRole = 0;
    Vectormath::Scalar::Aos::Vector2 mCutoffPoint{0.0f, 0.0f};
};

// A tracker found near a point, with the point he goes to; position 0 when none.
struct TrackerNear {
    int32_t mPosition = 0;
    Vectormath::Scalar::Aos::Vector2 mBallPoint{0.0f, 0.0f};
};

// The two fielders best placed to chase a loose ball; the second is 0 when the first has it alone.
struct ChaserPair {
    int32_t first = 0;
    int32_t second = 0;
};

class GameStateDefense {
public:
    // Records 1 to 9 by defensive position; record 0 is not read.
    static constexpr uint32_t kFielderCount = 10;

    explicit GameStateDefense(GameStateRoot& root);
    GameStateDefense(const GameStateDefense&) = delete;
    GameStateDefense& operator=(const GameStateDefense&) = delete;

    // Every base's earliest time back to unset, then the fielders' smaller times.
    void refreshEarliestTimes();

    // The first cutoff man, by position, whose published role is `role`; 0 when none.
    int32_t cutoffManWithRole(int32_t role) const;
    // Another cutoff man with the same role as `position` stands nearer his own cutoff point than
    // `position` does to his.
    bool nearerCutoffWithSameRole(int32_t position) const;
    // An infielder tracks, chases or carries the ball.
    bool infielderOnBall() const;
    // The first tracker other than `excluded` within 5 m of `point`.
    TrackerNear trackerNear(int32_t excluded, const Vectormath::Scalar::Aos::Vector2& point) const;
    // `fielder` should leave the catch to `other`, who tracks the ball, and back him up: only
    // between the pairs where one fielder yields to the other, and only for a ball that comes in
    // fast and low (height at most 3 times its horizontal speed; 1 time between the second
    // baseman and the shortstop).
    bool mayTakeOver(int32_t fielder, int32_t other) const;
    static bool mayTakeOver(int32_t fielder, int32_t other, PlayerStateId otherState, float ballHeight,
                            float ballFlatSpeed);

    // The ball-to-base options of a holder at `position` with the base's earliest coverers (see
    // BallToBase); both added times go onto every option.
    BaseOptions computeBaseOptions(const Physics::CharacterController& holder, float arm, float addedTimeA,
                                   float addedTimeB, const Vectormath::Scalar::Aos::Vector2& position,
                                   float releaseDelay) const;
    // The soonest a fielder can take a throw at `base`: a tender by his published time, a backer
    // of that base or any cutoff man running at 6 m/s; the lower position of equal offers.
    CoverOffer earliestCoverTime(BaseId base) const;
    // The cutoff man nearest the ball, of all or of those whose role serves `base`; 0 for none.
    int32_t nearestCutoffMan() const;
    int32_t nearestCutoffManFor(BaseId base) const;
    // Some runner reaches `base` between 1 s before and 2 s after the ball could; false until
    // every base's earliest arrival is known.
    bool closePlayAt(BaseId base) const;
    // A carrier who runs the ball to `base` is within 10 m of its bag.
    bool carrierNearBag(BaseId base) const;
    // A tracker other than `position` has published and stands within 5 m of his point.
    bool trackerNearItsPoint(int32_t position) const;
    // The two fielders nearest where the ball is going; the second only while he has a real
    // chance of it.
    ChaserPair twoBestChasers() const;
    // No throw in the air, and `position` is one of the two best chasers when no tracker is at
    // his point (or an outfielder while a batted ball has yet to land).
    bool shouldChaseBall(int32_t position) const;
    // Whether the fielder at `position` should stay tending `base`.
    bool keepTendingBase(int32_t position, BaseId base) const;
    // The per-frame update of a play: the earliest arrivals, then whether the throw is finished.
    void updateDefenseTimes();

    std::array<FielderRecord, kFielderCount> mFielders;
    std::array<float, kBaseCount> mEarliestArrival_s;

private:
    void clearEarliestTimes();
    // A batted ball still in flight towards its first contact.
    bool landingAhead() const;
    void onFrame(float timeStep_s);
    void onPlayStarting(PlayStarting event);
    void onPlayEnding(PlayEnding event);
    // From the play after a pitch, or a batted ball's prediction, the times follow every frame.
    template <typename E>
    void followOn(E event);

    GameStateRoot& mRoot;
};

} // namespace Vornak::dov
