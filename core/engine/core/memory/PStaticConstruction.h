#pragma once
// Where the program relies on the order of its static construction. Initialisers given a priority
// (GCC's init_priority) run before all others, lowest first, whichever unit and library they are
// in; every other static object is built afterwards.
#include <cstdint>

namespace Plinth {

// The engine's modules in the order in which their utility objects are built. Every engine module
// has the same priority and a new utility object goes before those of equal priority, so the
// module utility list holds them the other way round: "DeveloperExtensions" first, "Scripting" last.
enum class PEngineModule : uint8_t {
    Scripting,
    Geometry,
    Rendering,
    Physics,
    Animation,
    PostProcessing,
    Serialization,
    DynamicGeometry,
    LOD,
    Scene,
    Particle,
    Inputs,
    Game,
    Audio,
    Gameplay,
    Hierarchy,
    DeveloperExtensions,
};

// The game's class descriptors are built before every engine descriptor, so they take the lowest
// class indices:
// `PCompiledClassDescriptor<Ball> s_ball [[gnu::init_priority(kGameClassConstructionPriority)]] ("Ball")`.
inline constexpr int kGameClassConstructionPriority = 1000;

// Each module's utility object, wherever it is defined:
// `PUtilityScene s_utility [[gnu::init_priority(utilityConstructionPriority(PEngineModule::Scene))]] (...)`.
constexpr int utilityConstructionPriority(PEngineModule module) { return 2000 + int(module); }

} // namespace Plinth
