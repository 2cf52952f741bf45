/*
 * Passes native objects through a Lua state and checks what comes back: the same address, the
 * object's actual class and the expected error texts. The fixture registers the classes first, and
 * tests then push objects with an accessor or a class descriptor and read them inside
 * protectedCall, which returns the error text or nullopt. Values travel over the Lua stack, so the
 * order of pushes and reads matters. The last test leaves Lua aside and builds objects through
 * their descriptors in raw storage.
 */
#include <gtest/gtest.h>

#include "engine/core/containers/PString.h"
#include "engine/core/scripting/PScripting.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PComponent.h"
#include "engine/testsupport/ScriptTestSupport.h"
#include "game/input/InputComponent.h"
#include "game/physics/CharacterController.h"
#include "game/physics/RigidBodyMetadata.h"
#include "game/SimulationComponent.h"
#include "game/sql/DbComponent.h"
#include "game/testsupport/FrameworkTestSupport.h"

using namespace Vornak::Game;
using Plinth::getClassDescriptorFor;
using Plinth::PScripting::PScriptAccessors::PObjectAccessor;

namespace {

// Adds no members of its own; it gives the tests a class distinct from SimulationLogic whose name
// can appear in error texts.
class ScriptedLogic : public SimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(ScriptedLogic);
    static void reflectRegister();
};

PLINTH_CLASS_DESCRIPTOR(gScriptedLogicClass,
                        Plinth::PCompiledClassDescriptor<ScriptedLogic, SimulationLogic>("ScriptedLogic"));
void ScriptedLogic::reflectRegister() {}

class FrameworkScripting : public Plinth::Testing::ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        // The core types and the base class are registered before the classes that build on them,
        // and the list below likewise names a base ahead of the classes derived from it.
        Plinth::PType::registerCoreTypes();
        Plinth::PInternal::registerBaseClass();
        getClassDescriptorFor<Plinth::PString>().registerClass();
        registerAndInitialise({&getClassDescriptorFor<Plinth::PComponent>(), &getClassDescriptorFor<SimulationLogic>(),
                               &getClassDescriptorFor<PauseableComponent>(),
                               &getClassDescriptorFor<SimulationComponent>(),
                               &getClassDescriptorFor<ScriptedLogic>(),
                               &getClassDescriptorFor<Vornak::Physics::CharacterController>(),
                               &getClassDescriptorFor<Vornak::Physics::RigidBodyMetadata>(),
                               &getClassDescriptorFor<DbComponent>(), &getClassDescriptorFor<InputComponent>()});
    }

    SimulationComponent mComponent;
    ScriptedLogic mLogic;
};

TEST_F(FrameworkScripting, ScriptsSetAComponentsLogicClassAndGetItBackAsItsOwnClassOrABase)
{
    mComponent.mLogicClassDescName.set("ScriptedLogic");
    // Push leaves the object on top of the stack, and lua_setglobal pops it while giving it a name
    // for scripts.
    PObjectAccessor<SimulationComponent*>::Push(m_state, &mComponent);
    lua_setglobal(m_state, "component");
    // The script holds the object's address and not a copy, so the assignment shows up in
    // mComponent itself.
    EXPECT_EQ(run("component.mLogicClassDescName = 'OtherLogic'"), std::nullopt);
    EXPECT_STREQ(mComponent.mLogicClassDescName.getText(), "OtherLogic");

    PObjectAccessor<SimulationComponent*>::Push(m_state, &mComponent);
    PObjectAccessor<SimulationComponent*>::Push(m_state, &mComponent);
    // Pushed last and therefore read first: each Get takes the top value off the stack, so the
    // reads below run in the reverse order of the pushes.
    PObjectAccessor<ScriptedLogic*>::Push(m_state, &mLogic);
    EXPECT_EQ(protectedCall([&](lua_State* state) {
                  EXPECT_EQ(PObjectAccessor<SimulationLogic*>::Get(state), &mLogic);
                  EXPECT_EQ(PObjectAccessor<PauseableComponent*>::Get(state), &mComponent);
                  EXPECT_EQ(PObjectAccessor<Plinth::PComponent*>::Get(state), &mComponent);
              }),
              std::nullopt);
}

