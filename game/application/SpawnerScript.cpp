/*
 * Runs a Lua file against the spawner for as long as a level is up. The level signal drives it:
 * onLevelLoaded first undoes any earlier session through stop, then run builds the new one in
 * stages, and update calls into the script until it fails or the level goes. The members double as
 * progress marks: mState, mLevel and mAttachable are non-null only once their stage has been
 * reached, which lets stop unwind a session that broke off halfway. The script gets back into C++
 * through report, whose closure carries a pointer to this object.
 */
#include "game/application/SpawnerScript.h"

#include <cstdio>
#include <map>

#include <lauxlib.h>
#include <lua.h>

#include "base/CommandLine.h"
#include "engine/core/containers/PSimpleDoubleList.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/scripting/PScriptAccessors.h"
#include "engine/core/world/PAssetReference.h"
#include "engine/core/world/PEntity.h"
#include "engine/core/world/PWorld.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/gameplay/PSpawner.h"
#include "engine/gameplay/PSpawnerLevelNames.h"
#include "engine/geometry/PMaterialSet.h"
#include "engine/physics/PPhysicsRigidBody.h"
#include "engine/physics/PPhysicsTypes.h"
#include "engine/physics/PPhysicsWorld.h"
#include "engine/rendering/instances/PLight.h"
#include "engine/scene/gameplay/PAttachableComponent.h"
#include "engine/scene/PNode.h"
#include "engine/scripting/PScriptRunning.h"
#include "engine/scripting/PScriptState.h"
#include "engine/serialization/PByteArray.h"
#include "engine/serialization/PFileSystem.h"
#include "engine/serialization/PStreamFile.h"
#include "game/ObjectIterators.h"
#include "game/world/World.h"

