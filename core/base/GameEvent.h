#pragma once
// Base of the game events: value classes copied into batched queues and again into each
// handler's argument. Each event is named "dov::" plus its class name; the class's static
// getStaticName and the virtual getName return the same one text object.
namespace Vornak::Game {

class GameEvent {
public:
    GameEvent() = default;
    GameEvent(const GameEvent&) = default;
    GameEvent& operator=(const GameEvent&) = default;
    virtual ~GameEvent() = default;

    virtual const char* getName() const = 0;
};

} // namespace Vornak::Game
