#pragma once
// A fielder's catch moves: every player owns one record, which plays at most one move at a time.
// The everyday moves are chosen by themselves every frame; the spectacular ones are started on
// purpose (startMove). Each frame the move in progress steers its glove at the ball, starts its
// animation when the ball is close enough in time, and, inside its catch window, decides between
// a catch (BallFielded, the ball held, the change to CarryingBall) and a miss (CatchMissed).
//
// The defence's per-frame step calls updateCatchMoves once per frame while the fielder plays:
//     const CatchStep step = player.catchMoves().updateCatchMoves(dt);
// `started` says a move began this frame (pending coverage decisions wait), `missed` that one
// ended without the ball.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <utility>

#include "engine/core/maths/Vectormath.h"
#include "game/players/defense/CatchMoves.h"

namespace Vornak::Animation {
class BTIKNode;
}

namespace Vornak::dov {

class BaseballPlayerSim;

enum class CatchResult : int32_t { Pending = 0, Caught = 1, Over = 2 };

// The move in progress, a value record made from its row.
struct CatchMove {
    static constexpr float kNoCatchTime_s = 9999.9f;
    static constexpr float kFar = 1000.0f;

    CatchMoveKind kind = CatchMoveKind::StandingCatch;
    CatchMoveRow row = catchMoveRow(CatchMoveKind::StandingCatch);
    // Play clock at which the ball should reach the glove; kNoCatchTime_s for a special move.
    float catchTime_s = kNoCatchTime_s;
    CatchResult result = CatchResult::Pending;
    // The glove is still steered at the ball.
    bool steering = true;
    bool finished = false;
    // The fraction of the move played; below 0 until it starts.
    float progress = -1.0f;
    float length_s = 0.0f;
    float gloveDistance = kFar;
    float closestDistance = kFar;
    // How far the glove's reach misses the target ray (0 on the reach surface).
    float placementError = 0.0f;
    // The reaching node steering the glove; null for the dive, the pick-up and a move whose pose
    // mesh is missing, which then resolve without glove reach.
    Animation::BTIKNode* glove = nullptr;
    Vectormath::Scalar::Aos::Point3 gloveTarget{-100.0f, -100.0f, -100.0f};
};

struct CatchStep {
    bool started = false;
    bool missed = false;
};

// An automatic move: its kind and the seconds until the ball reaches the glove.
struct CatchChoice {
    CatchMoveKind kind;
    float wait_s;
};

class CatchMoveRecord {
public:
    // After a move, no automatic move starts for this long beyond its remaining time.
    static constexpr float kHoldAfterMove_s = 0.15f;
    static constexpr float kBlend_s = 0.16f;

    explicit CatchMoveRecord(BaseballPlayerSim& player) : mPlayer(player) {}
    CatchMoveRecord(const CatchMoveRecord&) = delete;
    CatchMoveRecord& operator=(const CatchMoveRecord&) = delete;

    // The per-frame step: the automatic choice, then the resolution of the move held.
    CatchStep updateCatchMoves(float dt);
    // Plays a special move now; false while a move that has started is held.
    bool startMove(CatchMoveKind kind);
    // The everyday move for this frame, or none.
    std::optional<CatchChoice> chooseCatch() const;
    // The move of a base tender taking the throw he is the receiver of.
    CatchMoveKind tenderCatch(float heightThen, float wait_s, const Vectormath::Scalar::Aos::Vector3& ball) const;
    // The spectacular starts, for the computer's plan and the human's buttons; false while a move
    // that has started is held. A running slide when he runs against the ball; otherwise, unless
    // `slideOnly`, a lunge from a near stand; otherwise a dive.
    bool tryDive(bool slideOnly);
    // A catch at the wall when a wall stands just ahead at the ball's height, otherwise a leap.
    bool tryLeap();
    // The ball is caught: the holder, the hand, the ball held, BallFielded (and DivingCatchMade
    // for a spectacular move), then CarryingBall once the move's animation has run out.
    void catchBall();
    // Stops the held move's animation and frees the record; the hold time is cleared (a reset to
    // the fielding spot).
    void reset();

    bool isBusy() const { return mBusy; }
    const CatchMove& move() const { return mMove; }
    float holdUntil_s() const { return mHoldUntil_s; }
    // Seconds of the held move still to play: the whole length before it starts.
    float remainingTime_s() const;

private:
    struct Frame;
    // The special moves' timed steps, by what they do.
    enum class SpecialStep : uint32_t {
        SlideSound,
        SlideBrake,
        SlideEnd,
        LungeSound,
        LungeLandSound,
        LungeEnd,
        DiveLand,
        DiveSound,
        DiveSlow,
        DiveEnd,
        LeapSound,
        LeapEnd,
        WallSound,
        WallTurn,
    };

    void makeMove(CatchMoveKind kind, float catchTime_s);
    void bindMove();
    void playMove();
    void endMove();
    void resolve(float dt);
    void steer(const Frame& frame);
    void measure(const Frame& frame);
    void advance(float dt);
    void decide(const Frame& frame, float closingSpeed, float dt);
    void missed(bool deflected, int32_t missKind);
    // While an everyday move plays: the fielder is steered at the ball or onto its line.
    void aimAtBall();
    // A special move now, with its timed steps at their delays.
    bool startSpecial(CatchMoveKind kind, std::initializer_list<std::pair<float, SpecialStep>> steps);
    void onSpecialStep(float elapsed_s, uint32_t step);
    // His path and move input cleared, facing against the ball's flight, and the brakes of a
    // lunge or a leap.
    void brace();
    bool moveStarted() const { return mMove.progress >= 0.0f; }
    // The distance from the ball's path, a second either way, to the glove's sweep.
    float sweepDistance(const Frame& frame) const;
    // Where the glove hand reaches, brought 0.5 m towards the fielder's feet.
    Vectormath::Scalar::Aos::Vector3 reachPoint() const;

    BaseballPlayerSim& mPlayer;
    bool mBusy = false;
    CatchMove mMove;
    float mHoldUntil_s = 0.0f;
};

} // namespace Vornak::dov
