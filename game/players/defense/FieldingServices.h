#pragma once
// What the states that go after the ball, relay it and cover the bags ask of the parts built
// beside them: the catch moves (their record, the leap and dive starts, the glove's aim, who may
// leave a ball to whom), the ball-to-base options and fielder-table queries, and the throw plan.
// The operations answer from the players' catch-move records, the defence's fielder table, the
// runner table and the ball record's throw plan; a test installs an object that overrides them to
// put a state in front of chosen answers.
#include <cstdint>

#include "engine/core/maths/Vectormath.h"
#include "game/match/field/BaseId.h"

namespace Vornak::dov {

class BaseballPlayerSim;

// A fielder's catch-move record as these states read it.
struct CatchMoveStatus {
    // A move is chosen, waiting to start or playing.
    bool busy = false;
    bool started = false;
    // Seconds left of the started move.
    float remaining_s = 0.0f;
    // 2 when the move ended without the ball.
    int32_t result = 0;
};

// The ball record's throw plan.
struct ThrowPlan {
    bool planned = false;
    bool released = false;
    bool finished = false;
    // Marked to be cut off by a relay.
    bool cut = false;
    // Defensive positions.
    int32_t thrower = 0;
    int32_t receiver = 0;
    // 1..4 a base + 1, 5 the cutoff man, 0 none.
    int32_t baseCode = 0;
    Vectormath::Scalar::Aos::Vector3 target{0.0f, 0.0f, 0.0f};
    Vectormath::Scalar::Aos::Vector3 releasePoint{0.0f, 0.0f, 0.0f};
    // Play-clock time of the release.
    float releaseTime_s = 0.0f;

    // The base the throw goes to; None for the cutoff man or no base.
    BaseId base() const { return baseCode >= 1 && baseCode <= 4 ? BaseId(baseCode - 1) : BaseId::None; }
};

class FieldingServices {
public:
    virtual ~FieldingServices() = default;

    virtual CatchMoveStatus catchMove(const BaseballPlayerSim& fielder) const;
    // Turns the glove towards the ball during a move.
    virtual void aimAtBall(BaseballPlayerSim& fielder);
    virtual void tryLeap(BaseballPlayerSim& fielder);
    virtual void tryDive(BaseballPlayerSim& fielder, bool slideOnly);
    // The fielder at `position` may leave the ball to `other`, who is tracking it too.
    virtual bool mayTakeOver(int32_t position, int32_t other) const;

    virtual bool closePlayAt(BaseId base) const;
    virtual bool shouldChaseBall(int32_t position) const;
    virtual bool keepTendingBase(int32_t position, BaseId base) const;
    // Positions, 0 for none.
    virtual int32_t nearestCutoffMan() const;
    virtual int32_t longRelayCutoffMan() const;
    // The runner headed for `base`, or null.
    virtual BaseballPlayerSim* runnerHeadedFor(BaseId base) const;
    // The fielder's four base options in his record for holding the ball at `at`, with the two
    // added times and no throw started.
    virtual void publishBaseOptions(BaseballPlayerSim& holder, const Vectormath::Scalar::Aos::Vector2& at,
                                    float addedA_s, float addedB_s);

    virtual ThrowPlan throwPlan() const;
    virtual void markThrowFinished();
    virtual void markThrowCut();
};

// The installed services, or the match's own.
FieldingServices& fieldingServices();
// Null puts the match's own back; the caller keeps ownership.
void installFieldingServices(FieldingServices* services);

} // namespace Vornak::dov
