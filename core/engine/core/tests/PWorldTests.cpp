/*
 * Checks that a PWorld keeps per-class object counts and lists in step with the clusters added to
 * it. The fixture numbers a small class hierarchy first, because initialiseSlots gives slots only
 * to numbered classes. After that, objects are created in PCluster instances, clusters join and
 * leave worlds, and the tests read the result by class name, by descriptor, by ObjectIterator or
 * from Lua. Counts by name include subclasses, so most expected numbers are sums over a branch of
 * the hierarchy.
 */
#include <gtest/gtest.h>

#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

#include <vector>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/reflection/PTypeDefault.h"
#include "engine/core/scripting/PScripting.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PWorld.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/ClusterTestSupport.h"

using namespace Plinth;
using namespace Plinth::Testing;

namespace {

// The hierarchy is a chain from PBase through WorldRoot and WorldChild to WorldGrandChild, with
// WorldOther as a second branch directly under PBase. A total for WorldRoot must therefore take in
// three classes and leave WorldOther out.
struct WorldRoot : PBase {
    PLINTH_REFLECTED_CLASS(WorldRoot);

    int32_t m_value = 1;
    static void reflectRegister();
};
struct WorldChild : WorldRoot {
    PLINTH_REFLECTED_CLASS(WorldChild);

    static void reflectRegister();
};
struct WorldGrandChild : WorldChild {
    static void reflectRegister();
};
struct WorldOther : PBase {
    int32_t m_value = 2;
    static void reflectRegister();
};
// Registered only after the numbering: it has no slot of its own.
struct WorldLate : WorldChild {
    static void reflectRegister();
};

// The second template argument is the parent class. WorldRoot and WorldOther name none and sit
// directly under PBase, which is why SlotsFollowTheHierarchy expects depth 1 for both.
PLINTH_CLASS_DESCRIPTOR(g_rootClass, PCompiledClassDescriptor<WorldRoot>("WorldRoot"));
PLINTH_CLASS_DESCRIPTOR(g_childClass, PCompiledClassDescriptor<WorldChild, WorldRoot>("WorldChild"));
PCompiledClassDescriptor<WorldGrandChild, WorldChild> g_grandChildClass("WorldGrandChild");
PCompiledClassDescriptor<WorldOther> g_otherClass("WorldOther");
PCompiledClassDescriptor<WorldLate, WorldChild> g_lateClass("WorldLate");

// The bodies stay empty because the tests need only the classes' places in the hierarchy, not
// their members.
void WorldRoot::reflectRegister() {}
void WorldChild::reflectRegister() {}
void WorldGrandChild::reflectRegister() {}
void WorldOther::reflectRegister() {}
void WorldLate::reflectRegister() {}

class PWorldTest : public ReflectionTest {
protected:
    void SetUp() override
    {
        ReflectionTest::SetUp();
        // The descriptors are globals shared by all tests of the program, so the number is reset
        // to -1 here to start each test with WorldLate unnumbered.
        g_lateClass.setHierarchyIndex(-1);
        // g_lateClass is left out on purpose: computeHierarchyIndices below must not give it a
        // number.
        registerAndInitialise({&g_rootClass, &g_childClass, &g_grandChildClass, &g_otherClass,
                               &getClassDescriptorFor<PWorld>()});
        ASSERT_EQ(PNamespace::computeHierarchyIndices(), PE_OK);
        // As the engine's start does.
        PType::registerType(&getClassDescriptorFor<PBase>());
    }

