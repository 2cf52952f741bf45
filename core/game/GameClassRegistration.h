#pragma once
// Registration of the game framework's reflected classes, run by the application while it
// configures itself, before the engine starts.

namespace Vornak::Game {

// Registers the framework's classes, the classes with code before those its class vocabulary
// describes (GameClassVocabulary); the application registers the studio layer's first. True when
// each of them is in its namespace under its name.
bool registerGameClasses();

} // namespace Vornak::Game
