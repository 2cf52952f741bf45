#include "engine/scene/PUtilityGame.h"

#include "engine/core/memory/PStaticConstruction.h"
#include "engine/core/reflection/PClassDescriptor.h"
#include "engine/scene/PGameSettings.h"

namespace Plinth::PGame {

namespace {

// Built at the module's place in the engine's utility list.
PUtilityGame s_utility [[gnu::init_priority(utilityConstructionPriority(PEngineModule::Game))]];

} // namespace

PUtilityGame::PUtilityGame() : PUtility("Game", kEnginePriority) {}

PResult PUtilityGame::initialize()
{
    getClassDescriptorFor<PGameSettings>().registerClass();
    return PE_OK;
}

} // namespace Plinth::PGame
