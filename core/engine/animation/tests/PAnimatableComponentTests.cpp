// The animatable component on an entity whose instances component lists a skeleton: a clip played
// by name moves the node frame after frame, loops, changes speed, resets, plays once and holds,
// and stops; the refusals of its play operations.
#include <gtest/gtest.h>

#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/animation/PAnimatableComponent.h"
#include "engine/animation/PAnimationNetworkInstanceQueue.h"
#include "engine/animation/PTimeController.h"
#include "engine/core/scripting/PScriptAccessors.h"
#include "engine/core/scripting/PScripting.h"
#include "engine/core/threads/PThreadPoolImmediate.h"
#include "engine/core/world/PEntity.h"
#include "engine/scene/PInstancesComponent.h"
#include "engine/scene/PNode.h"
#include "engine/testsupport/AnimationFixtures.h"
#include "engine/testsupport/ClusterBytes.h"

using namespace Plinth;
using namespace Plinth::PAnimation;
using namespace Plinth::PAnimation::Testing;
using Plinth::PScene::PNode;

namespace {

// "Walk": the hip moves along x by one unit a second for two seconds.
struct WalkingEntity {
    WalkingEntity()
    {
        prepareNetworkPools();
        EXPECT_EQ(pool.initialize(), PE_OK);

        times = createIn<PAnimationChannelTimes>(cluster);
        fillTimes(*times, {0.0f, 2.0f});
        PAnimationChannel* channel = createIn<PAnimationChannel>(cluster);
        fillChannel(*channel, K::Translation, times, {0, 0, 0, 0, 2, 0, 0, 0});
        EXPECT_EQ(channel->setSceneTarget(&getClassDescriptorFor<PNode>(), "hip"), PE_OK);
        PAnimationClip* clip = createIn<PAnimationClip>(cluster);
        clip->setName("Walk");
        EXPECT_EQ(clip->setAnimationChannelCount(1), PE_OK);
        clip->setAnimationChannel(0, channel);
        set = createIn<PAnimationSet>(cluster);
        EXPECT_EQ(set->appendAnimation(clip), PE_OK);
        EXPECT_EQ(set->compile(cluster), PE_OK);

        root.setName("root");
        hip.setName("hip");
        root.addChild(hip);
        EXPECT_EQ(instances.append(PTypedObject(&root, &getClassDescriptorFor<PNode>())), PE_OK);
        EXPECT_EQ(entity.addComponent(instances), PE_OK);
        EXPECT_EQ(entity.addComponent(animatable), PE_OK);
    }
    ~WalkingEntity() { pool.terminate(); }

    // Advances the clock and evaluates the component's network; the hip's x afterwards.
    float frame(float seconds)
    {
        EXPECT_EQ(PTimeController::advanceGlobalTime(seconds), PE_OK);
        PAnimationNetworkInstance* storage[4];
        PAnimationNetworkInstanceQueue queue(storage, 4, pool);
        EXPECT_EQ(queue.push(&animatable.getNetworkInstance()), PE_OK);
        queue.finish();
        return reinterpret_cast<const float*>(&hip.m_localMatrix)[12];
    }

