#pragma once
// The decisions of a computer fielder who holds the ball: every play he could make against every
// runner (force, double play, retouch, throwing ahead, run-down, chasing, blocking, holding), each
// scored by the game situation, and the best one taken; and the smaller choices around them (whom
// to lob to when nobody runs, how high to aim at a bag, which runner he can tag). Pure: the
// carrying state gathers the inputs each frame and carries out the answer.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/maths/Vectormath.h"
#include "game/match/field/BaseBags.h"
#include "game/match/field/BaseOption.h"
#include "game/match/field/BaseId.h"
#include "game/match/state/RunnerTable.h"

namespace Vornak::dov {

class GameStateSituation;

enum class PlayKind : int32_t {
    ForceOut = 0,
    DoublePlay = 1,
    RetouchOut = 2,
    ThrowAhead = 3,
    RunDownToBase = 4,
    ChaseRunner = 5,
    BlockPath = 6,
    HoldRunner = 7,
    ApproachRunner = 8,
};

struct PlayCandidate {
    PlayKind kind = PlayKind::ForceOut;
    // Line of the runner table.
    int32_t runner = 0;
    BaseId base = BaseId::None;
    float score = 0.0f;
};

// The game situation as the scores weigh it.
struct PlayScoreContext {
    uint32_t outs = 0;
    uint32_t outsThisPlay = 0;
    // The fielding side leads by 0 or 1 run.
    bool close = false;
    // 1 in a close game, falling towards 0 as its last outs run out in extra innings.
    float urgency = 0.0f;
    Vectormath::Scalar::Aos::Vector2 ball{0.0f, 0.0f};
};
PlayScoreContext makeScoreContext(const GameStateSituation& situation, const Vectormath::Scalar::Aos::Vector2& ball);

// The score of a play of `kind` at `base` with margin `margin` (seconds the ball beats the runner).
float scorePlay(PlayKind kind, BaseId base, float margin, const PlayScoreContext& context);

// Everything the candidates read of the fielder and the runners.
struct PlayInputs {
    Vectormath::Scalar::Aos::Vector2 fielder{0.0f, 0.0f};
    int32_t position = 0;
    std::span<const RunnerRecord> runners;
    std::span<const BaseOption, 4> options;
    float speedDraw = 0.0f;
    float reactionDraw = 0.0f;
    // A human runs the bases, with this weight of his baserunning ego (0..1).
    bool humanBaserunning = false;
    float baserunningEgoWeight = 0.0f;
};
// Within 40 m of the diamond's centre.
bool isInInfield(const Vectormath::Scalar::Aos::Vector2& position);
// Empties `out` and adds every play against every runner in table order.
void collectPlayCandidates(const PlayInputs& inputs, const PlayScoreContext& context, std::vector<PlayCandidate>& out);
// The highest score; of equal scores the later one; null for none.
const PlayCandidate* bestPlay(std::span<const PlayCandidate> candidates);

// With nobody on base and no live play: the infielder a fielder at `position` lobs the ball to;
// the pitcher when that would be himself.
int32_t lobReceiver(const Vectormath::Scalar::Aos::Vector2& position, int32_t ownPosition);
// Beyond this distance from the bag the ball goes through the cutoff man.
float cutoffDistanceLimit(float arm);
// The target of a throw to `bag` from `from`: 1 m short of the bag towards the thrower, at chest
// height, or, for a long throw through a short-relay cutoff man, low enough to reach the ground
// before the bag.
Vectormath::Scalar::Aos::Vector3 bagThrowTarget(const Vectormath::Scalar::Aos::Vector2& bag,
                                                const Vectormath::Scalar::Aos::Vector2& from, bool throughCutoff);

// The first runner off his base who closes to within tag reach of the fielder in time for a swipe
// tag; -1 for none.
int32_t findTagRunner(const Vectormath::Scalar::Aos::Vector2& fielder,
                      const Vectormath::Scalar::Aos::Vector2& fielderVelocity, std::span<const RunnerRecord> runners);

} // namespace Vornak::dov
