/*
 * Answers the fielding states' questions from the match state, which is looked up afresh at each
 * call and not kept, so these functions hold no stale pointer when a match ends. Without a match
 * the queries fall back to a harmless answer (no, zero, null or an empty plan) and the writers do
 * nothing. The catch-move functions go to the fielder's own record instead and need no match.
 * Callers reach all this through fieldingServices(), which prefers an installed object over the
 * default one.
 */
#include "game/players/defense/FieldingServices.h"

#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateDefense.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/RunnerTable.h"
#include "game/players/BaseballPlayerSim.h"
#include "game/players/defense/CatchMoveRecord.h"
#include "game/players/defense/CutoffGeometry.h"
#include "game/season/teams/Lineup.h"

namespace Vornak::dov {

namespace {

FieldingServices gStandIn;
// Not owned. Null means that gStandIn answers.
FieldingServices* gInstalled = nullptr;

} // namespace

CatchMoveStatus FieldingServices::catchMove(const BaseballPlayerSim& fielder) const
{
    const CatchMoveRecord& record = fielder.catchMoves();
    const CatchMove& move = record.move();
    // Progress is negative until the move starts, so a move that is chosen but still waiting reads
    // as busy and not started. Progress of exactly zero already counts as started.
    return {record.isBusy(), move.progress >= 0.0f, record.remainingTime_s(), int32_t(move.result)};
}
// The glove is steered inside the catch moves' own step.
void FieldingServices::aimAtBall(BaseballPlayerSim&) {}
void FieldingServices::tryLeap(BaseballPlayerSim& fielder) { fielder.catchMoves().tryLeap(); }
void FieldingServices::tryDive(BaseballPlayerSim& fielder, bool slideOnly) { fielder.catchMoves().tryDive(slideOnly); }
bool FieldingServices::mayTakeOver(int32_t position, int32_t other) const
{
    const GameStateRoot* root = getGameStateRoot();
    return root && root->getDefense().mayTakeOver(position, other);
}
bool FieldingServices::closePlayAt(BaseId base) const
{
    const GameStateRoot* root = getGameStateRoot();
    return root && root->getDefense().closePlayAt(base);
}
bool FieldingServices::shouldChaseBall(int32_t position) const
{
    const GameStateRoot* root = getGameStateRoot();
    return root && root->getDefense().shouldChaseBall(position);
}
bool FieldingServices::keepTendingBase(int32_t position, BaseId base) const
{
    const GameStateRoot* root = getGameStateRoot();
    // The fallback here is yes, unlike the other queries: without a match a fielder on a bag stays
    // there.
    return !root || root->getDefense().keepTendingBase(position, base);
}
int32_t FieldingServices::nearestCutoffMan() const
{
    const GameStateRoot* root = getGameStateRoot();
    return root ? root->getDefense().nearestCutoffMan() : 0;
}
int32_t FieldingServices::longRelayCutoffMan() const
{
    const GameStateRoot* root = getGameStateRoot();
    if (!root)
        return 0;
    const GameStateDefense& defense = root->getDefense();
    // The relay to third takes precedence. The man with the role to home is looked up only when
    // nobody has the one to third, and 0 comes back when neither role is filled.
    const int32_t toThird = defense.cutoffManWithRole(int32_t(CutoffRole::LongToThird));
    return toThird != 0 ? toThird : defense.cutoffManWithRole(int32_t(CutoffRole::LongToHome));
}
BaseballPlayerSim* FieldingServices::runnerHeadedFor(BaseId base) const
{
    const GameStateRoot* root = getGameStateRoot();
    return root ? root->getRunnerTable().runnerHeadedFor(base) : nullptr;
}
void FieldingServices::publishBaseOptions(BaseballPlayerSim& holder, const Vectormath::Scalar::Aos::Vector2& at,
                                          float addedA_s, float addedB_s)
{
    GameStateRoot* root = getGameStateRoot();
    const Physics::CharacterController* controller = holder.getController();
    const int32_t position = holder.rosterEntry().mPosition;
    // The position indexes the fielder table below. Entry 0 stands for no position, so the valid
    // range is 1 up to kFielderCount - 1, and anything else leaves the table untouched.
    if (!root || !controller || position < 1 || position >= int32_t(GameStateDefense::kFielderCount))
        return;
    GameStateDefense& defense = root->getDefense();
    FielderRecord& record = defense.mFielders[uint32_t(position)];
    // The negative last argument tells the computation that no throw has started. The options are
    // worked out for the ball at the given point, which need not be where the holder's body is.
    record.mBases = defense.computeBaseOptions(*controller, holder.rosterEntry().skill(Skill::Arm), addedA_s,
                                               addedB_s, at, -1.0f);
    record.mUpdated = true;
}
ThrowPlan FieldingServices::throwPlan() const
{
    // The plan is a copy taken now. A mark set later through markThrowFinished or markThrowCut
    // goes to the ball record, so a caller holding an older plan must fetch it again to see it.
    ThrowPlan plan;
    if (const GameStateRoot* root = getGameStateRoot()) {
        const GameStateBall& ball = root->getBall();
        plan.planned = ball.mThrowPlanned != 0;
        plan.released = ball.mThrowReleased;
        plan.finished = ball.mThrowFinished != 0;
        plan.cut = ball.mCutThrow;
        plan.thrower = ball.mThrower;
        plan.receiver = ball.mReceiver;
        plan.baseCode = ball.mThrowBaseCode;
        plan.target = ball.mThrowTarget;
        plan.releasePoint = ball.mReleasePoint;
    }
    return plan;
}

void FieldingServices::markThrowFinished()
{
    if (GameStateRoot* root = getGameStateRoot())
        root->getBall().mThrowFinished = 1;
}
void FieldingServices::markThrowCut()
{
    if (GameStateRoot* root = getGameStateRoot())
        root->getBall().mCutThrow = true;
}

FieldingServices& fieldingServices() { return gInstalled ? *gInstalled : gStandIn; }

// Only the pointer is stored, so the object must outlive its installation; put null back before
// destroying it.
void installFieldingServices(FieldingServices* services) { gInstalled = services; }

} // namespace Vornak::dov