    // Root 2, child 3, grandchild 1 and other 1 objects.
    static void fill(PCluster& cluster)
    {
        // Each create call makes one list, in this order. Tests rely on both the four lists and
        // their positions: index 1 is the WorldChild list.
        cluster.create(2, g_rootClass);
        cluster.create(3, g_childClass);
        cluster.create(1, g_grandChildClass);
        cluster.create(1, g_otherClass);
    }
    // The order of the names fixes the order of the expected vectors. After fill they read 6
    // (2+3+1), 4 (3+1), 1, 1 and 7 (all objects).
    static std::vector<uint32_t> counts(const PWorld& world)
    {
        std::vector<uint32_t> result;
        for (const char* name : {"WorldRoot", "WorldChild", "WorldGrandChild", "WorldOther", "PBase"})
            result.push_back(world.getInstanceCount(name));
        return result;
    }
};

TEST_F(PWorldTest, SlotsFollowTheHierarchy)
{
    PWorld world;
    // Before initialiseSlots even a numbered class has no slot.
    EXPECT_EQ(world.getInstanceListSlot(g_rootClass), nullptr);
    ASSERT_EQ(world.initialiseSlots(), PE_OK);

    struct Case {
        const PClassDescriptor* descriptor;
        int32_t depth;
    };
    // Depth counts the steps down from PBase, which itself has depth 0.
    const Case cases[] = {{baseClass(), 0}, {&g_rootClass, 1}, {&g_childClass, 2}, {&g_grandChildClass, 3}, {&g_otherClass, 1}};
    for (const Case& c : cases) {
        const PWorldSlot* slot = world.getInstanceListSlot(*c.descriptor);
        ASSERT_NE(slot, nullptr) << c.descriptor->getName();
        EXPECT_EQ(slot->m_depth, c.depth) << c.descriptor->getName();
        EXPECT_EQ(slot->m_totalCapacity, 0u);
    }
    // Subclasses take the numbers right after their class.
    EXPECT_EQ(g_childClass.getHierarchyIndex(), g_rootClass.getHierarchyIndex() + 1);
    // With root at n, child is n+1 and grandchild n+2, so a class and its numbered descendants
    // form one unbroken run.
    EXPECT_EQ(g_grandChildClass.getHierarchyIndex(), g_rootClass.getHierarchyIndex() + 2);
    EXPECT_EQ(world.getInstanceListSlot(g_lateClass), nullptr);
}

TEST_F(PWorldTest, CountsFollowListsAndClusters)
{
    PWorld world;
    ASSERT_EQ(world.initialiseSlots(), PE_OK);
    PCluster cluster;
    fill(cluster);
    world.addCluster(cluster);
    EXPECT_EQ(cluster.getWorld(), &world);
    EXPECT_EQ(counts(world), (std::vector<uint32_t>{6, 4, 1, 1, 7}));
    // This counts lists, not objects: the root, child and grandchild lists make 3, and the
    // WorldOther list makes 4 for PBase.
    EXPECT_EQ(world.getInstanceListCount(g_rootClass), 3u);
    EXPECT_EQ(world.getInstanceListCount(*baseClass()), 4u);

    // Names that name no class count nothing.
    PType::registerType(getTypeFor<int>());
    // PInt32 is registered by now but is a type without being a class, so it counts as 0, just
    // like an unknown or null name.
    EXPECT_EQ(world.getInstanceCount("PInt32"), 0u);
    EXPECT_EQ(world.getInstanceCount("WorldMissing"), 0u);
    EXPECT_EQ(world.getInstanceCount(nullptr), 0u);

    // A slot counts capacity: freed slots too.
    auto* children = static_cast<WorldChild*>(instanceLists(cluster).at(1)->m_firstObject);
    // Frees one of the three WorldChild objects. The count below stays at 3+1=4 because the list
    // keeps its capacity.
    ASSERT_EQ(cluster.deleteObjectFromInstanceList(children + 1), PE_OK);
    EXPECT_EQ(world.getInstanceCount("WorldChild"), 4u);

    // Lists made and removed while the cluster is in the world enter and leave the slots.
    cluster.create(2, g_otherClass);
    cluster.deleteInstancesOfType(g_grandChildClass);
    // Without the grandchild list, WorldChild falls to 3 and WorldRoot to 2+3=5. The second
    // WorldOther list raises that class to 1+2=3, and PBase to 5+3=8.
    EXPECT_EQ(counts(world), (std::vector<uint32_t>{5, 3, 0, 3, 8}));

    world.removeCluster(cluster);
    EXPECT_EQ(cluster.getWorld(), nullptr);
    EXPECT_EQ(counts(world), (std::vector<uint32_t>{0, 0, 0, 0, 0}));
    EXPECT_EQ(world.getInstanceListCount(g_rootClass), 0u);
}

// Unlike the counts by name, the iterator has to skip freed objects and empty lists, and carry on
// from one cluster's lists to another's.
TEST_F(PWorldTest, ObjectIteratorsWalkLiveObjectsOfAClassAndItsSubclassesAcrossLists)
{
    PWorld world;
    ASSERT_EQ(world.initialiseSlots(), PE_OK);
    PCluster first;
    PCluster second;
    world.addCluster(first);
    world.addCluster(second);
    auto* roots = static_cast<WorldRoot*>(first.create(4, g_rootClass));
    auto* children = static_cast<WorldChild*>(first.create(2, g_childClass));
    auto* grandChild = static_cast<WorldGrandChild*>(second.create(1, g_grandChildClass));
    auto* moreRoots = static_cast<WorldRoot*>(second.create(2, g_rootClass));
    second.create(1, g_otherClass);
    // The first two slots of a list free: the walk starts on the third.
    ASSERT_EQ(first.deleteObjectFromInstanceList(roots), PE_OK);
    // Only roots + 2 stays alive, so the walk must skip freed places both before and after a live
    // object.
    ASSERT_EQ(first.deleteObjectFromInstanceList(roots + 1), PE_OK);
    ASSERT_EQ(first.deleteObjectFromInstanceList(roots + 3), PE_OK);
    // A list with no objects at all must neither end the walk nor yield anything.
    second.create(0, g_childClass);

    // Collects objects until getObject returns null, which marks the end of the walk. A descriptor
    // with no live objects gives an empty vector.
    const auto walk = [&](const PClassDescriptor& descriptor) {
        std::vector<void*> objects;
        for (PWorld::ObjectIterator object(world, descriptor); object.getObject(); object.next())
            objects.push_back(object.getObject());
        return objects;
    };
    // Lists of the class's slot first (newest list first), then those of deeper slots.
    EXPECT_EQ(walk(g_rootClass), (std::vector<void*>{moreRoots, moreRoots + 1, roots + 2, children, children + 1,
                                                     grandChild}));
    EXPECT_EQ(walk(g_childClass), (std::vector<void*>{children, children + 1, grandChild}));
    EXPECT_EQ(walk(g_grandChildClass), (std::vector<void*>{grandChild}));
    EXPECT_EQ(walk(g_lateClass), std::vector<void*>{}) << "no slot: the child's lists, none of its kind";
    EXPECT_EQ(walk(g_otherClass).size(), 1u);
    world.removeCluster(second);
    world.removeCluster(first);
}

// WorldLate has no slot, so its objects have to be picked out of WorldChild's slot by their class.
// That gives live objects, where a class with a slot gives capacity.
TEST_F(PWorldTest, ClassesWithoutASlotCountLiveObjectsFromTheirAncestor)
{
    PWorld world;
    ASSERT_EQ(world.initialiseSlots(), PE_OK);
    PCluster cluster;
    world.addCluster(cluster);
    CapturingSink sink;
    auto* late = static_cast<WorldLate*>(cluster.create(3, g_lateClass));
    ASSERT_NE(late, nullptr);
    // Creating objects of the class must not number it, or the cases below would no longer cover a
    // class without a slot.
    ASSERT_EQ(g_lateClass.getHierarchyIndex(), -1);
    cluster.create(1, g_childClass);
    ASSERT_EQ(cluster.deleteObjectFromInstanceList(late), PE_OK);

    // Three were created and one deleted, which leaves 2 live. WorldChild below still counts the
    // full capacity, 3+1=4.
    EXPECT_EQ(world.getInstanceCount("WorldLate"), 2u);
    EXPECT_EQ(world.getInstanceListCount(g_lateClass), 1u);
    // Its lists sit in the slot of its nearest numbered ancestor.
    EXPECT_EQ(world.getInstanceCount("WorldChild"), 4u);
    EXPECT_EQ(world.getInstanceListCount(g_childClass), 2u);
}

TEST_F(PWorldTest, AClusterIsInOneWorldAtATime)
{
    PWorld first;
    PWorld second;
    ASSERT_EQ(first.initialiseSlots(), PE_OK);
    ASSERT_EQ(second.initialiseSlots(), PE_OK);
    PCluster cluster;
    fill(cluster);
    first.addCluster(cluster);
    // Adding the same cluster again must change nothing: the total stays 7 and does not become 14.
    first.addCluster(cluster);
    EXPECT_EQ(first.getInstanceCount("PBase"), 7u);
    // Joining another world takes the cluster out of the first, so its objects are never counted
    // in both.
    second.addCluster(cluster);
    EXPECT_EQ(first.getInstanceCount("PBase"), 0u);
    EXPECT_EQ(second.getInstanceCount("PBase"), 7u);
    EXPECT_EQ(cluster.getWorld(), &second);
}

// A cluster may be added before the slots exist. It counts as nothing until initialiseSlots enters
// its lists, and a second call must not enter them twice.
TEST_F(PWorldTest, SlotsMadeLaterTakeTheClustersAlreadyIn)
{
    PWorld world;
    PCluster cluster;
    fill(cluster);
    world.addCluster(cluster);
    EXPECT_EQ(world.getInstanceCount("WorldRoot"), 0u);
    ASSERT_EQ(world.initialiseSlots(), PE_OK);
    EXPECT_EQ(counts(world), (std::vector<uint32_t>{6, 4, 1, 1, 7}));
    ASSERT_EQ(world.initialiseSlots(), PE_OK);
    EXPECT_EQ(counts(world), (std::vector<uint32_t>{6, 4, 1, 1, 7}));
}

TEST_F(PWorldTest, AbsorbMovesListsBetweenWorlds)
{
    PWorld first;
    PWorld second;
    ASSERT_EQ(first.initialiseSlots(), PE_OK);
    ASSERT_EQ(second.initialiseSlots(), PE_OK);
    PCluster cluster;
    PCluster other;
    cluster.create(1, g_rootClass);
    fill(other);
    first.addCluster(cluster);
    second.addCluster(other);
    // The 7 objects of other join the 1 of cluster, so the first world goes to 8 and the second to
    // 0. The emptied cluster itself still belongs to the second world.
    cluster.absorb(other);
    EXPECT_EQ(first.getInstanceCount("PBase"), 8u);
    EXPECT_EQ(second.getInstanceCount("PBase"), 0u);
    EXPECT_EQ(other.getWorld(), &second);
}

// Covers both orders of destruction. Each side has to detach itself from the other, or the
// survivor would keep a pointer to a dead object.
TEST_F(PWorldTest, WorldsAndClustersOutliveEachOther)
{
    auto* cluster = new PCluster;
    fill(*cluster);
    {
        PWorld world;
        ASSERT_EQ(world.initialiseSlots(), PE_OK);
        world.addCluster(*cluster);
    }
    EXPECT_EQ(cluster->getWorld(), nullptr);
    // Making a list after the world is gone must not reach for the world's slots.
    cluster->create(1, g_rootClass);
    delete cluster;

    PWorld world;
    ASSERT_EQ(world.initialiseSlots(), PE_OK);
    cluster = new PCluster;
    fill(*cluster);
    world.addCluster(*cluster);
    delete cluster;
    EXPECT_TRUE(world.getClusters().isEmpty());
    EXPECT_EQ(world.getInstanceCount("PBase"), 0u);
}

TEST_F(PWorldTest, ReflectionMakesAnEmptyWorld)
{
    const PClassDescriptor& descriptor = getClassDescriptorFor<PWorld>();
    EXPECT_TRUE(descriptor.hasFlags(PClassDescriptor::NoDefaultConstructor));
    // constructInstance builds the object in memory the caller provides, so the buffer needs
    // PWorld's size and alignment, and the destructor is called by hand at the end.
    alignas(PWorld) unsigned char place[sizeof(PWorld)];
    ASSERT_TRUE(descriptor.constructInstance(place));
    auto* world = reinterpret_cast<PWorld*>(place);
    EXPECT_TRUE(world->getClusters().isEmpty());
    // initialiseSlots has not run on this world, so the count is 0 although the class is
    // registered.
    EXPECT_EQ(world->getInstanceCount("WorldRoot"), 0u);
    world->~PWorld();
}

// Adds a Lua state and a world with two clusters. The clusters are declared after the world and so
// are destroyed before it, and the Lua state is closed earlier still, in TearDown.
class PWorldScriptTest : public PWorldTest {
protected:
    void SetUp() override
    {
        PWorldTest::SetUp();
        m_state = luaL_newstate();
        ASSERT_EQ(m_world.initialiseSlots(), PE_OK);
        m_world.addCluster(m_first);
        m_world.addCluster(m_second);
    }
    void TearDown() override
    {
        lua_close(m_state);
        PWorldTest::TearDown();
    }
    // Looks up a name on the world as a script would. The result is the number of values pushed on
    // the Lua stack, or -1 if the name was not handled.
    int32_t scriptIndex(const char* name)
    {
        return getClassDescriptorFor<PWorld>().scriptIndex(static_cast<PBase*>(&m_world), m_state, name);
    }

