/*
 * Checks the gameplay and hierarchy modules: the classes they register, the state of objects built
 * through descriptors, a save and load of gameplay objects, and what is left when a module stops.
 * A large table pins down each class's parent, flags, members and methods, in registration order.
 * Both modules work on state shared by the whole program, namely the registries, the trigger types
 * and the octree pool. For that reason the fixture stops the gameplay module after each test,
 * while the hierarchy module is left running even by the test that stops it on the way.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/reflection/PClassDataMemberArray.h"
#include "engine/core/reflection/PEngineClassVocabulary.h"
#include "engine/core/vocabulary/PLocatorShapeType.h"
#include "engine/core/vocabulary/PTriggerType.h"
#include "engine/scene/gameplay/PAttachableComponent.h"
#include "engine/scene/gameplay/PLocator.h"
#include "engine/scene/gameplay/PQuarryComponent.h"
#include "engine/scene/gameplay/PSpline.h"
#include "engine/scene/gameplay/PSplineFollowerComponent.h"
#include "engine/scene/gameplay/PTrigger.h"
#include "engine/scene/gameplay/PUtilityGameplay.h"
#include "engine/scene/hierarchy/POctree.h"
#include "engine/scene/hierarchy/POctreeData.h"
#include "engine/scene/hierarchy/POctreeWorld.h"
#include "engine/scene/hierarchy/PUtilityHierarchy.h"
#include "engine/testsupport/ClusterBytes.h"
#include "engine/testsupport/SceneTestSupport.h"

using namespace Plinth;
using namespace Plinth::PGameplay;
using namespace Plinth::Testing;

using Vectormath::Scalar::Aos::Matrix4;
using Vectormath::Scalar::Aos::Vector3;
using Vectormath::Scalar::Aos::Vector4;

namespace {

PUtility& module(const char* name) { return *PUtility::find(name); }

// Looks in the global namespace only and gives null for an unknown name, which the tests use to
// show that a class is absent.
const PClassDescriptor* registered(const char* name) { return PNamespace::GetGlobalNamespace().getClassDescriptor(name); }

// Name and script-visible flags (pointer, hidden, read-only) of each member, in registration order.
std::vector<std::pair<std::string, uint32_t>> membersOf(const PClassDescriptor& descriptor)
{
    // Masks out the other flags, so the table below states just these three and does not depend on
    // the rest.
    constexpr uint32_t kShownFlags =
        PClassDataMember::IsPointer | PClassDataMember::HiddenFromScripts | PClassDataMember::ReadOnlyForScripts;
    std::vector<std::pair<std::string, uint32_t>> members;
    for (const PClassMember* member : PSimpleDoubleListRange<PClassMember>(descriptor.getDataMembers()))
        members.emplace_back(member->m_name, member->m_flags & kShownFlags);
    return members;
}

// Lists the names in registration order, so a comparison also fails when methods are merely
// registered in another order.
std::vector<std::string> methodsOf(const PClassDescriptor& descriptor)
{
    std::vector<std::string> names;
    for (const PClassMember* method : PSimpleDoubleListRange<PClassMember>(descriptor.getMethods()))
        names.emplace_back(method->m_name);
    return names;
}

class PGameplayModuleTest : public SceneTest {
protected:
    void registerModuleClasses() override
    {
        // Gameplay classes such as PSpline have members built on Vector3, so it is registered
        // before their module starts. The type registry and the namespace are separate, hence the
        // two calls.
        PClassDescriptor& vector = getClassDescriptorFor<Vector3>();
        vector.registerClass();
        vector.addToNamespace();
        ASSERT_EQ(module("Gameplay").initialize(), PE_OK);
        // Called for each test although the module is still running from the one before, so
        // initialising it again must also return PE_OK.
        ASSERT_EQ(module("Hierarchy").initialize(), PE_OK);
    }
    // The hierarchy module keeps running: the octree tests rely on its pool for the whole program.
    void TearDown() override
    {
        // Comes before the base class's teardown. One test has already stopped the module by
        // itself, so a second stop must succeed too.
        EXPECT_EQ(module("Gameplay").terminate(), PE_OK);
        SceneTest::TearDown();
    }
};

// Short forms for the flag columns of the table below; they must be among the flags that membersOf
// lets through.
constexpr uint32_t P = PClassDataMember::IsPointer;
constexpr uint32_t H = PClassDataMember::HiddenFromScripts;
constexpr uint32_t R = PClassDataMember::ReadOnlyForScripts;

TEST_F(PGameplayModuleTest, TheModulesRegisterTheirClassesFromTheirCodeWithTheirMembersAndMethods)
{
    using Members = std::vector<std::pair<std::string, uint32_t>>;
    // Each row states what the descriptor must say: name, descriptor object, parent, construction
    // flags, members with their flags, and methods. Adding, removing or reordering a member of one
    // of these classes means changing its row. A kind of 0 is a class that is not abstract and has
    // a default constructor.
    const struct {
        const char* name;
        const PClassDescriptor* code;
        const char* parent;
        uint32_t kind;
        Members members;
        std::vector<std::string> methods;
    } classes[] = {
        {"PLocator", &getClassDescriptorFor<PLocator>(), "PBase", 0,
         {{"m_localToWorldMatrix", P}, {"m_name", 0}, {"m_shapeType", P}},
         {"getLocalToWorldMatrix", "setLocalToWorldMatrix", "getName", "setName"}},
        {"PSpline", &getClassDescriptorFor<PSpline>(), "PBase", 0,
         {{"m_controlPoints", R}, {"m_eulers", R}, {"m_localToWorldMatrix", P | R}, {"m_isLoop", R}, {"m_tension", R}},
         {"approxLength", "getLength", "lengthOfSegment", "getIsLooped", "getControlPointCount", "getSegmentCount",
          "getSplinePointAndRotation", "getSplinePoint", "getLocalToWorldMatrix"}},
        {"PSplineFollowerComponent", &getClassDescriptorFor<PSplineFollowerComponent>(), "PComponent", 0,
         {{"m_spline", P}, {"m_speed", 0}, {"m_distanceTravelled", 0}, {"m_autoUpdate", 0}},
         {}},
        {"PTrigger", &getClassDescriptorFor<PTrigger>(), "PBase", 0,
         {{"m_type", P}, {"m_localToWorldMatrix", P}, {"m_previousLocalToWorldMatrix", 0}, {"m_triggerReceivers", 0},
          {"m_enabled", 0}},
         {"isTriggerType", "getEnabled", "setEnabled", "getLocalToWorldMatrix"}},
        {"PQuarryComponent", &getClassDescriptorFor<PQuarryComponent>(), "PComponent", 0,
         {{"m_previousLocalToWorldMatrix", 0}, {"m_min", 0}, {"m_size", 0}},
         {}},
        {"PAttachableComponent", &getClassDescriptorFor<PAttachableComponent>(), "PComponent", 0,
         {{"m_offsetMatrix", 0}, {"m_targetObject", 0}, {"m_targetName", 0}, {"m_nodeToUpdate", P},
          {"m_boneIndex", 0}, {"m_attachedObject", 0}, {"m_isEnabled", 0}},
         {"setIsEnabled", "getIsEnabled", "setOffsetMatrix", "getOffsetMatrix", "detach", "update", "getTargetName",
          "getTargetObject", "attachToBoneInMeshInstance", "attachToNode"}},
        {"POctree", &getClassDescriptorFor<PHierarchy::POctree>(), "PBase", PClassDescriptor::NoDefaultConstructor,
         {{"m_center", H}, {"m_halfSize", H}, {"m_maxRadius", H}, {"m_level", H}, {"m_maxLevel", H},
          {"m_objectsPerLevel", H}, {"m_currentObjectCount", H}, {"m_totalObjectCount", H},
          {"m_octreeChildren", P | H}, {"m_octreeData", P | H}, {"m_parent", P | H}},
         {}},
        {"POctreeChildren", &getClassDescriptorFor<PHierarchy::POctreeChildren>(), "PBase",
         PClassDescriptor::NoDefaultConstructor, {{"m_children", H}}, {}},
        {"POctreeData", &getClassDescriptorFor<PHierarchy::POctreeData>(), "PBase",
         PClassDescriptor::NoDefaultConstructor,
         {{"m_octree", P | H}, {"m_cachedPosition", H}, {"m_bounds", P | H}, {"m_prev", P | H}, {"m_next", P | H}},
         {}},
        {"POctreeWorld", &getClassDescriptorFor<PHierarchy::POctreeWorld>(), "PBase",
         PClassDescriptor::NoDefaultConstructor,
         {{"m_center", 0}, {"m_halfSize", 0}, {"m_objectsPerLevel", 0}, {"m_maxLevel", 0}, {"m_octree", H},
          {"m_dynamicOctree", H}},
         {}},
    };
    // Limits the comparison to the two flags that say whether an object can be made by default;
    // other descriptor flags are ignored.
    constexpr uint32_t KindBits = PClassDescriptor::Abstract | PClassDescriptor::NoDefaultConstructor;
    for (const auto& c : classes) {
        SCOPED_TRACE(c.name);
        // One descriptor per class: the vocabulary builds none for a class with code.
        EXPECT_EQ(PEngineClassVocabulary::findTableDescriptor(c.name), nullptr);
        EXPECT_EQ(PType::findType(c.name), c.code);
        // An ASSERT, unlike its neighbours: the checks after it follow the descriptor's parent and
        // lists, which makes little sense if the wrong descriptor is registered.
        ASSERT_EQ(registered(c.name), c.code);
        EXPECT_STREQ(c.code->getParent()->getName(), c.parent);
        EXPECT_EQ(c.code->getFlags() & KindBits, c.kind);
        // Compares whole vectors, so order, names, flags and count must all agree. A failure
        // prints both lists.
        EXPECT_EQ(membersOf(*c.code), c.members);
        EXPECT_EQ(methodsOf(*c.code), c.methods);
    }

    // The gameplay classes whose code lives in the scripting, physics and spawner libraries are
    // theirs to register.
    for (const char* name : {"PSpawner", "PTriggerReceiverComponent", "PTimerComponent", "PScriptableComponent",
                             "PScriptedComponent", "PCameraControllerComponent"})
        EXPECT_EQ(registered(name), nullptr) << name;
    // Named semantics enter the type registry only.
    EXPECT_EQ(PType::findType("PTriggerType"), &getNamedSemanticDescriptorFor<PTriggerType>());
    // Unlike the classes above, these are found through PType but not through the namespace, as
    // the last check shows for PTriggerType.
    EXPECT_EQ(PType::findType("PLocatorShapeType"), &getNamedSemanticDescriptorFor<PLocatorShapeType>());
    EXPECT_EQ(registered("PTriggerType"), nullptr);

    // The receivers are held through a shared array of pointers; without the module that defines
    // the receiver components, its elements are plain components.
    const PClassDataMember* receivers = getClassDescriptorFor<PTrigger>().findDataMember("m_triggerReceivers");
    ASSERT_NE(receivers, nullptr);
    EXPECT_STREQ(receivers->m_type->getName(), "PSharray<PTriggerReceiverComponent *>");
    const PClassDataMember* slots = static_cast<const PClassDescriptor*>(receivers->m_type)->findDataMember("m_u");
    ASSERT_NE(slots, nullptr);
    ASSERT_NE(slots->asArray(), nullptr);
    // The element type is the registered PComponent, although the array's name still speaks of the
    // receiver class. The same answer is expected by way of the array's class and by way of the
    // member itself.
    EXPECT_EQ(slots->asArray()->getElementType(), registered("PComponent"));
    EXPECT_EQ(receivers->asArray()->getElementType(), registered("PComponent"));
    EXPECT_TRUE(slots->m_flags & P);
    const PClassDataMember* children = getClassDescriptorFor<PHierarchy::POctreeChildren>().findDataMember("m_children");
    // A fixed array with one child for each octant: two halves along each of three axes make 2 * 2
    // * 2 = 8.
    EXPECT_EQ(children->getFixedCount(), 8u);
}

TEST_F(PGameplayModuleTest, ObjectsBuiltByTheirDescriptorsHaveTheirDefaultState)
{
    PCluster cluster;
    // The cluster creates the object from its descriptor and returns it without its type, so the
    // cast must name the class that was asked for.
    auto* trigger = static_cast<PTrigger*>(cluster.create(getClassDescriptorFor<PTrigger>()).m_object);
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->isTriggerType("UnsetTrigger"));
    EXPECT_TRUE(trigger->getEnabled());
    auto* quarry = static_cast<PQuarryComponent*>(cluster.create(getClassDescriptorFor<PQuarryComponent>()).m_object);
    ASSERT_NE(quarry, nullptr);
    // The component must carry its own class and not that of its base, although nothing but the
    // descriptor was used to build it.
    EXPECT_EQ(quarry->m_componentType, &getClassDescriptorFor<PQuarryComponent>());
    auto* follower = static_cast<PSplineFollowerComponent*>(
        cluster.create(getClassDescriptorFor<PSplineFollowerComponent>()).m_object);
    ASSERT_NE(follower, nullptr);
    EXPECT_EQ(follower->m_componentType, &getClassDescriptorFor<PSplineFollowerComponent>());
    EXPECT_EQ(follower->m_speed, 1.0f);
    // The octree's classes have no default constructor for clusters to call; their descriptors
    // still build them in place, as a load does.
    alignas(16) unsigned char place[sizeof(PHierarchy::POctreeWorld)];
    const PClassDescriptor& worldClass = getClassDescriptorFor<PHierarchy::POctreeWorld>();
    // The object is built in a local buffer, aligned to 16 bytes and sized for POctreeWorld.
    // Whoever provides the memory must also end the object's life, so each constructInstance is
    // paired with a destructInstance before the buffer is used again.
    ASSERT_TRUE(worldClass.constructInstance(place));
    auto* world = reinterpret_cast<PHierarchy::POctreeWorld*>(place);
    // The defaults are at most 10 levels and one object per level; the second number is read from
    // the static octree inside the world, which shows that the inner object was constructed as
    // well.
    EXPECT_EQ(world->m_maxLevel, 10u);
    EXPECT_EQ(world->getStaticOctree().getObjectsPerLevel(), 1u);
    EXPECT_TRUE(worldClass.destructInstance(place));
    const PClassDescriptor& recordClass = getClassDescriptorFor<PHierarchy::POctreeData>();
    // Reuses the buffer of the world destroyed above, so POctreeData must be no larger than
    // POctreeWorld.
    ASSERT_TRUE(recordClass.constructInstance(place));
    auto* record = reinterpret_cast<PHierarchy::POctreeData*>(place);
    // A record has bounds from the start. It belongs to no list yet, so nothing follows it.
    EXPECT_NE(record->getBounds(), nullptr);
    EXPECT_EQ(record->getNext(record), nullptr);
    EXPECT_TRUE(recordClass.destructInstance(place));
    alignas(16) unsigned char block[sizeof(PHierarchy::POctreeChildren)];
    const PClassDescriptor& childrenClass = getClassDescriptorFor<PHierarchy::POctreeChildren>();
    ASSERT_TRUE(childrenClass.constructInstance(block));
    // Built in the caller's memory, so it must not report that it came from the pool.
    EXPECT_FALSE(reinterpret_cast<PHierarchy::POctreeChildren*>(block)->isFromPool());
    EXPECT_TRUE(childrenClass.destructInstance(block));
}

TEST_F(PGameplayModuleTest, GameplayObjectsSurviveASaveAndALoad)
{
    std::string bytes;
    {
        // Destroyed at the end of this block, so the checks after the load cannot be met by the
        // original objects.
        PCluster saved;
        auto* matrix = static_cast<PWorldMatrix*>(saved.create(1, getClassDescriptorFor<PWorldMatrix>()));
        Matrix4 placement;
        *matrix = PWorldMatrix(makeTranslationMatrix4(placement, Vector3(1, 2, 3)));
        auto* locator = static_cast<PLocator*>(saved.create(1, getClassDescriptorFor<PLocator>()));
        // The trigger below is given this same matrix. After the load both must again point to one
        // object and not to two copies.
        locator->m_localToWorldMatrix = matrix;
        ASSERT_EQ(locator->setName("home plate"), PE_OK);
        locator->m_shapeType = PLocatorShapeType::findByName("Cube");
        auto* spline = static_cast<PSpline*>(saved.create(1, getClassDescriptorFor<PSpline>()));
        ASSERT_EQ(spline->m_controlPoints.resize(3), PE_OK);
        ASSERT_EQ(spline->m_eulers.resize(3), PE_OK);
        // Gives the points (0, 0, 0), (1, 0, 1) and (2, 0, 4), so the last point's z of 4 is
        // checked after the load. The spline's values are written straight to its fields, and its
        // length table is not built.
        for (uint32_t i = 0; i < 3; ++i)
            spline->m_controlPoints[i] = Vector3(float(i), 0, float(i * i));
        spline->m_eulers[1] = Vector3(0, 90, 0);
        spline->m_isLoop = true;
        spline->m_tension = 0.25f;
        auto* trigger = static_cast<PTrigger*>(saved.create(1, getClassDescriptorFor<PTrigger>()));
        // The shape type above is looked up among the known ones, while this trigger type is made
        // here at run time. It has to be saved in a way that leads back to the type of that name.
        trigger->m_type = PTriggerType::findOrCreateByName("Dugout");
        trigger->m_localToWorldMatrix = matrix;
        trigger->m_enabled = false;
        auto* follower = static_cast<PSplineFollowerComponent*>(
            saved.create(1, getClassDescriptorFor<PSplineFollowerComponent>()));
        follower->m_spline = spline;
        // Negative, and so different from the default of 1, as are the disabled trigger and the
        // looped spline: a value that was not loaded would show.
        follower->m_speed = -2.0f;
        auto* quarry = static_cast<PQuarryComponent*>(saved.create(1, getClassDescriptorFor<PQuarryComponent>()));
        quarry->m_size = Vector3(1, 2, 3);
        bytes = saveToBytes(saved);
    }
    PCluster loaded;
    ASSERT_EQ(loadFromBytes(bytes, loaded), PE_OK);
    ASSERT_EQ(PCluster::finishAssetReferences(loaded), PE_OK);
    // Returns the first object of a class in the loaded cluster. The argument is an empty tag that
    // carries only the type, since a template argument cannot be written directly in an ordinary
    // call of a lambda. With no such object the iterator gives null, and the casts keep it null.
    auto first = [&]<class T>(std::type_identity<T>) {
        PCluster::ObjectIteratorBase it(loaded, getClassDescriptorFor<T>());
        return static_cast<T*>(static_cast<PBase*>(it.getObject()));
    };
    PLocator* locator = first(std::type_identity<PLocator>{});
    PSpline* spline = first(std::type_identity<PSpline>{});
    PTrigger* trigger = first(std::type_identity<PTrigger>{});
    PSplineFollowerComponent* follower = first(std::type_identity<PSplineFollowerComponent>{});
    PQuarryComponent* quarry = first(std::type_identity<PQuarryComponent>{});
    // Stops here if a class is missing from the loaded cluster, because the checks below
    // dereference all five pointers.
    ASSERT_TRUE(locator && spline && trigger && follower && quarry);

    ASSERT_NE(locator->getLocalToWorldMatrix(), nullptr);
    // The stored matrix is expanded to a full 4x4 one before its translation is read; z must be
    // the 3 from (1, 2, 3).
    EXPECT_EQ(PWorldMatrix::expand(locator->getLocalToWorldMatrix()).getTranslation().getZ(), 3.0f);
    EXPECT_STREQ(locator->getName(), "home plate");
    EXPECT_STREQ(locator->getShapeType()->getName(), "Cube");
    ASSERT_EQ(spline->getControlPointCount(), 3u);
    EXPECT_EQ(spline->m_controlPoints[2].getZ(), 4.0f);
    EXPECT_EQ(spline->m_eulers[1].getY(), 90.0f);
    EXPECT_TRUE(spline->getIsLooped());
    EXPECT_EQ(spline->m_tension, 0.25f);
    EXPECT_EQ(spline->getLength(), 0.0f); // the table is built on request
    EXPECT_TRUE(trigger->isTriggerType("Dugout"));
    EXPECT_FALSE(trigger->getEnabled());
    EXPECT_EQ(trigger->getLocalToWorldMatrix(), locator->getLocalToWorldMatrix());
    EXPECT_EQ(follower->m_spline, spline);
    EXPECT_EQ(follower->m_speed, -2.0f);
    // The loaded components must know their own classes, just like the ones built directly by a
    // cluster.
    EXPECT_EQ(follower->m_componentType, &getClassDescriptorFor<PSplineFollowerComponent>());
    EXPECT_EQ(quarry->getSize().getY(), 2.0f);
    EXPECT_EQ(quarry->m_componentType, &getClassDescriptorFor<PQuarryComponent>());
}

TEST_F(PGameplayModuleTest, StoppingTheGameplayModuleForgetsTheTriggerTypesMadeAtRunTime)
{
    PTriggerType* made = PTriggerType::findOrCreateByName("Bullpen");
    ASSERT_NE(made, nullptr);
    // The search ignores case: the type was made as Bullpen and is found as bullpen.
    EXPECT_EQ(PTriggerType::find("bullpen"), made);
    ASSERT_EQ(module("Gameplay").terminate(), PE_OK);
    EXPECT_EQ(PTriggerType::find("Bullpen"), nullptr);
    // Stopping the module drops the types added at run time only; the built-in default type must
    // still be there. From here on the pointer obtained above is not used again.
    EXPECT_NE(PTriggerType::findByName("UnsetTrigger"), nullptr);
}

TEST(PUtilityHierarchy, TheDebugSphereIsTheTwiceRefinedOctahedronOnTheUnitSphere)
{
    // This test does not use the fixture, so it starts the module itself. That must work whether
    // or not earlier tests have left it running.
    PUtility& hierarchy = module("Hierarchy");
    ASSERT_EQ(hierarchy.initialize(), PE_OK);
    const PHierarchy::PDebugSphereMesh& sphere = PHierarchy::PUtilityHierarchy::getDebugSphere();
    // Each pass turns a triangle into four and adds three midpoints for it, without sharing them
    // between neighbours. Vertices go from 6 to 6 + 8 * 3 = 30 and then to 30 + 32 * 3 = 126.
    // Indices go from 24 to 96 and then to 384.
    ASSERT_EQ(sphere.m_vertices.getCount(), 126u);
    ASSERT_EQ(sphere.m_indices.getCount(), 384u);
    EXPECT_EQ(sphere.m_colours.getCount(), 0u);
    const float s = 0.70710677f;
    // Refinement appends its midpoints, so the octahedron's corners stay at the front, in this
    // order and with exactly these values. The constant is the square root of one half, which puts
    // the four corners around the middle at distance 1.
    const Vector4 octahedron[] = {{0, 0, 1, 1}, {0, 0, -1, 1}, {-s, -s, 0, 1}, {s, -s, 0, 1}, {s, s, 0, 1}, {-s, s, 0, 1}};
    for (uint32_t i = 0; i < 6; ++i) {
        for (int axis = 0; axis < 4; ++axis)
            EXPECT_EQ(sphere.m_vertices[i][axis], octahedron[i][axis]) << i << " " << axis;
    }
    for (uint32_t i = 0; i < sphere.m_vertices.getCount(); ++i) {
        const Vector4& v = sphere.m_vertices[i];
        // The midpoint of an edge lies inside the sphere, so it has to be pushed out to length 1.
        // The tolerance allows for the rounding in that step.
        EXPECT_NEAR(std::sqrt(v.getX() * v.getX() + v.getY() * v.getY() + v.getZ() * v.getZ()), 1.0f, 1e-6f) << i;
        EXPECT_EQ(v.getW(), 1.0f);
    }
    for (uint32_t i = 0; i < sphere.m_indices.getCount(); ++i)
        EXPECT_LT(sphere.m_indices[i], 126u);
    // One pass replaces triangle (0, 3, 4) by its midpoints 6, 8, 7 and appends its corners'
    // triangles behind the eight of the octahedron.
    PHierarchy::PDebugSphereMesh once;
    // One pass is examined by itself, since a second would replace these triangles again.
    ASSERT_EQ(PHierarchy::PUtilityHierarchy::buildSphere(once, 1), PE_OK);
    EXPECT_EQ(once.m_vertices.getCount(), 30u);
    ASSERT_EQ(once.m_indices.getCount(), 96u);
    // The midpoints are 6 between corners 0 and 3, 7 between 0 and 4, and 8 between 3 and 4. The
    // middle triangle takes the old one's place at index 0, and the three corner triangles start
    // at 8 * 3 = 24 and fill nine indices.
    const uint32_t* indices = once.m_indices.getElements();
    EXPECT_EQ(std::vector<uint32_t>(indices, indices + 3), (std::vector<uint32_t>{6, 8, 7}));
    EXPECT_EQ(std::vector<uint32_t>(indices + 24, indices + 33), (std::vector<uint32_t>{0, 6, 7, 6, 3, 8, 7, 8, 4}));

    const PFreelist* pool = PHierarchy::PUtilityHierarchy::getOctreeChildrenPool();
    ASSERT_NE(pool, nullptr);
    EXPECT_STREQ(pool->getName(), "POctreeChildren");
    EXPECT_EQ(pool->getElementsPerBlock(), 10);
    // The pool's elements must have exactly the size of a POctreeChildren.
    EXPECT_EQ(pool->getElementSize(), sizeof(PHierarchy::POctreeChildren));

    // Stopping the module removes the pool, so the pointer taken above must not be used after this
    // line. The reference to the sphere stays usable, but its arrays are now empty.
    ASSERT_EQ(hierarchy.terminate(), PE_OK);
    EXPECT_EQ(PHierarchy::PUtilityHierarchy::getOctreeChildrenPool(), nullptr);
    EXPECT_EQ(sphere.m_vertices.getCount(), 0u);
    EXPECT_EQ(sphere.m_indices.getCount(), 0u);
    // The octree tests keep the module running for the whole program.
    ASSERT_EQ(hierarchy.initialize(), PE_OK);
}

} // namespace
