#pragma once
// A test seam over the spawner, which the game itself leaves uninitialised: started with
// "-spawnerscript FILE", once a level is up the spawner is initialised on the level's first cluster
// (with the world's physics, in which dynamic bodies now rest on static ones, and the seam's light
// collection), the materials the level publishes for it are registered, and the Lua file runs. Its
// global "update" is then called every simulation step with the simulated seconds since the level
// came up. The script also sees "attachable", an
// attachable component on an entity of the seam's own, and "report(label, set)", which writes one
// line to the report: the world's light count, where the attachable puts its entity and whether it
// is attached, where the root node of each instance of the set stands, and the level cluster's live
// objects per class. Main thread only.
#include <cstdint>
#include <string>

#include "base/Connection.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/world/PCluster.h"
#include "engine/gameplay/PLightCollection.h"

struct lua_State;

namespace Plinth::PGameplay {
class PAttachableComponent;
}
namespace Vornak {
class CommandLine;
}
namespace Vornak::Game {
class World;
}

namespace Vornak::Application {

class SpawnerScript {
public:
    SpawnerScript();
    ~SpawnerScript();
    SpawnerScript(const SpawnerScript&) = delete;
    SpawnerScript& operator=(const SpawnerScript&) = delete;

    // Follows the world's levels when the options name a script; nothing otherwise.
    void start(const CommandLine& options, Game::World& world);
    // Calls the script's "update" with the simulated time; nothing while no script runs.
    void update(float step_s);
    // Closes the script and lets the spawner go.
    void stop();
    bool isRunning() const { return mState != nullptr; }

private:
    void onLevelLoaded(bool loaded);
    Plinth::PResult run(Plinth::PCluster& level);
    static int report(lua_State* state);

    Game::World* mWorld = nullptr;
    Event::ConnectionHandle mLevelLoadedConnection;
    std::string mPath;
    lua_State* mState = nullptr;
    Plinth::PCluster* mLevel = nullptr;
    float mTime_s = 0.0f;
    Plinth::PGameplay::PLightCollection mLights;
    // The attachable's entity and world matrix; part of the engine world while a script runs.
    Plinth::PCluster mCluster;
    Plinth::PGameplay::PAttachableComponent* mAttachable = nullptr;
};

} // namespace Vornak::Application
