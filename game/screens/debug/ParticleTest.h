#pragma once
// A development logic for the ball's impact effects: it fills the impact-effect table and reports
// each press of "BUTTON_CIRCLE" as a spawn.
#include "game/SimulationLogic.h"

namespace Vornak::Input {
struct DeviceEvent;
}

namespace Vornak::dov {

class ParticleTest : public Game::SimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(ParticleTest);

    // The impact-effect table filled, "Added ParticleTest to world!\n" reported, the button bound
    // for any user of the entity's input component.
    void initialise() override;
    // The table emptied.
    void release() override;
    // "SpawnParticle!\n".
    void onSpawn(const Input::DeviceEvent* event);
};

} // namespace Vornak::dov
