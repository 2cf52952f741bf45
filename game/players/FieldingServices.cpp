#include "game/players/FieldingServices.h"

#include "game/match/GameStateBall.h"
#include "game/match/GameStateRoot.h"

namespace Vornak::dov {

namespace {

FieldingServices gStandIn;
FieldingServices* gInstalled = nullptr;

} // namespace

CatchMoveStatus FieldingServices::catchMove(const BaseballPlayerSim&) const { return {}; }
void FieldingServices::aimAtBall(BaseballPlayerSim&) {}
void FieldingServices::tryLeap(BaseballPlayerSim&) {}
void FieldingServices::tryDive(BaseballPlayerSim&, bool) {}
bool FieldingServices::mayTakeOver(int32_t, int32_t) const { return false; }
bool FieldingServices::closePlayAt(BaseId) const { return false; }
bool FieldingServices::shouldChaseBall(int32_t) const { return false; }
bool FieldingServices::keepTendingBase(int32_t, BaseId) const { return true; }
int32_t FieldingServices::nearestCutoffMan() const { return 0; }
int32_t FieldingServices::longRelayCutoffMan() const { return 0; }
BaseballPlayerSim* FieldingServices::runnerHeadedFor(BaseId) const { return nullptr; }
void FieldingServices::publishBaseOptions(BaseballPlayerSim&, const Vectormath::Scalar::Aos::Vector2&, float, float) {}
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
