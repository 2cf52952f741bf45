#pragma once
// The mesh instances the game draws into the sun's shadow map: the list that characters, props and
// adopted levels add to, and the set of bounds records the shadow renderer culls and draws, rebuilt
// from the list before a shadow pass whenever the list changed. The set's records stand beside the
// instances' own, which the scene's culling keeps using. Main thread only.
#include <cstdint>

#include "base/Connection.h"
#include "engine/core/containers/PArray.h"
#include "engine/core/diagnostics/PResult.h"
#include "engine/core/world/PCluster.h"

namespace Plinth::PRendering {
class PMeshInstance;
}
namespace Vornak::Game {
class World;
}

namespace Vornak::Application {

class ShadowMeshes {
public:
    // The last argument of the shadow caster's render call: how many of its splits it draws.
    static constexpr int32_t kPassArgument = 4;

    ShadowMeshes() = default;
    ShadowMeshes(const ShadowMeshes&) = delete;
    ShadowMeshes& operator=(const ShadowMeshes&) = delete;

    // Appends the instance unless it is listed already, and marks the set for rebuilding; null adds
    // nothing. PE_OUT_OF_MEMORY when the list cannot grow.
    Plinth::PResult addShadowMesh(Plinth::PRendering::PMeshInstance* instance);
    // addShadowMesh for every instance of the cluster that its level asks to cast
    // (PMeshInstance::kCastsShadow), in object order.
    Plinth::PResult addCastingMeshes(const Plinth::PCluster& cluster);
    // Forgets every instance and empties the set, before the instances go with their level.
    void clear();
    // Follows the world's levels from now on: a level that is up adds its casting meshes, and one
    // torn down takes every instance with it.
    void follow(Game::World& world);
    // When marked: one bounds record per listed instance, with the instance's box (none without a
    // record of its own) and placement; the mark is cleared. PE_OUT_OF_MEMORY leaves the set empty
    // and the mark set.
    Plinth::PResult rebuildIfDirty();

    const Plinth::PCluster& getSet() const { return mSet; }
    const Plinth::PArray<Plinth::PRendering::PMeshInstance*>& getList() const { return mList; }
    bool isDirty() const { return mDirty; }
    int32_t getPassArgument() const { return mPassArgument; }

private:
    void onLevelLoaded(bool loaded);

    Game::World* mWorld = nullptr;
    Event::ConnectionHandle mLevelLoadedConnection;
    Plinth::PCluster mSet;
    Plinth::PArray<Plinth::PRendering::PMeshInstance*> mList;
    bool mDirty = false;
    int32_t mPassArgument = kPassArgument;
};

} // namespace Vornak::Application
