/*
 * Turns a valid pitch prediction into one delayed swing: the handler works out how long the ball
 * still needs to reach the plate, schedules the swing on the owner's ticks, and the swing then
 * switches the entity off.
 */
#include "game/players/computer/DebugBatting.h"

#include <algorithm>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/SimulationComponent.h"
#include "game/match/flight/PitchPrediction.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateTeams.h"
#include "game/match/state/GameStateTime.h"
#include "game/players/offense/Batting.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sDebugBattingClass, Plinth::PCompiledClassDescriptor<DebugBatting, Controller>("DebugBatting"));

void DebugBatting::initialise()
{
    Controller::initialise();
    getOwner()->subscribe(&DebugBatting::onPitchPredictionAvailable, this);
}

void DebugBatting::onPitchPredictionAvailable(PitchPredictionAvailable event)
{
    const GameStateRoot* root = getGameStateRoot();
    if (!root || !event.prediction || !event.prediction->valid)
        return;
    const float arrival_s = event.prediction->plateTime - root->getTime().mPlayTime_s;
    Game::SimulationComponent& owner = *getOwner();
    // A newer prediction replaces the swing still pending from an earlier one, so that two
    // predictions for one pitch do not give two swings.
    owner.disconnectTick(&DebugBatting::autoSwing, this);
    // The wait is clamped because a ball already too close gives a negative one; he then swings
    // late rather than not at all.
    owner.connectOnce(std::max(arrival_s - Batting::kSwingToContact_s, 0.0f), &DebugBatting::autoSwing, this, true);
}

void DebugBatting::autoSwing(float)
{
    const GameStateRoot* root = getGameStateRoot();
    if (Batting* batter = root ? root->getTeams().mCurrentBatting : nullptr)
        batter->swing(0);
    // Reached without a batter as well, so the entity goes off after one attempt either way.
    setEntityActive(false);
}

} // namespace Vornak::dov
