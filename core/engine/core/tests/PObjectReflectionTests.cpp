/*
 * Checks how the engine's object classes behave through reflection and Lua: PString's tagged text
 * pointer, PTypedObject, components linked to entities, and clusters used from scripts. The
 * fixture registers the classes involved on top of the script test setup, and each test then works
 * through descriptors, data members or script chunks instead of calling the classes directly.
 * Wheel and Nameplate are small sample classes that give scripts and clusters something to create,
 * assign and delete. Links between entities and components are made by hand, so these tests also
 * pin down the list layout that detaching relies on.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/containers/PString.h"
#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PClassDataMemberArray.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PClassMethod.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/reflection/PTypeDefault.h"
#include "engine/core/reflection/PTypedObject.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PComponent.h"
#include "engine/core/world/PEntity.h"
#include "engine/testsupport/ClusterTestSupport.h"
#include "engine/testsupport/ScriptTestSupport.h"

using namespace Plinth;
using namespace Plinth::Testing;

namespace {

struct Nameplate : PBase {
    PString m_name;
    static void reflectRegister();
};

struct Wheel : PComponent {
    Wheel();
    float m_radius = 0.5f;
    static void reflectRegister();
};

PCompiledClassDescriptor<Nameplate> g_nameplateClass("Nameplate");
PCompiledClassDescriptor<Wheel, PComponent> g_wheelClass("Wheel");

// Records the component's real class in the base part. getComponentType and the script bindings
// read it to treat a PComponent pointer as a Wheel.
Wheel::Wheel() { initialiseBase(g_wheelClass); }

void Nameplate::reflectRegister()
{
    bindMember<"m_name", &Nameplate::m_name>(g_nameplateClass);
}

void Wheel::reflectRegister()
{
    bindMember<"m_radius", &Wheel::m_radius>(g_wheelClass);
}

class PObjectReflectionTest : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        // The tests find these classes by name and scripts use their members, so they have to be
        // registered before any test body runs.
        registerAndInitialise({&getClassDescriptorFor<PClassDescriptor>(), &getClassDescriptorFor<PEntity>(),
                               &getClassDescriptorFor<PComponent>(), &getClassDescriptorFor<PString>(),
                               &getClassDescriptorFor<PTypedObject>(), &getClassDescriptorFor<PCluster>(),
                               &g_nameplateClass, &g_wheelClass});
    }

    // Gives the reflected view of PString's text pointer. It dereferences the lookup without a
    // check, so it may be called only after SetUp has registered PString.
    static const PClassDataMemberArray& buffer()
    {
        return *getClassDescriptorFor<PString>().findDataMember("m_buffer")->asArray();
    }
    // Even-aligned text that no allocator owns: freeing it would fail.
    static char* borrowedText()
    {
        // One static buffer is shared by all calls and rewritten on each of them. The alignment
        // keeps the address even, which PString needs because it uses the lowest bit as a mark.
        alignas(8) static char text[8];
        strcpy(text, "wheel");
        return text;
    }
};

TEST_F(PObjectReflectionTest, DescriptorsHaveTheirKindsMembersAndMethods)
{
    struct Member {
        const char* owner;
        const char* name;
        const char* type;
        uint32_t flags;
    };
    const Member members[] = {
        {"PString", "m_buffer", "PChar", 0x10},
        {"PTypedObject", "m_object", "PBase", 0x12},
        {"PTypedObject", "m_classDescriptor", "PClassDescriptor", 0x12},
        {"PComponent", "m_entity", "PEntity", 0x12},
        {"PComponent", "m_next", "PComponent", 0x12},
        {"PComponent", "m_componentType", "PClassDescriptor", 0x12},
    };
    // Collects the members of all three classes in list order. Comparing the whole list later also
    // catches extra members and a changed order, which looking up single names would miss.
    std::vector<std::string> listed;
    for (const char* owner : {"PString", "PTypedObject", "PComponent"}) {
        const PClassDescriptor* descriptor = globalNamespace()->getClassDescriptor(owner);
        ASSERT_NE(descriptor, nullptr) << owner;
        EXPECT_EQ(descriptor->getParent(), baseClass());
        for (const PClassDataMember* member :
             PSimpleDoubleListRange<PClassMember, PClassDataMember>(descriptor->getDataMembers()))
            listed.push_back(std::string(owner) + "::" + member->m_name);
    }
    std::vector<std::string> expected;
    for (const Member& m : members) {
        expected.push_back(std::string(m.owner) + "::" + m.name);
        const PClassDataMember* member = globalNamespace()->getClassDescriptor(m.owner)->findDataMember(m.name);
        ASSERT_NE(member, nullptr) << m.name;
        EXPECT_STREQ(member->m_type->getName(), m.type) << m.name;
        EXPECT_EQ(member->m_flags, m.flags) << m.name;
    }
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(buffer().getArrayKind(), PClassDataMember::DynamicArray);
    // An alignment of two guarantees that the lowest address bit is zero and so free for the
    // borrowed mark.
    EXPECT_EQ(buffer().m_elementAlignment, 2u);

    EXPECT_EQ(getClassDescriptorFor<PString>().getFlags() & PClassDescriptor::KindMask, 0u);
    EXPECT_EQ(getClassDescriptorFor<PComponent>().getFlags() & PClassDescriptor::KindMask, 0u);
    // The flag does not keep constructInstance from working on a PTypedObject, as a later test
    // shows.
    EXPECT_EQ(getClassDescriptorFor<PTypedObject>().getFlags() & PClassDescriptor::KindMask,
              PClassDescriptor::NoDefaultConstructor);
    EXPECT_NE(getClassDescriptorFor<PString>().findMethod("c_str"), nullptr);
    EXPECT_NE(getClassDescriptorFor<PComponent>().findMethod("getEntity"), nullptr);
    EXPECT_NE(getClassDescriptorFor<PComponent>().findMethod("getComponentType"), nullptr);
}

TEST_F(PObjectReflectionTest, TheBufferCountsTheTerminator)
{
    struct Case {
        const char* text;
        uint32_t count;
    };
    // The terminator counts as an element, so "abc" has four and the empty string one. Only a null
    // string has none, which keeps null and empty apart.
    const Case cases[] = {{"abc", 4}, {"", 1}, {nullptr, 0}};
    for (const Case& c : cases) {
        PString string;
        ASSERT_EQ(string.set(c.text), PE_OK);
        EXPECT_EQ(buffer().getElementCount(&string), c.count) << (c.text ? c.text : "null");
        EXPECT_EQ(buffer().getElementsConst(&string), string.getText());
    }
}

TEST_F(PObjectReflectionTest, SettingTheBufferBorrowsEvenText)
{
    PString string;
    ASSERT_EQ(string.set("owned"), PE_OK);
    char* text = borrowedText();
    // An odd address would collide with the mark bit, so it is refused and the string keeps the
    // text it had.
    EXPECT_EQ(buffer().setElements(&string, text + 1, 5), PE_INVALID_ARGUMENT);
    EXPECT_STREQ(string.getText(), "owned");
    // The length follows from the text itself and cannot be set on its own.
    EXPECT_EQ(buffer().setElementCount(&string, 3), PE_UNSUPPORTED);

    // Six elements: the five letters of "wheel" and the terminator. The owned text from before is
    // replaced.
    EXPECT_EQ(buffer().setElements(&string, text, 6), PE_OK);
    EXPECT_TRUE(string.isBorrowed());
    EXPECT_EQ(string.getText(), text);
    // Borrowed text is stored as its address plus one; an even address such as 0x1000 becomes
    // 0x1001. getText takes the mark off again, so code that reads m_text directly must not use it
    // as a pointer.
    EXPECT_EQ(string.m_text, reinterpret_cast<uintptr_t>(text) + 1);
    // Borrowed text is never freed: not by setting, assigning or destroying.
    EXPECT_EQ(buffer().setElements(&string, text, 6), PE_OK);
    // Null is stored as plain zero, without the borrowed mark.
    EXPECT_EQ(buffer().setElements(&string, nullptr, 0), PE_OK);
    EXPECT_EQ(string.m_text, 0u);
    {
        // Goes from borrowed to owned and back to borrowed, and then the destructor runs on the
        // borrowed text, so each change of ownership happens once.
        PString borrowing;
        ASSERT_EQ(buffer().setElements(&borrowing, text, 6), PE_OK);
        ASSERT_EQ(borrowing.set("replaced"), PE_OK);
        EXPECT_FALSE(borrowing.isBorrowed());
        ASSERT_EQ(buffer().setElements(&borrowing, text, 6), PE_OK);
    }
    EXPECT_STREQ(text, "wheel");
}

TEST_F(PObjectReflectionTest, ScriptsAssignTextNumbersAndStrings)
{
    Nameplate plate;
    Nameplate other;
    ASSERT_EQ(other.m_name.set("copied"), PE_OK);
    setGlobal("plate", &plate, g_nameplateClass);
    setGlobal("other", &other, g_nameplateClass);

    struct Case {
        const char* chunk;
        const char* text;
    };
    // The rows build on each other: assigning the member to itself must keep the "copied" that the
    // row before it left there.
    const Case cases[] = {
        {"plate.m_name = 3", "3"},
        {"plate.m_name = 'front'", "front"},
        {"plate.m_name = other.m_name", "copied"},
        {"plate.m_name = plate.m_name", "copied"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.chunk), std::nullopt) << c.chunk;
        EXPECT_STREQ(plate.m_name.getText(), c.text) << c.chunk;
        // Text coming from a script is copied into the string, since Lua may free its own copy at
        // any time.
        EXPECT_FALSE(plate.m_name.isBorrowed());
    }
    // A string crosses as the object itself; c_str gives its text.
    EXPECT_EQ(run("assert(plate.m_name:c_str() == 'copied')"), std::nullopt);
    EXPECT_EQ(run("plate.m_name = plate"),
              "test:1: Object obtained from script was of type \"Nameplate\" when an object of type \"PString\" was "
              "required.\n");
}

TEST_F(PObjectReflectionTest, TypedObjectsReachScriptsAsTheObjectTheyCarry)
{
    alignas(PTypedObject) unsigned char place[sizeof(PTypedObject)];
    // Filled with a pattern so that a field the constructor fails to set shows up as garbage and
    // not as an accidental null.
    memset(place, 0xCD, sizeof place);
    ASSERT_TRUE(getClassDescriptorFor<PTypedObject>().constructInstance(place));
    const auto* constructed = reinterpret_cast<PTypedObject*>(place);
    EXPECT_EQ(constructed->m_object, nullptr);
    // An empty typed object refers to the base class, so its class pointer can be used without a
    // null check.
    EXPECT_EQ(constructed->m_classDescriptor, baseClass());

    Nameplate plate;
    const PTypedObject typed(&plate, &g_nameplateClass);
    // The two pushes land at stack indices 1 and 2, which the checks below use.
    getClassDescriptorFor<PTypedObject>().putValueToScriptContext(m_state, &typed);
    getClassDescriptorFor<PTypedObject>().putValueToScriptContext(m_state, constructed);
    const PScripting::PPlinthObjectUserData* object = PScripting::getPlinthObjectUserData(m_state, 1);
    ASSERT_NE(object, nullptr);
    // The user data holds the address of the PBase part, so the expected pointer is converted the
    // same way.
    EXPECT_EQ(object->m_object, static_cast<PBase*>(&plate));
    EXPECT_EQ(object->m_classDescriptor, &g_nameplateClass);
    // A typed object that carries nothing becomes nil in the script, not a wrapper around null.
    EXPECT_TRUE(lua_isnil(m_state, 2));
}

TEST_F(PObjectReflectionTest, ScriptsCreateAndDeleteInClusters)
{
    PCluster cluster;
    PCluster other;
    // Two objects that the script later moves into the first cluster with absorb.
    other.create(2, g_nameplateClass);
    setGlobal("cluster", &cluster, getClassDescriptorFor<PCluster>());
    setGlobal("other", &other, getClassDescriptorFor<PCluster>());
    setGlobal("Nameplate", &g_nameplateClass, getClassDescriptorFor<PClassDescriptor>());
    setGlobal("Wheel", &g_wheelClass, getClassDescriptorFor<PClassDescriptor>());

    // The Lua variable still refers to the plate after the first delete, so the second call names
    // an object the cluster no longer has and must return an error code, as must nil. After absorb
    // the cluster holds the two Nameplates from the other one, and deleting by type then removes
    // the Wheel.
    EXPECT_EQ(run("plate = cluster:create(Nameplate)\n"
                  "plate.m_name = 'made'\n"
                  "assert(cluster:create(Wheel).m_radius == 0.5)\n"
                  "assert(cluster:deleteObject(plate) == 0)\n"
                  "assert(cluster:deleteObject(plate) == 19)\n"
                  "assert(cluster:deleteObject(nil) == 1)\n"
                  "cluster:absorb(other)\n"
                  "cluster:deleteInstancesOfType(Wheel)\n"),
              std::nullopt);
    std::vector<const PClassDescriptor*> classes;
    for (PInstanceList* list : instanceLists(cluster))
        classes.push_back(list->m_classDescriptor);
    // One entry means a single Nameplate list. No empty list is left behind for the deleted Wheel.
    EXPECT_EQ(classes, (std::vector<const PClassDescriptor*>{&g_nameplateClass}));
    // Absorbing moves the lists over, so the source cluster ends up with none.
    EXPECT_TRUE(other.getInstanceLists().isEmpty());
}

TEST_F(PObjectReflectionTest, ComponentsStartDetachedAndDetachFromTheirEntity)
{
    alignas(PComponent) unsigned char place[sizeof(PComponent)];
    memset(place, 0xCD, sizeof place);
    ASSERT_TRUE(getClassDescriptorFor<PComponent>().constructInstance(place));
    auto* constructed = reinterpret_cast<PComponent*>(place);
    EXPECT_EQ(constructed->m_next, nullptr);
    EXPECT_EQ(constructed->m_entity, nullptr);
    // A bare component reports PBase as its type, not PComponent; derived classes put in their own
    // through initialiseBase.
    EXPECT_EQ(constructed->m_componentType, baseClass());
    // Detaching a component that has no entity is allowed and does nothing.
    EXPECT_EQ(constructed->detachFromEntity(), PE_OK);

    // Declared before the wheels and so destroyed after them. The wheel still attached at the end
    // of the test can then detach from an entity that is alive.
    PEntity entity;
    Wheel first;
    Wheel second;
    alignas(Wheel) unsigned char storage[sizeof(Wheel)];
    // Built in raw storage so that the test can run its destructor through the descriptor without
    // a second destructor call at the end of the scope.
    Wheel& third = *new (storage) Wheel;
    EXPECT_EQ(&first.getComponentType(), &g_wheelClass);
    // Newest first: third, second, first.
    for (Wheel* wheel : {&first, &second, &third}) {
        wheel->m_entity = &entity;
        wheel->m_next = entity.m_firstComponent;
        entity.m_firstComponent = wheel;
    }
    PEntity stranger;
    // Removal checks that the component belongs to the entity and otherwise leaves both unchanged.
    EXPECT_EQ(stranger.removeComponent(second), PE_INVALID_ARGUMENT);
    // Taking out the middle of third, second, first has to join third to first; the checks below
    // follow both links.
    EXPECT_EQ(second.detachFromEntity(), PE_OK);
    EXPECT_EQ(second.m_entity, nullptr);
    EXPECT_EQ(entity.m_firstComponent, &third);
    EXPECT_EQ(third.m_next, &first);
    {
        // Leaves the scope while it is the head of the list, so its destructor must set the
        // entity's head back to third.
        Wheel passing;
        passing.m_entity = &entity;
        passing.m_next = entity.m_firstComponent;
        entity.m_firstComponent = &passing;
    }
    EXPECT_EQ(entity.m_firstComponent, &third);
    // Uses the descriptor of PComponent on a Wheel, and passes the PBase address that descriptors
    // expect. The destructor unlinks the component from its entity.
    getClassDescriptorFor<PComponent>().destructInstance(static_cast<PBase*>(&third));
    EXPECT_EQ(entity.m_firstComponent, &first);
    EXPECT_EQ(third.m_entity, nullptr);
}

TEST_F(PObjectReflectionTest, FixupStampsTheListClassIntoLoadedComponents)
{
    PCluster cluster;
    PInstanceList* list = cluster.allocateInstanceList(3, g_wheelClass, 0);
    ASSERT_NE(list, nullptr);
    auto* wheels = static_cast<Wheel*>(list->m_firstObject);
    // Puts plain components into slots spaced by the size of a Wheel. Their type is therefore
    // PBase at first, as for loaded objects that have not been fixed up.
    for (int i = 0; i < 3; ++i)
        new (wheels + i) PComponent();
    // One call handles the whole list and writes the class into each of its three objects.
    EXPECT_EQ(g_wheelClass.fixupInstance(*list), PE_OK);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(wheels[i].m_componentType, &g_wheelClass) << i;
}

TEST_F(PObjectReflectionTest, ScriptsSeeComponentsAsTheirOwnClass)
{
    PEntity entity;
    Wheel wheel;
    wheel.m_entity = &entity;
    entity.m_firstComponent = &wheel;
    PComponent* asComponent = &wheel;
    // Takes the address of a pointer, as when a script reads a pointer member. The static type is
    // PComponent, so only the stored component type can reveal the Wheel.
    getClassDescriptorFor<PComponent>().putPointerToScriptContext(m_state, reinterpret_cast<void* const*>(&asComponent));
    lua_setglobal(m_state, "wheel");
    const PScripting::PPlinthObjectUserData* object = nullptr;
    getClassDescriptorFor<PComponent>().putValueToScriptContext(m_state, &wheel);
    object = PScripting::getPlinthObjectUserData(m_state, -1);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->m_classDescriptor, &g_wheelClass);
    lua_pop(m_state, 1);
    setGlobal("entity", &entity, getClassDescriptorFor<PEntity>());
    setGlobal("Wheel", &g_wheelClass, getClassDescriptorFor<PClassDescriptor>());

    // Reading m_radius works only if the script sees a Wheel, since PComponent has no such member.
    EXPECT_EQ(run("assert(wheel.m_radius == 0.5)\n"
                  "assert(wheel:getComponentType():isTypeOf(Wheel))\n"),
              std::nullopt);
    lua_getglobal(m_state, "wheel");
    lua_getfield(m_state, -1, "getEntity");
    // Moves the method below the wheel, giving the order lua_pcall expects: the function first,
    // then the object as its one argument.
    lua_insert(m_state, -2);
    ASSERT_EQ(lua_pcall(m_state, 1, 1, 0), LUA_OK);
    object = PScripting::getPlinthObjectUserData(m_state, -1);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->m_object, static_cast<PBase*>(&entity));
    EXPECT_EQ(object->m_classDescriptor, &getClassDescriptorFor<PEntity>());
    // Undoes the hand-made link on both sides, so that neither object refers to the other when
    // they are destroyed.
    entity.m_firstComponent = nullptr;
    wheel.m_entity = nullptr;
}

} // namespace
