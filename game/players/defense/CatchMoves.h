#pragma once
// The fifteen catch moves and the decisions of a catch that need nothing but numbers: when in a
// move the glove may close on the ball, how likely a ball at the glove is lost, the roll that
// decides it, and how near a ball that got past came to the glove's sweep. The per-frame play of
// a move lives in CatchMoveRecord.
#include <array>
#include <cstdint>

namespace Vornak {
struct RandomState;
}

namespace Vornak::dov {

enum class CatchMoveKind : int32_t {
    StandingCatch = 0,
    BaseCatch = 1,
    LeapCatch = 2,
    LungeLeft = 3,
    LungeRight = 4,
    SlideLeft = 5,
    SlideRight = 6,
    WallLeft = 7,
    WallRight = 8,
    DiveCatch = 9,
    RunningCatch = 10,
    RunUnderhand = 11,
    RunForehand = 12,
    RunBackhand = 13,
    // Also picks up a ground ball, into the throwing hand.
    ReachCatch = 14,
};
constexpr uint32_t kCatchMoveKindCount = 15;

// How a move's glove target is led: plain at the ball, led along the ball's flight while running,
// or pushed towards the fielder for the line-drive lunges.
enum class GloveAim : int32_t { Plain = 0, Running = 1, PlainFullBody = 2, Lunge = 3 };

struct CatchMoveRow {
    // The caught ball ends in the glove hand; else in the throwing hand (the bare-hand pick-up).
    bool intoGlove;
    // Plays on the upper-body layer over running legs; else full body.
    bool upperBody;
    // The move's state in the player's tree, and the reaching node that steers its glove (0: none;
    // the dive and the pick-up blend parameters instead).
    int32_t state;
    int32_t gloveNode;
    float duration_s;
    // The fraction of the move at which the glove meets the ball.
    float catchFraction;
    // The axis flipped for a left-handed thrower's glove target: 1 x, 2 z, 0 none.
    int32_t mirrorAxis;
    // The largest glove-placement error (m) that still reaches the ball.
    float reachTolerance;
    GloveAim aim;
};

inline constexpr std::array<CatchMoveRow, kCatchMoveKindCount> kCatchMoveRows = {{
    {true, false, 4060, 4059, 0.6666f, 0.5f, 1, 0.1f, GloveAim::PlainFullBody},
    {true, false, 4062, 4061, 1.0f, 0.3333f, 1, 0.3f, GloveAim::PlainFullBody},
    {true, false, 4066, 4063, 1.6666f, 0.4f, 1, 0.3f, GloveAim::Lunge},
    {true, false, 4067, 4064, 2.0f, 0.3333f, 1, 0.3f, GloveAim::Lunge},
    {true, false, 4068, 4065, 2.0f, 0.3333f, 1, 0.3f, GloveAim::Lunge},
    {true, false, 4074, 4073, 1.5f, 0.556f, 1, 0.2f, GloveAim::PlainFullBody},
    {true, false, 4076, 4075, 1.5f, 0.556f, 1, 0.2f, GloveAim::PlainFullBody},
    {true, false, 4078, 4077, 1.833f, 0.4545f, 1, 0.3f, GloveAim::PlainFullBody},
    {true, false, 4080, 4079, 1.833f, 0.4545f, 1, 0.3f, GloveAim::PlainFullBody},
    {true, false, 4072, 0, 2.0f, 0.3f, 0, 0.1f, GloveAim::Plain},
    {true, true, 4128, 4127, 0.6666f, 0.5f, 2, 0.1f, GloveAim::Running},
    {true, true, 4130, 4129, 0.6666f, 0.5f, 2, 0.3f, GloveAim::Running},
    {true, true, 4132, 4131, 0.6666f, 0.5f, 2, 0.1f, GloveAim::Running},
    {true, true, 4134, 4133, 0.6666f, 0.5f, 2, 0.1f, GloveAim::Running},
    {false, true, 4136, 0, 0.6666f, 0.5f, 0, 0.1f, GloveAim::Plain},
}};

constexpr const CatchMoveRow& catchMoveRow(CatchMoveKind kind) { return kCatchMoveRows[uint32_t(kind)]; }
// The leap and the two lunges: kinds 2 to 4.
constexpr bool isLineDriveMove(CatchMoveKind kind) { return kind >= CatchMoveKind::LeapCatch && kind <= CatchMoveKind::LungeRight; }
constexpr bool isSlideMove(CatchMoveKind kind) { return kind == CatchMoveKind::SlideLeft || kind == CatchMoveKind::SlideRight; }
// The spectacular moves, kinds 2 to 9: started on purpose, never chosen by the automatic choice.
constexpr bool isSpecialMove(CatchMoveKind kind) { return kind >= CatchMoveKind::LeapCatch && kind <= CatchMoveKind::DiveCatch; }

// Seconds into the move (of `length_s`) within which the glove may close on the ball.
struct CatchWindow {
    float from_s;
    float to_s;
    bool contains(float elapsed_s, float margin_s) const { return elapsed_s >= from_s - margin_s && elapsed_s <= to_s + margin_s; }
};
CatchWindow catchWindow(CatchMoveKind kind, float length_s);

// The chance that a ball at the glove inside the window is lost: worse for a weak fielder, a fast
// ball, a running fielder, and a ball at an awkward height or off the fielder's line.
// `ballUnitVz` is the vertical part of the ball's unit velocity; `lineOffset` the fielder's
// horizontal distance from the ball's line of flight.
float catchMissChance(float fielding01, float ballSpeed, float fielderSpeed, float ballHeight, float ballUnitVz,
                      float lineOffset);

// The roll of a ball at the glove: one draw of the shared counter. A draw below half the chance
// glances off the glove (miss kind 2), below the chance it is fumbled (miss kind 1); otherwise
// it is caught.
struct CatchRoll {
    bool caught;
    int32_t missKind;
};
CatchRoll rollCatch(float missChance, RandomState& random);

// A ball that got past the move: 1 when it passed within the near radius of the glove's sweep,
// 2 within the far radius, else 0 (a clear miss). The spectacular moves sweep wider.
int32_t passedMissKind(CatchMoveKind kind, float sweepDistance);

// DivingCatchMade's style of a spectacular move: 0 leap, 1 lunge or dive, 2 slide, 3 wall catch;
// -1 for an everyday move, which posts none.
int32_t divingCatchStyle(CatchMoveKind kind);

} // namespace Vornak::dov
