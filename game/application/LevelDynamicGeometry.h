#pragma once
// What moves in a level while it is up: the mesh instances that its modifier networks drive, whose
// dynamic meshes are built in the level's cluster when the level comes up (from the network instance
// and the source blocks that the level publishes under the instance's node name, PMeshInstanceDrive.h),
// and its sprites: the collections are initialised then, and the animations step every frame.
// Everything built is given back before the level's clusters go. Main thread only.
#include <cstdint>
#include <vector>

#include "base/Connection.h"
#include "engine/core/diagnostics/PResult.h"

namespace Plinth {
class PCluster;
}
namespace Plinth::PRendering {
class PMeshInstance;
}
namespace Plinth::PSprite {
class PSpriteAnimationInfoInstance;
}
namespace Vornak::Game {
class World;
}

namespace Vornak::Application {

class LevelDynamicGeometry {
public:
    LevelDynamicGeometry();
    ~LevelDynamicGeometry();
    LevelDynamicGeometry(const LevelDynamicGeometry&) = delete;
    LevelDynamicGeometry& operator=(const LevelDynamicGeometry&) = delete;

    // Follows the world's levels from now on: a level that is up is adopted, one torn down cleared.
    void follow(Game::World& world);
    // Drives every mesh instance of the cluster that the cluster names a network for, initialises its
    // sprite collections and lists its sprite animations. A part that cannot be set up is reported
    // and left as it was loaded (a mesh drawn as stored, a collection that shows nothing); the first
    // such failure is answered after the rest was done.
    Plinth::PResult adopt(Plinth::PCluster& cluster);
    // Gives every driven mesh instance its stored geometry back, deleting what drove it, and forgets
    // the animations.
    void clear();
    // Steps every listed sprite animation; once per frame.
    void update();

    uint32_t getDrivenMeshCount() const { return uint32_t(mDriven.size()); }
    uint32_t getAnimationCount() const { return uint32_t(mAnimations.size()); }

private:
    // A driven instance and the cluster that holds what drives it.
    struct DrivenMesh {
        Plinth::PCluster* mCluster;
        Plinth::PRendering::PMeshInstance* mInstance;
    };

    void onLevelLoaded(bool loaded);
    // PE_OK and nothing done when the cluster names no network for the instance's node.
    Plinth::PResult drive(Plinth::PCluster& cluster, Plinth::PRendering::PMeshInstance& instance);

    Game::World* mWorld = nullptr;
    Event::ConnectionHandle mLevelLoadedConnection;
    std::vector<DrivenMesh> mDriven;
    std::vector<Plinth::PSprite::PSpriteAnimationInfoInstance*> mAnimations;
};

} // namespace Vornak::Application
