/*
 * Times the computer's pitch. A trigger replaces any pending timer with a one-shot delay, and when
 * that runs out the virtual startPitch is called unless the controls' result code shows a pitch
 * under way. A carried delay lengthens one wait only.
 */
#include "game/match/AIPitching.h"

#include "base/GlobalRandomState.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/SimulationComponent.h"
#include "game/match/GameStateControls.h"
#include "game/match/GameStateDebugSwitches.h"
#include "game/match/GameStateRoot.h"
#include "game/match/GameStateSituation.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sAIPitchingClass,
                        Plinth::PCompiledClassDescriptor<AIPitching, Game::SimulationLogic>("AIPitching"));

namespace {

// The pitch already went (or is going) when the result code says so.
bool pitchUnderway(int32_t pitchResultCode) { return pitchResultCode == 1 || pitchResultCode == 2; }

} // namespace

void AIPitching::onPitchTrigger()
{
    Game::SimulationComponent* component = getOwner();
    GameStateRoot* root = getGameStateRoot();
    if (!component || !root)
        return;
    // Comes before the pause check, so a trigger during the pause still cancels the pending timer;
    // the carried delay is kept for the next trigger.
    component->disconnectTick(&AIPitching::onPitchTimer, this);
    if (getGameStateDebugSwitches().mDeveloperPause)
        return;
    // A draw of 0.5 with runners on gives 0.4 + 0.15 + 0.82, about 1.37 s.
    float delay_s = kBaseDelay_s + kRandomDelay_s * randomFloat01(getGlobalRandomState());
    if (root->getSituation().mRunnerCount != 0)
        delay_s += kRunnersOnDelay_s;
    delay_s += mCarriedDelay_s;
    mCarriedDelay_s = 0.0f;
    component->connectOnce(delay_s, &AIPitching::onPitchTimer, this, true);
}

void AIPitching::onPitchTimer(float)
{
    // Looked up afresh, since the state may have changed during the wait.
    const GameStateRoot* root = getGameStateRoot();
    if (root && !pitchUnderway(root->getControls().mPitchResultCode))
        startPitch();
}

void AIPitching::reflectRegister() {}

} // namespace Vornak::dov
