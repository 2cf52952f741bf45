/*
 * Checks that the scripting utility registers the standard Lua openers when it starts and forgets
 * them when it stops, and that openers are looked up by exact name. The module registry belongs to
 * no Lua state, so these tests need none. What one test registers would still be there for the
 * next, which is why the fixture clears the registry and the reflection classes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <lualib.h>

#include "engine/core/reflection/PNamespace.h"
#include "engine/core/reflection/PType.h"
#include "engine/scripting/PScriptModules.h"
#include "engine/scripting/PUtilityScripting.h"

using namespace Plinth;
using namespace Plinth::PScripting;

namespace {

std::vector<std::string> registeredModuleNames()
{
    // The names are copied into strings, so the list does not depend on the registry entries
    // staying alive.
    uint32_t count = 0;
    const PScriptModule* modules = getScriptModules(&count);
    std::vector<std::string> names;
    for (uint32_t i = 0; i < count; ++i)
        names.emplace_back(modules[i].m_name);
    return names;
}

class PUtilityScriptingTest : public ::testing::Test {
protected:
    // Classes are terminated before as well as after each test, so that leftovers from other tests
    // in the same process do not matter.
    void SetUp() override { PNamespace::terminateClasses(); }
    void TearDown() override
    {
        clearScriptModules();
        PNamespace::terminateClasses();
    }
};

} // namespace

TEST_F(PUtilityScriptingTest, IsTheLastEngineModule)
{
    const PUtility* last = nullptr;
    // The utilities form a linked list, so the last one is found by walking until there is no
    // next.
    for (const PUtility* utility = PUtility::getFirst(); utility; utility = utility->getNext())
        last = utility;
    EXPECT_EQ(last, &PUtilityScripting::instance());
    EXPECT_STREQ(last->getName(), "Scripting");
    EXPECT_EQ(last->getPriority(), PUtility::kEnginePriority);
}

TEST_F(PUtilityScriptingTest, StartRegistersTheStandardModulesInOrderAndStopForgetsThem)
{
    PUtility& module = PUtilityScripting::instance();
    // The second round shows that stopping leaves nothing behind that disturbs a new start;
    // leftover entries would make the list longer than four names.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_EQ(module.initialize(), PE_OK);
        EXPECT_EQ(registeredModuleNames(), (std::vector<std::string>{"math", "bit32", "string", "coroutine"}));
        EXPECT_EQ(findScriptModule("math"), luaopen_math);
        EXPECT_EQ(findScriptModule("bit32"), luaopen_bit32);
        EXPECT_EQ(findScriptModule("string"), luaopen_string);
        EXPECT_EQ(findScriptModule("coroutine"), luaopen_coroutine);
        EXPECT_NE(PType::findType("PScript"), nullptr);
        EXPECT_EQ(module.terminate(), PE_OK);
        EXPECT_TRUE(registeredModuleNames().empty());
        EXPECT_EQ(findScriptModule("math"), nullptr);
    }
}

TEST_F(PUtilityScriptingTest, ModulesAreFoundByTheirExactName)
{
    // The name is stored as given, with its prefix. Lookups below respect case, do not accept a
    // shortened name, and answer null for a null name.
    ASSERT_EQ(registerScriptModule("luaopen_table", luaopen_table), PE_OK);
    ASSERT_EQ(registerScriptModule("math", luaopen_math), PE_OK);
    EXPECT_EQ(findScriptModule("luaopen_table"), luaopen_table);
    EXPECT_EQ(findScriptModule("Math"), nullptr);
    EXPECT_EQ(findScriptModule("mat"), nullptr);
    EXPECT_EQ(findScriptModule(nullptr), nullptr);
}
