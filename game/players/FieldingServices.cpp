#include "game/players/FieldingServices.h"

#include "game/match/GameStateBall.h"
#include "game/match/GameStateDefense.h"
#include "game/match/GameStateRoot.h"
#include "game/players/BaseballPlayerSim.h"
#include "game/players/CatchMoveRecord.h"

namespace Vornak::dov {

namespace {

FieldingServices gStandIn;
FieldingServices* gInstalled = nullptr;

} // namespace

CatchMoveStatus FieldingServices::catchMove(const BaseballPlayerSim& fielder) const
{
    const CatchMoveRecord& record = fielder.catchMoves();
    const CatchMove& move = record.move();
    // A progress of exactly 0 already counts as true in the second value; only a negative one
    // gives false.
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
bool FieldingServices::closePlayAt(BaseId) const { return false; }
bool FieldingServices::shouldChaseBall(int32_t) const { return false; }
bool FieldingServices::keepTendingBase(int32_t, BaseId) const { return true; }
int32_t FieldingServices::nearestCutoffMan() const { return 0; }
int32_t FieldingServices::longRelayCutoffMan() const { return 0; }
BaseballPlayerSim* FieldingServices::runnerHeadedFor(BaseId) const { return nullptr; }
void FieldingServices::publishBaseOptions(BaseballPlayerSim&, const Vectormath::Scalar::Aos::Vector2&, float, float) {}
// Without a match the plan keeps its default values. The finished flag read here is the one
// markThrowFinished sets.
ThrowPlan FieldingServices::throwPlan() const
{
    ThrowPlan plan;
    if (const GameStateRoot* root = getGameStateRoot()) {
        plan.planned = root->getBall().mThrowPlanned != 0;
        plan.finished = root->getBall().mThrowFinished != 0;
    }
    return plan;
}

void FieldingServices::markThrowFinished()
{
    if (GameStateRoot* root = getGameStateRoot())
        root->getBall().mThrowFinished = 1;
}
void FieldingServices::markThrowCut() {}

FieldingServices& fieldingServices() { return gInstalled ? *gInstalled : gStandIn; }

void installFieldingServices(FieldingServices* services) { gInstalled = services; }

} // namespace Vornak::dov
