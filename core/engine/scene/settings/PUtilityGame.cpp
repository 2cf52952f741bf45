#include "engine/scene/settings/PUtilityGame.h"

#include "engine/core/memory/PStaticConstruction.h"
#include "engine/core/reflection/PClassRegistration.h"
#include "engine/scene/settings/PGameSettings.h"

namespace Plinth::PGame {

namespace {

constexpr PClassRegistration CodeClasses[] = {
    registration<PGameSettings>,
};

// Built at the module's place in the engine's utility list.
PUtilityGame s_utility [[gnu::init_priority(utilityConstructionPriority(PEngineModule::Game))]];

} // namespace

PUtilityGame::PUtilityGame() : PUtility("Game", kEnginePriority) {}

PResult PUtilityGame::initialize()
{
    registerClasses(CodeClasses);
    return PE_OK;
}

} // namespace Plinth::PGame