namespace Vornak::Application {

using Plinth::PCluster;
using Plinth::PResult;
using Plinth::PGameplay::PAttachableComponent;
using Plinth::PGameplay::PSpawner;
using Plinth::PPhysics::PPhysicsRigidBody;

namespace {

// Creates one object of T's class in the cluster. The untyped pointer goes through PBase before
// the downcast, so that the compiler can account for where PBase lies within T. A null result
// stays null through both casts, and run checks for it.
template <class T>
T* createIn(PCluster& cluster)
{
    return static_cast<T*>(static_cast<Plinth::PBase*>(cluster.create(Plinth::getClassDescriptorFor<T>()).m_object));
}

// The materials the level publishes for the spawner; a level without them registers none.
void registerLevelMaterials()
{
    const Plinth::PAssetReference* reference = Plinth::PAssetReference::find(Plinth::PGameplay::kSpawnerMaterialsName);
    // The asset's class is checked before the unchecked static_cast below relies on it.
    if (!reference ||
        !reference->getAssetType().isTypeOf(Plinth::getClassDescriptorFor<Plinth::PGeometry::PMaterialSet>()))
        return;
    const auto* set = static_cast<const Plinth::PGeometry::PMaterialSet*>(reference->getAsset().m_object);
    for (uint32_t i = 0; set && i < set->m_materials.getCount(); ++i) {
        if (set->m_materials[i])
            PSpawner::RegisterMaterialForInstantiation(set->m_materials[i]);
    }
}

// Builds text such as "A 2, B 5" for two objects of class A and five of class B. The map orders
// the classes by name, so the text does not depend on the order of the cluster's lists, and lists
// whose classes share a name are added together. Classes without a live object are left out.
std::string liveObjectCounts(const PCluster& cluster)
{
    std::map<std::string, uint32_t> counts;
    using Lists = Plinth::PSimpleDoubleListRange<Plinth::PInstanceList>;
    for (Plinth::PInstanceList* list : Lists(cluster.getInstanceLists())) {
        uint32_t live = 0;
        list->forEachLiveObject([&](void*) { ++live; });
        if (live)
            counts[list->m_classDescriptor->getName()] += live;
    }
    std::string text;
    for (const auto& [name, count] : counts)
        text += (text.empty() ? "" : ", ") + name + " " + std::to_string(count);
    return text;
}

// Formats the translation with four decimals, so (1, 2.5, -3) gives "1.0000 2.5000 -3.0000".
// Extremely large coordinates are cut off at the buffer's end by snprintf instead of running past
// it.
std::string describePosition(const Vectormath::Scalar::Aos::Matrix4& matrix)
{
    const Vectormath::Scalar::Aos::Vector3 at = matrix.getTranslation();
    char text[64];
    std::snprintf(text, sizeof text, "%.4f %.4f %.4f", double(at.getX()), double(at.getY()), double(at.getZ()));
    return text;
}

} // namespace

SpawnerScript::SpawnerScript() = default;

SpawnerScript::~SpawnerScript() { stop(); }

void SpawnerScript::start(const CommandLine& options, Game::World& world)
{
    Plinth::PString path;
    if (!options.getStringOption("spawnerscript", path) || !path.getText())
        return;
    // Copied into the member because the local string ends with this call, while the path is
    // needed at each level load.
    mPath = path.getText();
    mWorld = &world;
    mLevelLoadedConnection = world.getLevelLoadedSource().connect(&SpawnerScript::onLevelLoaded, this);
}

void SpawnerScript::onLevelLoaded(bool loaded)
{
    // Comes before any test, so that a level going down ends the session and a new level never
    // starts on top of an old one.
    stop();
    const Plinth::PSharray<Plinth::PCluster*>& clusters = mWorld->getLevelClusters();
    if (!loaded || clusters.getCount() == 0 || !clusters[0])
        return;
    if (const PResult result = run(*clusters[0]); result != Plinth::PE_OK) {
        Plinth::PError::report(Plinth::PChannel::Error, "Spawner script %s failed with error %s\n", mPath.c_str(),
                               Plinth::PError::getErrorString(result));
        // run returns early without undoing its own steps; stop takes back whatever it had set up.
        stop();
    }
}

// Sets the session up in an order that stop and report depend on. The file is read first, so an
// unreadable one fails before anything is created. The script runs last, because its top-level
// code may already call report, which dereferences mAttachable and mLevel.
PResult SpawnerScript::run(Plinth::PCluster& level)
{
    Plinth::PSerialization::PStreamReaderFile file(mPath.c_str());
    Plinth::PSerialization::PByteArray text;
    if (!file.isOpen() || Plinth::PSerialization::readWholeStream(file, text, true) != Plinth::PE_OK)
        return Plinth::PE_NOT_FOUND;

    auto* entity = createIn<Plinth::PEntity>(mCluster);
    auto* matrix = createIn<Plinth::PWorldMatrix>(mCluster);
    auto* attachable = createIn<PAttachableComponent>(mCluster);
    if (!entity || !matrix || !attachable)
        return Plinth::PE_OUT_OF_MEMORY;
    entity->setWorldMatrix(matrix);
    if (const PResult result = entity->addComponent(*attachable); result != Plinth::PE_OK)
        return result;
    // The application updates the attachables of the engine world's clusters.
    mWorld->getEngineWorld().addCluster(mCluster);
    // Assigned only after the cluster has joined the engine world: stop takes a non-null
    // mAttachable to mean that the cluster must be removed from it.
    mAttachable = attachable;

    // The match's world lets only the ball, the bat and the probes collide: here bodies rest on the
    // level's own, the level's bodies (in the world already) taking the new masks too.
    Plinth::PPhysics::PPhysicsWorld* physics = mWorld->getPhysicsWorld();
    if (const PResult result = physics->enableGroupCollision(Plinth::PPhysics::PE_COLLISIONGROUP_DYNAMIC,
                                                             Plinth::PPhysics::PE_COLLISIONGROUP_STATIC);
        result != Plinth::PE_OK)
        return result;
    for (PCluster::ObjectIteratorBase it(level, Plinth::getClassDescriptorFor<PPhysicsRigidBody>()); it.getObject();
         it.next())
        static_cast<PPhysicsRigidBody*>(static_cast<Plinth::PBase*>(it.getObject()))->reinsertIntoWorld();

    // Set before initialise, so that stop can recognise the spawner as working on this level even
    // if a later step fails.
    mLevel = &level;
    if (!PSpawner::initialise(level, nullptr, nullptr, &mLights, physics))
        return Plinth::PE_OUT_OF_MEMORY;
    registerLevelMaterials();

    mState = Plinth::PScripting::createScriptState(Plinth::PScripting::defaultScriptAllocator);
    if (!mState)
        return Plinth::PE_OUT_OF_MEMORY;
    // The closure keeps this object's address as its upvalue, so the state must not outlive the
    // object; the destructor closes it through stop.
    lua_pushlightuserdata(mState, this);
    lua_pushcclosure(mState, &SpawnerScript::report, 1);
    lua_setglobal(mState, "report");
    Plinth::PScripting::PScriptAccessors::pushObject(mState, mAttachable,
                                                    Plinth::getClassDescriptorFor<PAttachableComponent>());
    lua_setglobal(mState, "attachable");
    mTime_s = 0.0f;
    return Plinth::PScripting::ExecuteScriptString(mState, reinterpret_cast<const char*>(text.getElements()),
                                                   mPath.c_str())
               ? Plinth::PE_OK
               : Plinth::PE_UNKNOWN_ERROR;
}

void SpawnerScript::update(float step_s)
{
    if (!mState)
        return;
    lua_getglobal(mState, "update");
    lua_pushnumber(mState, mTime_s);
    // Advanced after the push, so the first call receives 0. With steps of 0.5 the script sees 0,
    // 0.5, 1.0 and so on.
    mTime_s += step_s;
    // A script that defines no global "update" ends up here too: calling nil is a Lua error, so
    // the session stops at the first step.
    if (Plinth::PScripting::callBounded(mState, 1, 0) == LUA_OK)
        return;
    Plinth::PError::report(Plinth::PChannel::Error, "Spawner script %s failed: %s\n", mPath.c_str(),
                           lua_tostring(mState, -1));
    // Only after the report, since the message text belongs to the state that this closes.
    stop();
}

// Can be called at any time and repeatedly, as each stage is undone only if its mark is set. The
// script closes first, while the objects it was handed still exist. The cluster then leaves the
// engine world before its instances are deleted, so the world never holds a cluster being emptied
// here.
void SpawnerScript::stop()
{
    if (mState) {
        Plinth::PScripting::closeScriptState(mState);
        mState = nullptr;
    }
    // The spawner is ended only if it still works on this session's level; one set to another
    // cluster is left alone.
    if (mLevel && PSpawner::getCluster() == mLevel)
        PSpawner::terminate();
    mLevel = nullptr;
    if (mAttachable) {
        mWorld->getEngineWorld().removeCluster(mCluster);
        mAttachable = nullptr;
    }
    mCluster.deleteAllInstancesInChain();
    mLights.m_lights.resize(0);
}

int SpawnerScript::report(lua_State* state)
{
    const auto& self = *static_cast<const SpawnerScript*>(lua_touserdata(state, lua_upvalueindex(1)));
    // Both arguments are read before any std::string is built, because a missing label leaves this
    // function through a Lua error. The set name is optional and becomes null when absent.
    const char* label = luaL_checklstring(state, 1, nullptr);
    const char* setName = luaL_optlstring(state, 2, nullptr, nullptr);
    uint32_t lights = 0;
    for (Game::WorldObjectIterator<Plinth::PRendering::PLight> it(self.mWorld->getEngineWorld()); it; it.next())
        ++lights;
    std::string roots;
    for (uint32_t i = 0; i < PSpawner::GetInstancesCount(setName); ++i) {
        const auto* root = static_cast<const Plinth::PScene::PNode*>(
            PSpawner::GetInstanceSubObject(PSpawner::GetInstance(setName, i),
                                           Plinth::getClassDescriptorFor<Plinth::PScene::PNode>(), 0)
                .m_object);
        // An instance without a root node or matrix still gets an entry, "none", so the n-th entry
        // belongs to instance n: "0.0000 1.0000 0.0000; none" describes two instances.
        roots += (roots.empty() ? "" : "; ") +
                 (root && root->m_worldMatrix ? describePosition(root->m_worldMatrix->getMatrix4()) : "none");
    }
    Plinth::PError::report(Plinth::PChannel::Information,
                           "Spawner report %s: lights %u; attachable at %s, %s; roots %s; objects %s\n", label, lights,
                           describePosition(self.mAttachable->getEntity()->getWorldMatrix()->getMatrix4()).c_str(),
                           self.mAttachable->getTargetObject().m_object ? "attached" : "detached", roots.c_str(),
                           liveObjectCounts(*self.mLevel).c_str());
    return 0;
}

} // namespace Vornak::Application
