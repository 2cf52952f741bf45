#pragma once
// The name under which a level publishes the material set whose materials the spawner registers for
// instantiation. The media tools publish it; whoever initialises the spawner on the level looks it up.

namespace Plinth::PGameplay {

inline constexpr const char* kSpawnerMaterialsName = "SpawnerMaterials";

} // namespace Plinth::PGameplay
