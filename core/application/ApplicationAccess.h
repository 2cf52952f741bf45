#pragma once
// What game code everywhere reaches through the running application instead of holding pointers:
// the world's named entities and the process-wide display flags. Main thread only.
#include <cstdint>

namespace Plinth {
class PComponent;
}
namespace Vornak::Game {
class SimulationLogic;
}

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

// Eight flags, 1, 1, 1, 0, 0, 0, 1, 0 at first; only the game reads and writes them.
uint8_t* getGameDisplayFlags();

} // namespace Vornak::Application
