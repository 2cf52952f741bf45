#include "game/players/FieldingServices.h"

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
ThrowPlan FieldingServices::throwPlan() const { return {}; }
void FieldingServices::markThrowFinished() {}
void FieldingServices::markThrowCut() {}

FieldingServices& fieldingServices() { return gInstalled ? *gInstalled : gStandIn; }

void installFieldingServices(FieldingServices* services) { gInstalled = services; }

} // namespace Vornak::dov
