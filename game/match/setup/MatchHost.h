#pragma once
// What the match asks of the program that hosts it: the game world, its input service and the
// active camera. The game's entry installs its application; the test driver installs its test world.
// Until one is installed there is none, and the match goes without them.
namespace Plinth {
class PCameraProjection;
}
namespace Vornak::Game {
class World;
}
namespace Vornak::Input {
class InputService;
}

namespace Vornak::dov {

class MatchHost {
public:
    virtual Game::World* getGameWorld() = 0;
    // Null when the host takes no input.
    virtual Input::InputService* getInputService() = 0;
    // Null when the host draws nothing.
    virtual const Plinth::PCameraProjection* getActiveCamera() const = 0;

protected:
    ~MatchHost() = default;
};

// The installed host, or null while none is.
MatchHost* getMatchHost();
// Null uninstalls it.
void setMatchHost(MatchHost* host);

} // namespace Vornak::dov
