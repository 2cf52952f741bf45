#include <gtest/gtest.h>

#include "engine/core/containers/PString.h"
#include "engine/core/world/PComponent.h"
#include "engine/testsupport/ScriptTestSupport.h"
#include "game/SimulationComponent.h"
#include "game/tests/FrameworkTestSupport.h"

using namespace Vornak::Game;
using Plinth::getClassDescriptorFor;
using Plinth::PScripting::PScriptAccessors::PObjectAccessor;

namespace {

class ScriptedLogic : public SimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(ScriptedLogic);
    static void reflectRegister();
};

Plinth::PCompiledClassDescriptor<ScriptedLogic, SimulationLogic> gScriptedLogicClass("ScriptedLogic");
Plinth::PClassDescriptor& getStaticClassDescriptor(Plinth::PClassTag<ScriptedLogic>) { return gScriptedLogicClass; }
void ScriptedLogic::reflectRegister() { Vornak::Game::Testing::registerWithoutMembers(gScriptedLogicClass); }

class FrameworkScripting : public Plinth::Testing::ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        Plinth::PType::registerCoreTypes();
        Plinth::PInternal::registerBaseClass();
        Plinth::PClassDescriptor& text = getClassDescriptorFor<Plinth::PString>();
        text.registerClass();
        text.addToNamespace();
        registerAndInitialise({&getClassDescriptorFor<Plinth::PComponent>(), &getClassDescriptorFor<SimulationLogic>(),
                               &getClassDescriptorFor<PauseableComponent>(),
                               &getClassDescriptorFor<SimulationComponent>(),
                               &getClassDescriptorFor<ScriptedLogic>()});
    }

    SimulationComponent mComponent;
    ScriptedLogic mLogic;
};

TEST_F(FrameworkScripting, ScriptsSetAComponentsLogicClassAndGetItBackAsItsOwnClassOrABase)
{
    mComponent.mLogicClassDescName.set("ScriptedLogic");
    PObjectAccessor<SimulationComponent*>::Push(m_state, &mComponent);
    lua_setglobal(m_state, "component");
    EXPECT_EQ(run("component.mLogicClassDescName = 'OtherLogic'"), std::nullopt);
    EXPECT_STREQ(mComponent.mLogicClassDescName.getText(), "OtherLogic");

    PObjectAccessor<SimulationComponent*>::Push(m_state, &mComponent);
    PObjectAccessor<SimulationComponent*>::Push(m_state, &mComponent);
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
    EXPECT_EQ(protectedCall([](lua_State* state) { PObjectAccessor<SimulationComponent*>::Get(state); }),
              "Object pointer obtained from script was of type \"ScriptedLogic\" when an object of type "
              "\"SimulationComponent\" was required.\n");
    lua_pushnumber(m_state, 1.0);
    EXPECT_EQ(protectedCall([](lua_State* state) { PObjectAccessor<SimulationLogic*>::Get(state); }),
              "Unable to obtain object pointer from script - found another type of data instead (Lua type 3)\n");
    lua_pushnil(m_state);
    SimulationComponent* read = &mComponent;
    EXPECT_EQ(protectedCall([&](lua_State* state) { read = PObjectAccessor<SimulationComponent*>::Get(state); }),
              std::nullopt);
    EXPECT_EQ(read, nullptr);
}

} // namespace