    PThreadPoolImmediate pool;
    PCluster cluster;
    PAnimationChannelTimes* times;
    PAnimationSet* set;
    PNode root;
    PNode hip;
    PEntity entity;
    PInstancesComponent instances;
    PAnimatableComponent animatable;
};

TEST(AnimatableComponent, PlaysAClipByNameLoopsChangesSpeedResetsAndStops)
{
    WalkingEntity walking;
    PAnimatableComponent& animatable = walking.animatable;
    ASSERT_EQ(animatable.setAnimationSet(walking.set), PE_OK);
    // The name is found by its part when no clip has it whole.
    ASSERT_EQ(animatable.playLoopingByName("Wal"), PE_OK);
    EXPECT_EQ(animatable.getMaximumClipCount(), 1u);
    EXPECT_FLOAT_EQ(animatable.getWeightForSlot(0), 1.0f);

    EXPECT_NEAR(walking.frame(0.5f), 0.5f, 1e-4f);
    animatable.setSpeed(2.0f);
    EXPECT_NEAR(walking.frame(0.25f), 1.0f, 1e-4f);
    // 2.2 seconds into a clip of two wraps to 0.2.
    EXPECT_NEAR(walking.frame(0.6f), 0.2f, 1e-4f);
    EXPECT_NEAR(animatable.getAnimationTime(), 0.2f, 1e-4f);
    EXPECT_FALSE(animatable.hasOneShotAnimationFinished());
    animatable.resetToStart(0.0f);
    EXPECT_NEAR(walking.frame(0.0f), 0.0f, 1e-4f);

    // Played once at the slot's speed, it holds its last key past the end and reports it finished.
    ASSERT_EQ(animatable.playOnceByName("Walk"), PE_OK);
    EXPECT_NEAR(walking.frame(0.75f), 1.5f, 1e-4f);
    EXPECT_FALSE(animatable.hasOneShotAnimationFinished());
    EXPECT_NEAR(walking.frame(0.75f), 2.0f, 1e-4f);
    EXPECT_TRUE(animatable.hasOneShotAnimationFinished());

    // Stopped, the node is left alone; the next play writes it again.
    animatable.stop();
    walking.hip.m_localMatrix = PMatrix4(Vectormath::Scalar::Aos::Matrix4::identity());
    EXPECT_EQ(walking.frame(0.1f), 0.0f);
    ASSERT_EQ(animatable.playLoopingInSlot(0, walking.set->getAnimationClip(0)), PE_OK);
    EXPECT_NEAR(walking.frame(0.25f), 0.5f, 1e-4f);
}

TEST(AnimatableComponent, PlaysAreRefusedWithoutASetAClipOrASlot)
{
    WalkingEntity walking;
    PAnimatableComponent& animatable = walking.animatable;
    PAnimationClip* walk = walking.set->getAnimationClip(0);
    // Slots resized without a set stay the blender's inputs, wherever the resize moved them.
    ASSERT_EQ(animatable.setMaximumClipCount(1), PE_OK);
    ASSERT_EQ(animatable.setMaximumClipCount(4), PE_OK);
    for (uint32_t slot = 0; slot < 4; ++slot)
        EXPECT_EQ(animatable.m_animationWeightedBlenderController.m_sources[slot],
                  &animatable.m_animationClips[slot].m_animationController);
    ASSERT_EQ(animatable.setMaximumClipCount(0), PE_OK);
    EXPECT_EQ(animatable.playLoopingByName("Walk"), PE_INSUFFICIENT_DATA);
    EXPECT_EQ(animatable.playOnce(walk), PE_INSUFFICIENT_DATA);
    PAnimationSet empty;
    EXPECT_EQ(animatable.setAnimationSet(&empty), PE_INSUFFICIENT_INFORMATION);
    EXPECT_EQ(animatable.getAnimationSet(), nullptr);

    ASSERT_EQ(animatable.setAnimationSet(walking.set), PE_OK);
    EXPECT_EQ(animatable.playLoopingByName("Run"), PE_NOT_FOUND);
    EXPECT_EQ(animatable.playOnce(nullptr), PE_NULL_POINTER);
    EXPECT_EQ(animatable.playOnceInSlot(0, walk), PE_OUT_OF_RANGE);
    ASSERT_EQ(animatable.setMaximumClipCount(3), PE_OK);
    EXPECT_FLOAT_EQ(animatable.getWeightForSlot(2), 1.0f);
    EXPECT_EQ(animatable.setSpeedForSlot(3, 1.0f), PE_OUT_OF_RANGE);
    PAnimationClip stranger;
    EXPECT_EQ(animatable.playOnceInSlot(1, &stranger), PE_NOT_FOUND);
    EXPECT_EQ(animatable.getAnimationClipForSlot(1), &stranger);
    EXPECT_EQ(animatable.getAnimationTimeForSlot(7), 0.0f);
}

// Advances the clock and evaluates the network of the cluster's one animatable component; the x of
// the cluster's node named "hip" afterwards.
float frameOfCluster(PCluster& cluster, PThreadPoolImmediate& pool, float seconds)
{
    EXPECT_EQ(PTimeController::advanceGlobalTime(seconds), PE_OK);
    const std::vector<PAnimatableComponent*> components = objectsOf<PAnimatableComponent>(cluster);
    EXPECT_EQ(components.size(), 1u);
    PAnimationNetworkInstance* storage[4];
    PAnimationNetworkInstanceQueue queue(storage, 4, pool);
    EXPECT_EQ(queue.push(&components[0]->getNetworkInstance()), PE_OK);
    queue.finish();
    for (PNode* node : objectsOf<PNode>(cluster)) {
        const char* name = node->getName().getText();
        if (name && std::string(name) == "hip")
            return reinterpret_cast<const float*>(&node->m_localMatrix)[12];
    }
    ADD_FAILURE() << "no hip";
    return 0.0f;
}

TEST(AnimatableComponent, MadeInAClusterItIsSavedLoadedAndPlaysAgain)
{
    std::string bytes;
    {
        WalkingEntity walking;
        PCluster& cluster = walking.cluster;
        PNode* nodes = createIn<PNode>(cluster, 2);
        nodes[0].setName("root");
        nodes[1].setName("hip");
        ASSERT_EQ(nodes[0].addChild(nodes[1]), PE_OK);
        PEntity& entity = *createIn<PEntity>(cluster);
        auto& instances = *createIn<PInstancesComponent>(cluster);
        ASSERT_EQ(instances.append(PTypedObject(&nodes[0], &getClassDescriptorFor<PNode>())), PE_OK);
        ASSERT_EQ(entity.addComponent(instances), PE_OK);
        // Made by its class, as a loaded or spawned component is.
        auto& animatable = *createIn<PAnimatableComponent>(cluster);
        EXPECT_EQ(&animatable.getComponentType(), &getClassDescriptorFor<PAnimatableComponent>());
        ASSERT_EQ(entity.addComponent(animatable), PE_OK);
        ASSERT_EQ(animatable.setAnimationSet(walking.set), PE_OK);
        ASSERT_EQ(animatable.playOnceByName("Walk"), PE_OK);
        EXPECT_NEAR(frameOfCluster(cluster, walking.pool, 0.5f), 0.5f, 1e-4f);
        bytes = Plinth::Testing::saveToBytes(cluster);
    }
    PThreadPoolImmediate pool;
    ASSERT_EQ(pool.initialize(), PE_OK);
    prepareNetworkPools();
    PCluster cluster;
    ASSERT_EQ(loadCluster(bytes, cluster), PE_OK);
    ASSERT_EQ(objectsOf<PAnimatableComponent>(cluster).size(), 1u);
    PAnimatableComponent& animatable = *objectsOf<PAnimatableComponent>(cluster)[0];
    EXPECT_EQ(&animatable.getComponentType(), &getClassDescriptorFor<PAnimatableComponent>());
    ASSERT_NE(animatable.getAnimationSet(), nullptr);
    ASSERT_EQ(animatable.getMaximumClipCount(), 1u);
    // Its one slot held a clip: the load starts it looping from its start.
    EXPECT_NEAR(frameOfCluster(cluster, pool, 0.25f), 0.25f, 1e-4f);
    EXPECT_NEAR(frameOfCluster(cluster, pool, 2.0f), 0.25f, 1e-4f);
    ASSERT_EQ(animatable.playOnceByName("Walk"), PE_OK);
    EXPECT_NEAR(frameOfCluster(cluster, pool, 1.5f), 1.5f, 1e-4f);
    EXPECT_NEAR(frameOfCluster(cluster, pool, 1.0f), 2.0f, 1e-4f);
    EXPECT_TRUE(animatable.hasOneShotAnimationFinished());
    pool.terminate();
}

// Scripts drive the component through its bound methods: a clip set, played by name, sped up,
// read back and played again in a slot; an object of another class is refused as the set.
TEST(AnimatableComponent, AScriptPlaysAClipThroughTheComponentsMethods)
{
    WalkingEntity walking;
    lua_State* state = luaL_newstate();
    luaL_openlibs(state);
    PScripting::pushPlinthObjectOfOwnClass(state, &walking.animatable);
    lua_setglobal(state, "walker");
    PScripting::PScriptAccessors::PObjectAccessor<PAnimationSet*>::Push(state, walking.set);
    lua_setglobal(state, "set");
    const auto run = [state](const char* chunk) -> std::string {
        if (luaL_loadbuffer(state, chunk, strlen(chunk), "=test") == LUA_OK && lua_pcall(state, 0, 0, 0) == LUA_OK)
            return "";
        std::string error = lua_tostring(state, -1);
        lua_pop(state, 1);
        return error;
    };

    ASSERT_EQ(run("assert(walker:setAnimationSet(set) == 0)\n"
                  "assert(walker:playLoopingByName('Walk') == 0)\n"
                  "walker:setSpeed(2)"),
              "");
    EXPECT_NEAR(walking.frame(0.25f), 0.5f, 1e-4f);
    ASSERT_EQ(run("clip = walker:getAnimationClipForSlot(0)\n"
                  "assert(clip == set:getAnimationClip(0))\n"
                  "assert(math.abs(walker:getAnimationTime() - 0.5) < 1e-4)\n"
                  "assert(walker:playOnceInSlot(0, clip) == 0)\n"
                  "walker:setSpeed(1)"),
              "");
    EXPECT_NEAR(walking.frame(2.5f), 2.0f, 1e-4f);
    EXPECT_EQ(run("assert(walker:hasOneShotAnimationFinished())"), "");

    EXPECT_EQ(run("walker:setAnimationSet(walker)"),
              "test:1: Object pointer obtained from script was of type "
              "\"PAnimatableComponent\" when an object of type \"PAnimationSet\" was required.\n");
    EXPECT_EQ(walking.animatable.getAnimationSet(), walking.set);
    lua_close(state);
}

// A component class derived in code, which records its own class as every component does.
struct Puppet : PAnimatableComponent {
    Puppet();
};

PCompiledClassDescriptor<Puppet, PAnimatableComponent> g_puppetClass("Puppet");

Puppet::Puppet() { initialiseBase(g_puppetClass); }

TEST(AnimatableComponent, ScriptsSeeItAsTheClassItRecords)
{
    lua_State* state = luaL_newstate();
    Puppet puppet;
    PAnimatableComponent* pointers[] = {&puppet, nullptr};
    const PClassDescriptor& declared = getClassDescriptorFor<PAnimatableComponent>();
    declared.putValueToScriptContext(state, &puppet);
    declared.putPointerToScriptContext(state, reinterpret_cast<void* const*>(&pointers[0]));
    for (int index : {-2, -1}) {
        const PScripting::PPlinthObjectUserData* pushed = PScripting::getPlinthObjectUserData(state, index);
        ASSERT_NE(pushed, nullptr);
        EXPECT_EQ(pushed->m_classDescriptor, &g_puppetClass);
        EXPECT_EQ(pushed->m_object, static_cast<PBase*>(&puppet));
    }
    declared.putPointerToScriptContext(state, reinterpret_cast<void* const*>(&pointers[1]));
    EXPECT_TRUE(lua_isnil(state, -1));
    lua_close(state);
}

} // namespace
