/*
 * Checks what the framework classes look like through reflection and from scripts. The fixture
 * registers the classes, opens them to the script state and publishes its application as the
 * global "app". The tests then compare the descriptors, build and destroy instances through them,
 * evaluate script expressions, and call methods through their callers. Class descriptors are
 * shared between tests, so a fallback object set on one has to be taken back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/reflection/PCaller.h"
#include "engine/core/reflection/PClassMethod.h"
#include "engine/core/scripting/PScriptVectorValues.h"
#include "engine/framework/PApplication.h"
#include "engine/framework/PApplicationViewport.h"
#include "engine/framework/PDebugUtils.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/NativeCalls.h"
#include "engine/testsupport/ScriptTestSupport.h"

namespace Plinth::Testing {
namespace {

using PFramework::PApplication;
using PFramework::PApplicationViewport;
using PFramework::PDebugUtils;
using Vectormath::Scalar::Aos::Vector4;
using Names = std::vector<std::string>;

// Keeps the order of the descriptor's method list, so the comparison with the expected names fails
// on a changed order as well as on a missing or extra method.
Names methodNames(const PClassDescriptor& descriptor)
{
    Names names;
    for (const PClassMember* method : PSimpleDoubleListRange<PClassMember>(descriptor.getMethods()))
        names.emplace_back(method->m_name);
    return names;
}

PClassDescriptor& applicationClass() { return getClassDescriptorFor<PApplication>(); }

// The framework classes registered by the application's configure, as the entry does before the
// engine starts.
class FrameworkReflection : public ScriptTest {
protected:
    // The order matters: the base class is registered before configure adds classes whose parent
    // it is, and initialiseClasses runs once they are all there. The global comes last because it
    // is described by the finished application descriptor.
    void SetUp() override
    {
        ScriptTest::SetUp();
        PInternal::registerBaseClass();
        ASSERT_EQ(m_application.configure(), PE_OK);
        PNamespace::initialiseClasses();
        setGlobal("app", &m_application, applicationClass());
    }
    void TearDown() override
    {
        // The descriptor outlives the fixture, but m_application does not. Without this, the
        // fallback set by one test would still point at a destroyed application in the next.
        applicationClass().setFallbackObject(nullptr);
        ScriptTest::TearDown();
    }

    // Built with the fixture, before SetUp runs, which also makes it the current application until
    // another one is built.
    PApplication m_application;
};

TEST_F(FrameworkReflection, ConfigureRegistersEachClassOnceWithItsKindAndMethods)
{
    // m_flags holds a single flag or 0, since the checks below compare it for equality. A class
    // carrying both flags could not be described by this table.
    const struct {
        const char* m_name;
        const PClassDescriptor* m_descriptor;
        uint32_t m_flags;
        Names m_methods;
    } classes[] = {
        {"PApplication", &applicationClass(), PClassDescriptor::Abstract,
         {"getWidth", "getHeight", "getTotalElapsedTime", "getElapsedTime", "getFrameCount", "getWorld", "getInput",
          "getInputMapper", "getViewportCount", "getViewport", "getDebugUtils"}},
        {"PApplicationViewport", &getClassDescriptorFor<PApplicationViewport>(), PClassDescriptor::NoDefaultConstructor,
         {"getAspect", "getWidth", "getHeight", "getX", "getY"}},
        {"PDebugUtils", &getClassDescriptorFor<PDebugUtils>(), 0, {"drawLine", "clear"}},
        {"PInputMapper", &getClassDescriptorFor<PFramework::PInputMapper>(), 0, {"getMouseX", "getMouseY"}},
    };
    // A second configure adds nothing.
    ASSERT_EQ(m_application.configure(), PE_OK);
    for (const auto& expected : classes) {
        SCOPED_TRACE(expected.m_name);
        // Comparing addresses shows that the name leads to the very descriptor the C++ type uses,
        // not to a second one with the same content.
        EXPECT_EQ(PNamespace::GetGlobalNamespace().getClassDescriptor(expected.m_name), expected.m_descriptor);
        EXPECT_EQ(expected.m_descriptor->getParent(), baseClass());
        EXPECT_EQ(expected.m_descriptor->hasFlags(PClassDescriptor::Abstract),
                  expected.m_flags == PClassDescriptor::Abstract);
        EXPECT_EQ(expected.m_descriptor->hasFlags(PClassDescriptor::NoDefaultConstructor),
                  expected.m_flags == PClassDescriptor::NoDefaultConstructor);
        EXPECT_EQ(methodNames(*expected.m_descriptor), expected.m_methods);
    }
    EXPECT_NE(applicationClass().findFunction("GetApplicationForScript"), nullptr);
    EXPECT_NE(getClassDescriptorFor<PDebugUtils>().findDataMember("m_autoClear"), nullptr);
}

TEST_F(FrameworkReflection, TheRegistryMakesDebugUtilsMappersAndViewportsOnlyForAnApplication)
{
    // One block serves both classes in turn, so each instance is destructed before the next is
    // built. The sum of the sizes is large enough for either.
    alignas(16) unsigned char block[sizeof(PDebugUtils) + sizeof(PApplicationViewport)];
    const PClassDescriptor& debugUtils = getClassDescriptorFor<PDebugUtils>();
    ASSERT_TRUE(debugUtils.constructInstance(block));
    const auto* made = reinterpret_cast<const PDebugUtils*>(block);
    EXPECT_TRUE(made->m_autoClear);
    EXPECT_EQ(made->getRenderer(), nullptr);
    EXPECT_EQ(made->getLines().getCount(), 0u);
    // Construction takes the start of the block but destruction takes the address of the base
    // part, hence the added offset.
    EXPECT_TRUE(debugUtils.destructInstance(block + debugUtils.getOffsetToBase()));

    // A mapper of no devices.
    const PClassDescriptor& mapper = getClassDescriptorFor<PFramework::PInputMapper>();
    alignas(16) unsigned char mapperBlock[sizeof(PFramework::PInputMapper)];
    ASSERT_TRUE(mapper.constructInstance(mapperBlock));
    const auto* madeMapper = reinterpret_cast<const PFramework::PInputMapper*>(mapperBlock);
    // With no devices and no bindings, an action name nobody defined reads 0 instead of failing.
    EXPECT_EQ(madeMapper->getActionValue("ANY"), 0.0f);
    EXPECT_EQ(madeMapper->getMouseX(), 0u);
    EXPECT_TRUE(mapper.destructInstance(mapperBlock + mapper.getOffsetToBase()));

    // The application class is refused for being abstract. The viewport is refused only while no
    // fallback application is set, and the same call succeeds further down once there is one.
    EXPECT_FALSE(applicationClass().constructInstance(block));
    const PClassDescriptor& viewport = getClassDescriptorFor<PApplicationViewport>();
    EXPECT_EQ(applicationClass().getFallbackObject(), nullptr);
    EXPECT_FALSE(viewport.constructInstance(block));

    m_application.getSettings().m_width = 800;
    // The cast passes the address of the base part, which need not equal the address of the
    // application itself.
    applicationClass().setFallbackObject(static_cast<PBase*>(&m_application));
    ASSERT_TRUE(viewport.constructInstance(block));
    const auto* built = reinterpret_cast<const PApplicationViewport*>(block);
    EXPECT_EQ(built->getWidth(), 800u);
    // The width and the renderer both come from the fallback object, which shows that the viewport
    // was built for that application.
    EXPECT_EQ(built->getRenderer(), &m_application.getRenderer());
    EXPECT_TRUE(viewport.destructInstance(block + viewport.getOffsetToBase()));
}

TEST_F(FrameworkReflection, AnApplicationValueCannotBeReadFromAScript)
{
    CapturingSink sink;
    // Kept to show that the refused read leaves its target alone: the only effect is one line on
    // channel 3.
    const int32_t before = m_application.getSettings().m_width;
    lua_getglobal(m_state, "app");
    applicationClass().getValueFromScriptContext(m_state, static_cast<PBase*>(&m_application));
    lua_settop(m_state, 0);
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].channel, 3);
    EXPECT_EQ(sink.m_lines[0].text, "PClassDescriptorAbstract::getValueFromScriptContext: Getting a value for an "
                                    "abstract class from the script context is not supported\n");
    EXPECT_EQ(m_application.getSettings().m_width, before);
}

TEST_F(FrameworkReflection, ScriptsReachTheCurrentApplicationItsViewportsAndDebugLines)
{
    m_application.getSettings().m_width = 800;
    // The test does not delete the viewport; after addViewport it is left to the application.
    auto* viewport = new PApplicationViewport(&m_application);
    viewport->setRectangle(-4, 6, 320, 200);
    ASSERT_EQ(m_application.addViewport(viewport), PE_OK);

    // Two values are folded into one number where that saves a row: 320 * 1000 + 200 = 320200 and
    // -4 * 100 + 6 = -394. True comparisons and flags evaluate to 1. Only the width was set, so
    // 720 is the height the settings start with. The aspect stays 1 although the rectangle is 320
    // by 200, because setRectangle does not derive it.
    const struct {
        const char* m_expression;
        double m_expected;
    } cases[] = {
        {"app.GetApplicationForScript():getWidth()", 800},
        {"app:getHeight()", 720},
        {"app:getFrameCount()", 0},
        {"app:getTotalElapsedTime()", 0},
        {"app:getWorld() ~= nil", 1},
        {"app:getInput('NOT_AN_ACTION')", 0},
        {"app:getInputMapper():getMouseX() + app:getInputMapper():getMouseY()", 0},
        {"app:getViewportCount()", 1},
        {"app:getViewport(0):getWidth() * 1000 + app:getViewport(0):getHeight()", 320200},
        {"app:getViewport(0):getX() * 100 + app:getViewport(0):getY()", -394},
        {"app:getViewport(0):getAspect()", 1},
        {"app:getViewport(1) == nil", 1},
        {"app:getDebugUtils().m_autoClear", 1},
    };
    for (const auto& test : cases)
        EXPECT_EQ(evaluate(test.m_expression), test.m_expected) << test.m_expression;

    // The point goes in with w 0 and is expected back with w 1, so the script path gets the same
    // correction as a call from C++.
    PScripting::pushVector4(m_state, Vector4(1, 2, 3, 0));
    lua_setglobal(m_state, "from");
    PScripting::pushVector4(m_state, Vector4(0.5f, 0.25f, 1, 1));
    lua_setglobal(m_state, "colour");
    ASSERT_EQ(run("app:getDebugUtils():drawLine(from, from, colour, colour)"), std::nullopt);
    const PDebugUtils& lines = *m_application.getDebugUtils();
    ASSERT_EQ(lines.getLines().getCount(), 1u);
    EXPECT_EQ(lines.getLines()[0].m_start[2], 3.0f);
    EXPECT_EQ(lines.getLines()[0].m_start[3], 1.0f);
    EXPECT_EQ(lines.getLines()[0].m_endColour[1], 0.25f);
    ASSERT_EQ(run("app:getDebugUtils():clear()"), std::nullopt);
    EXPECT_EQ(lines.getLines().getCount(), 0u);
}

TEST_F(FrameworkReflection, WithoutAnApplicationTheScriptGetsNil)
{
    const PCaller& caller = *applicationClass().findFunction("GetApplicationForScript")->m_caller;
    {
        // The second application takes over as current when built. When its scope ends there is no
        // current one at all; the first is not restored.
        PApplication second;
    }
    // The fixture's application was current until the second one was built.
    ASSERT_EQ(PApplication::getCurrent(), nullptr);
    // The result 1 is the number of values left on the script stack: nil is returned as a value,
    // not as an empty result.
    EXPECT_EQ(caller.callFromScript(m_state), 1);
    EXPECT_TRUE(lua_isnil(m_state, -1));
    lua_settop(m_state, 0);
}

TEST_F(FrameworkReflection, ToolsCannotPassDrawLineItsVectors)
{
    CapturingSink sink;
    const PCaller& caller = *getClassDescriptorFor<PDebugUtils>().findMethod("drawLine")->m_caller;
    PDebugUtils& utils = *m_application.getDebugUtils();
    const Vector4 ignored(9, 9, 9, 9);
    // Each of the four vectors is replaced by a default one and reported, hence four lines. The
    // nines must not show up in the stored line.
    callNative(caller, static_cast<PBase*>(&utils), 0, nullptr, &ignored, &ignored, &ignored, &ignored);
    ASSERT_EQ(sink.m_lines.size(), 4u);
    for (const ReportedLine& line : sink.m_lines) {
        EXPECT_EQ(line.channel, 1);
        EXPECT_EQ(line.text, "Returning default instance since objects cannot be passed via varargs.\n");
    }
    ASSERT_EQ(utils.getLines().getCount(), 1u);
    const PFramework::PDebugLine& line = utils.getLines()[0];
    // The defaults are all zero; w of the two points is 1 only because drawLine sets it, and the
    // colours keep their 0.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(line.m_start[i], i == 3 ? 1.0f : 0.0f);
        EXPECT_EQ(line.m_end[i], i == 3 ? 1.0f : 0.0f);
        EXPECT_EQ(line.m_startColour[i], 0.0f);
        EXPECT_EQ(line.m_endColour[i], 0.0f);
    }
}

} // namespace
} // namespace Plinth::Testing