    lua_State* m_state = nullptr;
    PWorld m_world;
    PCluster m_first;
    PCluster m_second;
};

TEST_F(PWorldScriptTest, TheScriptIndexHandsOutEveryObjectOfAClass)
{
    auto* firstChildren = static_cast<WorldChild*>(m_first.create(2, g_childClass));
    auto* firstRoot = static_cast<WorldRoot*>(m_first.create(1, g_rootClass));
    auto* secondGrandChild = static_cast<WorldGrandChild*>(m_second.create(1, g_grandChildClass));
    m_second.create(1, g_otherClass);
    // The freed child must not reach the script, which leaves one object each of child, root and
    // grandchild.
    ASSERT_EQ(m_first.deleteObjectFromInstanceList(firstChildren), PE_OK);

    ASSERT_EQ(scriptIndex("WorldRoot"), 3);
    // The newest cluster of the world comes first.
    const std::vector<std::pair<void*, const PClassDescriptor*>> expected = {
        {secondGrandChild, &g_grandChildClass}, {firstChildren + 1, &g_childClass}, {firstRoot, &g_rootClass}};
    // The order goes cluster by cluster, unlike ObjectIterator, which would give firstRoot first.
    // Each object carries the descriptor of its own class, not that of the class asked for. Lua
    // stack positions start at 1, hence i + 1.
    for (int i = 0; i < 3; ++i) {
        const PScripting::PPlinthObjectUserData* object = PScripting::getPlinthObjectUserData(m_state, i + 1);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->m_object, expected[i].first) << i;
        EXPECT_EQ(object->m_classDescriptor, expected[i].second) << i;
    }
}

TEST_F(PWorldScriptTest, NamesWithoutObjectsAreNotHandled)
{
    m_first.create(1, g_otherClass);
    for (const char* name : {"WorldRoot", "WorldMissing", "PInt32"})
        EXPECT_EQ(scriptIndex(name), -1) << name;
    // An unhandled name must leave nothing behind on the stack.
    EXPECT_EQ(lua_gettop(m_state), 0);
}

TEST_F(PWorldScriptTest, ScriptsCountInstancesByName)
{
    m_first.create(2, g_childClass);
    PScripting::pushPlinthObject(m_state, static_cast<PBase*>(&m_world), &getClassDescriptorFor<PWorld>());
    lua_setglobal(m_state, "world");
    // luaL_dostring leaves both results on the stack, the first at -2 and the second at -1. On
    // failure the top holds the error message instead.
    ASSERT_EQ(luaL_dostring(m_state, "return world:getInstanceCount('WorldRoot'), world:getInstanceCount('None')"), 0)
        << lua_tostring(m_state, -1);
    EXPECT_EQ(lua_tointeger(m_state, -2), 2);
    EXPECT_EQ(lua_tointeger(m_state, -1), 0);
}

} // namespace
