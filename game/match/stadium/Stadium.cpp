/*
 * Registers the stadium classes by name and prepares a level when its resources load.
 * loadResources gets the world from the match host, sets the post effects if the world has a
 * manager for them, then hands the level's bodies to prepareLevelStadium. The numbered classes
 * inherit all of this.
 */
#include "game/match/stadium/Stadium.h"

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/postprocessing/PLowResParticles.h"
#include "game/graphics/ColorCorrection.h"
#include "game/world/World.h"
#include "game/match/ball/StadiumPhysics.h"
#include "game/match/setup/MatchHost.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sStadiumClass, Plinth::PCompiledClassDescriptor<Stadium, Game::SimulationLogic>("Stadium"));
PLINTH_CLASS_DESCRIPTOR(sStadium01Class, Plinth::PCompiledClassDescriptor<Stadium01, Stadium>("Stadium01"));
PLINTH_CLASS_DESCRIPTOR(sStadium02Class, Plinth::PCompiledClassDescriptor<Stadium02, Stadium>("Stadium02"));
PLINTH_CLASS_DESCRIPTOR(sStadium03Class, Plinth::PCompiledClassDescriptor<Stadium03, Stadium>("Stadium03"));
PLINTH_CLASS_DESCRIPTOR(sStadium04Class, Plinth::PCompiledClassDescriptor<Stadium04, Stadium>("Stadium04"));

void Stadium::loadResources()
{
    MatchHost* host = getMatchHost();
    Game::World* world = host ? host->getGameWorld() : nullptr;
    if (!world)
        return;
    // A world without a post effect manager skips only the effects; the bodies below are still
    // prepared.
    if (Plinth::PPostProcessing::PPostEffectManager* manager =
            Graphics::PostProcessing::findLastPostEffectManager(world->getEngineWorld())) {
        Graphics::PostProcessing::selectPlainColorCorrection(*manager);
        Graphics::PostProcessing::enablePostEffects(
            *manager, Plinth::getClassDescriptorFor<Plinth::PPostProcessing::PLowResParticles>(), true);
    }
    // PE_OK converts to false, so only a failure is reported. It is not passed on, as the method
    // returns nothing.
    if (const Plinth::PResult result = prepareLevelStadium(*world))
        Plinth::PError::report(Plinth::PChannel::Error, "The stadium's bodies could not join the physics world (%s)\n",
                               Plinth::PError::getErrorString(result));
}

} // namespace Vornak::dov