TEST_F(FrameworkScripting, AWrongObjectFromAScriptIsRefusedWithTheTextsNamingTheClasses)
{
    PObjectAccessor<ScriptedLogic*>::Push(m_state, &mLogic);
    // Get raises the mismatch as a Lua error, so it has to run inside a protected call, which
    // hands the text back for comparison.
    EXPECT_EQ(protectedCall([](lua_State* state) { PObjectAccessor<SimulationComponent*>::Get(state); }),
              "Object pointer obtained from script was of type \"ScriptedLogic\" when an object of type "
              "\"SimulationComponent\" was required.\n");
    lua_pushnumber(m_state, 1.0);
    // Lua type 3 is LUA_TNUMBER, the type of the value just pushed.
    EXPECT_EQ(protectedCall([](lua_State* state) { PObjectAccessor<SimulationLogic*>::Get(state); }),
              "Unable to obtain object pointer from script - found another type of data instead (Lua type 3)\n");
    lua_pushnil(m_state);
    // Starts out non-null, so the null check at the end proves that Get returned null for nil
    // instead of leaving read untouched.
    SimulationComponent* read = &mComponent;
    EXPECT_EQ(protectedCall([&](lua_State* state) { read = PObjectAccessor<SimulationComponent*>::Get(state); }),
              std::nullopt);
    EXPECT_EQ(read, nullptr);
}

TEST_F(FrameworkScripting, ComponentsReachScriptsAsTheirOwnClassWhateverTheyWereDeclaredAs)
{
    // Handed over as a pauseable component, the script still sees a simulation component.
    const Plinth::PClassDescriptor& pauseable = getClassDescriptorFor<PauseableComponent>();
    PauseableComponent* declared = &mComponent;
    // This call takes the address of the pointer, and the cast drops its type. The descriptor must
    // therefore be the one for the pointer's declared class.
    pauseable.putPointerToScriptContext(m_state, reinterpret_cast<void* const*>(&declared));
    const Plinth::PClassDescriptor* actual = nullptr;
    // The pointer comes back as the requested base class, while the second argument receives the
    // class the object really has.
    EXPECT_EQ(PObjectAccessor<PauseableComponent*>::GetWithClass(m_state, &actual), &mComponent);
    EXPECT_EQ(actual, &getClassDescriptorFor<SimulationComponent>());
    // Unlike the call above, this one takes the object pointer itself.
    pauseable.putValueToScriptContext(m_state, declared);
    EXPECT_EQ(PObjectAccessor<SimulationComponent*>::GetWithClass(m_state, &actual), &mComponent);
    EXPECT_EQ(actual, &getClassDescriptorFor<SimulationComponent>());

    declared = nullptr;
    pauseable.putPointerToScriptContext(m_state, reinterpret_cast<void* const*>(&declared));
    EXPECT_TRUE(lua_isnil(m_state, -1));
    // lua_isnil looks at the value without removing it, so it is popped by hand.
    lua_pop(m_state, 1);
}

TEST_F(FrameworkScripting, QueryAndInputComponentsBuiltInAClusterReachScriptsAsTheirOwnClasses)
{
    Plinth::PCluster cluster;
    // The downcast goes through PComponent, letting the compiler apply the right offsets between
    // the base and the derived class.
    auto* database = static_cast<DbComponent*>(
        static_cast<Plinth::PComponent*>(cluster.create(getClassDescriptorFor<DbComponent>()).m_object));
    auto* input = static_cast<InputComponent*>(
        static_cast<Plinth::PComponent*>(cluster.create(getClassDescriptorFor<InputComponent>()).m_object));
    ASSERT_NE(database, nullptr);
    ASSERT_NE(input, nullptr);

    const Plinth::PClassDescriptor& component = getClassDescriptorFor<Plinth::PComponent>();
    component.putValueToScriptContext(m_state, static_cast<Plinth::PComponent*>(database));
    lua_setglobal(m_state, "queries");
    // A failed assert would raise a Lua error, so nullopt from run means that both calls returned
    // 0. The methods resolve although the object was handed over as a plain PComponent.
    EXPECT_EQ(run("assert(queries:deactivate() == 0)\n"
                  "assert(queries:activate() == 0)"),
              std::nullopt);

    component.putValueToScriptContext(m_state, static_cast<Plinth::PComponent*>(input));
    const Plinth::PClassDescriptor* actual = nullptr;
    EXPECT_EQ(PObjectAccessor<PauseableComponent*>::GetWithClass(m_state, &actual), input);
    EXPECT_EQ(actual, &getClassDescriptorFor<InputComponent>());
    component.putValueToScriptContext(m_state, static_cast<Plinth::PComponent*>(database));
    // The text names DbComponent even though the value was pushed through the PComponent
    // descriptor: the check uses the object's actual class.
    EXPECT_EQ(protectedCall([](lua_State* state) { PObjectAccessor<InputComponent*>::Get(state); }),
              "Object pointer obtained from script was of type \"DbComponent\" when an object of type "
              "\"InputComponent\" was required.\n");
}

