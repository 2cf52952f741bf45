/*
 * Holds the impact-effect table from initialise to release and answers one button with a report
 * line; a press changes no state.
 */
#include "game/screens/debug/ParticleTest.h"

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/input/InputBinding.h"
#include "game/match/ball/BallImpacts.h"
#include "game/menus/framework/MenuEntity.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sParticleTestClass,
                        Plinth::PCompiledClassDescriptor<ParticleTest, Game::SimulationLogic,
                                                         Plinth::PClassDescriptorConstructedInPlace>("ParticleTest"));

void ParticleTest::initialise()
{
    // Built before the input is looked for, so an entity without an input component still gets the
    // table and just has no button.
    buildImpactEffectTable();
    Plinth::PError::report(Plinth::PChannel::Information, "Added ParticleTest to world!\n");
    if (Game::InputComponent* input = componentOf<Game::InputComponent>(*this)) {
        Event::ConnectionHandle binding;
        Game::InputBinding::connect(*input, binding, "BUTTON_CIRCLE", Input::kInputPressed, nullptr,
                                    &ParticleTest::onSpawn, this);
    }
}

// Pairs with the build in initialise. The table is reached through free functions and is not a
// member, so destroying this object would not empty it.
void ParticleTest::release() { releaseImpactEffectTable(); }

void ParticleTest::onSpawn(const Input::DeviceEvent*)
{
    Plinth::PError::report(Plinth::PChannel::Information, "SpawnParticle!\n");
}

} // namespace Vornak::dov
