#include "game/match/ball/GameWorldHook.h"

#include "application/Application.h"
#include "game/world/World.h"

namespace Vornak::dov {

Physics::PhysicsWorldHook* findGameWorldHook()
{
    Application::Application* application = Application::getApplication();
    return application ? &application->getGameWorld().getPhysicsHook() : nullptr;
}

} // namespace Vornak::dov