TEST_F(FrameworkScripting, ControllersCrossToScriptsAsEngineObjectsAndComeBackAtTheirOwnAddress)
{
    using Vornak::Physics::CharacterController;
    const Plinth::PClassDescriptor& controllerClass = getClassDescriptorFor<CharacterController>();
    CharacterController* held = nullptr;
    controllerClass.putPointerToScriptContext(m_state, reinterpret_cast<void* const*>(&held));
    EXPECT_TRUE(lua_isnil(m_state, -1));
    lua_pop(m_state, 1);

    CharacterController controller;
    held = &controller;
    controllerClass.putPointerToScriptContext(m_state, reinterpret_cast<void* const*>(&held));
    // The user data stores the address of the PBase part, which may differ from the controller's
    // own address. Get converts it back, as the next check shows.
    EXPECT_EQ(Plinth::PScripting::getPlinthObjectUserData(m_state, -1)->m_object,
              static_cast<Plinth::PBase*>(&controller));
    EXPECT_EQ(protectedCall([&](lua_State* state) { EXPECT_EQ(PObjectAccessor<CharacterController*>::Get(state), &controller); }),
              std::nullopt);

    // Wanted by reference, nil stands for the class's fallback object.
    lua_pushnil(m_state);
    // A reference cannot be null, so here nil raises an error, whereas the pointer form of Get
    // turns nil into a null pointer.
    EXPECT_EQ(protectedCall([](lua_State* state) { PObjectAccessor<CharacterController&>::Get(state); }),
              "Object obtained from script was not a Plinth Object when an object of type \"CharacterController\" "
              "was required.\n");
    EXPECT_EQ(controllerClass.scriptIndex(static_cast<Plinth::PBase*>(&controller), m_state, "mRadius"), -1);
}

TEST_F(FrameworkScripting, ClustersBuildThePhysicsGlueInPlaceInItsDefaultState)
{
    using Vornak::Physics::CharacterController;
    using Vornak::Physics::RigidBodyMetadata;
    struct Case {
        const Plinth::PClassDescriptor* descriptor;
        size_t size;
    } const cases[] = {
        {&getClassDescriptorFor<CharacterController>(), sizeof(CharacterController)},
        {&getClassDescriptorFor<RigidBodyMetadata>(), sizeof(RigidBodyMetadata)},
    };
    for (const Case& c : cases) {
        // Adds the class name to any failure reported in this pass of the loop.
        SCOPED_TRACE(c.descriptor->getName());
        EXPECT_TRUE(c.descriptor->hasFlags(Plinth::PClassDescriptor::NoDefaultConstructor));
        EXPECT_FALSE(c.descriptor->hasFlags(Plinth::PClassDescriptor::Abstract));
        // Null storage is accepted and still answers true, even though the class carries the
        // NoDefaultConstructor flag.
        EXPECT_TRUE(c.descriptor->constructInstance(nullptr));
    }
    EXPECT_EQ(cases[0].descriptor->getAlignment(), 16u);

    // Raw bytes have no alignment of their own beyond 1, so the array asks for the 16 that the
    // descriptor reports.
    alignas(16) unsigned char storage[sizeof(CharacterController)];
    // Fatal on failure, because the lines below would otherwise read a controller that was never
    // built.
    ASSERT_TRUE(cases[0].descriptor->constructInstance(storage));
    auto& controller = *reinterpret_cast<CharacterController*>(storage);
    EXPECT_EQ(controller.getHeight(), 2.0f);
    EXPECT_EQ(controller.getDesiredFacing().getX(), 1.0f);
    EXPECT_EQ(controller.getNominalProfile().maxSpeed, 7.0f);
    // The compiler sees a byte array and runs no destructor for the controller, so it has to be
    // destroyed explicitly, again through its PBase address.
    EXPECT_TRUE(cases[0].descriptor->destructInstance(static_cast<Plinth::PBase*>(&controller)));
}

} // namespace
