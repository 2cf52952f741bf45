#pragma once
// What game code everywhere reaches through the running application instead of holding pointers:
// the world's named entities, the world's sounds, the input layers and the process-wide display
// flags. Main thread only.
#include <cstdint>

#include "engine/core/diagnostics/PResult.h"
#include "engine/core/maths/Vectormath.h"

namespace Plinth {
class PComponent;
}
namespace Plinth::PAudio {
class PAudioEvent;
}
namespace Vornak::Game {
class InputLayerStack;
class SimulationLogic;
} // namespace Vornak::Game

namespace Vornak::Application {

// The head of the component list of the newest entity named exactly so; null when none is.
Plinth::PComponent* findNamedActorComponents(const char* name);

// The logic of the simulation component of the newest entity named exactly so; null when there is
// no such entity, component or logic.
Game::SimulationLogic* findLogicOfEntityName(const char* name);

// The same logic when it is a T.
template <class T>
T* findLogicByEntityName(const char* name)
{
    return dynamic_cast<T*>(findLogicOfEntityName(name));
}

// The world's sounds by event index (of the first event project unless a bank is given); without an
// application or a project nothing plays. Each play answers whether the lookup gave an event. A
// 3-D event is stopped instead of started; positioned sounds start wherever they are placed.
bool playSoundEvent(int32_t eventIndex);
// The named parameter is set first; the event starts only when that worked.
bool playSoundEventWithParameter(int32_t eventIndex, const char* parameter, float value);
bool playSoundEventAt(int32_t eventIndex, const Vectormath::Scalar::Aos::Vector3& position);
bool playSoundEventAtWithParameter(int32_t eventIndex, const Vectormath::Scalar::Aos::Vector3& position,
                                   const char* parameter, float value);
// The event into the caller's handle, which then holds its instance; the lookup's result,
// PE_INSUFFICIENT_DATA without such a bank.
Plinth::PResult isSoundEventPlaying(int32_t eventIndex, Plinth::PAudio::PAudioEvent& event);
Plinth::PResult getSoundEvent(int32_t eventIndex, uint32_t bankIndex, Plinth::PAudio::PAudioEvent& event);

// The game's input layers, which its menus and overlays push and remove; null without an
// application or when the game keeps none.
Game::InputLayerStack* getInputLayers();

// Eight flags, 1, 1, 1, 0, 0, 0, 1, 0 at first; only the game reads and writes them.
uint8_t* getGameDisplayFlags();

} // namespace Vornak::Application
