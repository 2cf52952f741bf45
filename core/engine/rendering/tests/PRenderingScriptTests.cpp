// Scripts reach rendering objects through their reflected methods: a light's setters, a texture's
// format name, a mesh instance's bounds and a sampler state's setters; objects of the wrong class
// are refused with both class names, and value reads of classes that cannot take one change nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/core/world/PCluster.h"
#include "engine/geometry/PMaterialSet.h"
#include "engine/geometry/PMesh.h"
#include "engine/rendering/effects/PShader.h"
#include "engine/rendering/instances/PLight.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/materials/PParameterBuffer.h"
#include "engine/rendering/resources/PRenderTarget.h"
#include "engine/rendering/resources/PSamplerState.h"
#include "engine/rendering/resources/PTexture.h"
#include "engine/rendering/resources/PTextureFormatBase.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/MaterialTestSupport.h"
#include "engine/testsupport/ScriptTestSupport.h"
#include "RenderingTestSupport.h"

namespace Plinth::Testing {
namespace {

using namespace PRendering;
using PScripting::PScriptAccessors::PObjectAccessor;

// The base supplies the Lua state m_state and the helpers used throughout: run answers
// std::nullopt on success or the error text, evaluate answers an expression's value as a number (a
// Lua true compares equal to 1), and protectedCall answers like run for a C++ callback.
class RenderingScriptTest : public ScriptTestOn<RenderingClassTest> {
protected:
    // The static type T picks the accessor, so the script sees the object under the class it was
    // passed as. The global refers to the caller's own object, which is why setters called from a
    // script show up in the test's local variables.
    template <class T>
    void setGlobalObject(const char* name, T* object)
    {
        // Push leaves one value on the stack and lua_setglobal pops it, so the stack ends as deep
        // as it began.
        PObjectAccessor<T*>::Push(m_state, object);
        lua_setglobal(m_state, name);
    }
};

TEST_F(RenderingScriptTest, ALightsSettersChangeItFromAScript)
{
    PLight light;
    PWorldMatrix matrix;
    light.m_localToWorldMatrix = &matrix;
    setGlobalObject("light", &light);
    // The order inside the script matters: placed takes the matrix while the light still has one,
    // and the next line clears the light's pointer. Swapped, placed would be nil and the check on
    // its user data would fail.
    ASSERT_EQ(run("light:setColorRGBA(0.25, 0.5, 0.75, 1)\n"
                  "light:setRange(2, 8)\n"
                  "light:setConeAnglesFromFalloffAndPenumbra(1.0, -0.2)\n"
                  "light:setIntensity(3)\n"
                  "light:setScatteringIntensity(0.5)\n"
                  "placed = light:getLocalToWorldMatrix()\n"
                  "light:setLocalToWorldMatrix(nil)\n"
                  // nil in place of the light calls nothing.
                  "light.setIntensity(nil, 9)\n"),
              std::nullopt);
    // Exact comparison works because 0.25, 0.5 and 0.75 have exact binary forms and lose nothing
    // between Lua's numbers and float.
    EXPECT_EQ(light.m_color.getX(), 0.25f);
    EXPECT_EQ(light.m_color.getY(), 0.5f);
    EXPECT_EQ(light.m_color.getZ(), 0.75f);
    EXPECT_EQ(light.m_color.getW(), 1.0f);
    EXPECT_EQ(light.m_innerRange, 2.0f);
    EXPECT_EQ(light.m_outerRange, 8.0f);
    // The outer angle is half of the 1.0 passed in, and the inner one lies 0.1 inside it because
    // the penumbra is negative. 0.4 has no exact float form, hence the tolerant comparison.
    EXPECT_FLOAT_EQ(light.m_innerConeAngle, 0.4f);
    EXPECT_FLOAT_EQ(light.m_outerConeAngle, 0.5f);
    // Still 3 and not 9: the call with nil in place of the light neither raised an error nor
    // reached this object.
    EXPECT_EQ(light.m_intensity, 3.0f);
    EXPECT_EQ(light.m_scatteringIntensity, 0.5f);
    EXPECT_EQ(light.m_localToWorldMatrix, nullptr);
    lua_getglobal(m_state, "placed");
    const PScripting::PPlinthObjectUserData* placed = PScripting::getPlinthObjectUserData(m_state, -1);
    ASSERT_NE(placed, nullptr);
    // The user data holds the object as a PBase pointer, so the matrix is converted to its base
    // before the addresses are compared.
    EXPECT_EQ(placed->m_object, static_cast<PBase*>(&matrix));
    lua_pop(m_state, 1);
    // Its members are for reading only.
    EXPECT_EQ(run("light.m_intensity = 1"), "test:1: Class member 'm_intensity' from 'PLight' is read only");
    // The refused assignment left the earlier value, and the member can still be read.
    EXPECT_EQ(evaluate("light.m_intensity"), 3.0);
}

TEST_F(RenderingScriptTest, AFormatNameAndBoundsAreNilWhenThereAreNone)
{
    PTexture2D texture;
    // A new texture points to the unknown format and would answer "UNKNOWN", so the pointer has to
    // be cleared by hand to reach the nil answer.
    texture.m_format = nullptr;
    PGeometry::PMesh mesh;
    PMeshInstance instance(mesh);
    setGlobalObject("texture", &texture);
    setGlobalObject("instance", &instance);
    EXPECT_EQ(evaluate("texture:getFormatName() == nil and instance:getBounds() == nil"), 1);

    texture.m_format = PTextureFormatBase::findStaticFormat("RGBA8");
    PMeshInstanceBounds bounds;
    instance.m_bounds = &bounds;
    EXPECT_EQ(evaluate("texture:getFormatName() == 'RGBA8'"), 1);
    ASSERT_EQ(run("found = instance:getBounds()"), std::nullopt);
    lua_getglobal(m_state, "found");
    // Get takes the value on top of the stack and removes it, so no lua_pop follows here.
    EXPECT_EQ(PObjectAccessor<PMeshInstanceBounds*>::Get(m_state), &bounds);
}

// The set's accessors name the material class, which the rendering module binds for the geometry
// module's set: a script reads a mesh instance's materials and replaces one.
TEST_F(RenderingScriptTest, AScriptReadsAndReplacesTheMaterialsOfAMeshInstancesSet)
{
    PCluster cluster;
    PEffectVariant* variant = makeVariant(cluster, {});
    PMaterial* first = createMaterial(*variant, cluster);
    PMaterial* second = createMaterial(*variant, cluster);
    ASSERT_NE(second, nullptr);
    PGeometry::PMaterialSet set;
    // The set must have its two slots before they can be assigned by index.
    ASSERT_EQ(set.m_materials.resize(2), PE_OK);
    set.m_materials[0] = first;
    set.m_materials[1] = second;
    PGeometry::PMesh mesh;
    PMeshInstance instance(mesh);
    instance.m_materialSet = &set;
    setGlobalObject("instance", &instance);
    // Indices count from 0, unlike Lua's own arrays, so with two materials index 2 is the first
    // one past the end. Reading there gives nil and writing there gives a result code; neither
    // raises a script error.
    ASSERT_EQ(run("local set = instance:getMaterialSet()\n"
                  "past = set:getMaterial(2)\n"
                  "refused = set:setMaterial(2, set:getMaterial(1))\n"
                  "replaced = set:setMaterial(0, set:getMaterial(1))\n"),
              std::nullopt);
    EXPECT_EQ(set.m_materials[0], second);
    EXPECT_EQ(evaluate("past == nil"), 1);
    // Result codes reach the script as plain numbers, hence the conversion to double.
    EXPECT_EQ(evaluate("refused"), double(PE_OUT_OF_RANGE));
    EXPECT_EQ(evaluate("replaced"), double(PE_OK));
}

TEST_F(RenderingScriptTest, ObjectsAreReadAsTheirOwnClassesAndTheirBasesOnly)
{
    PTexture2D texture;
    PShader shader;
    const std::string wrongReference = "Object obtained from script was of type \"PShader\" when an object of type "
                                       "\"PTexture2D\" was required.\n";
    const std::string wrongPointer = "Object pointer obtained from script was of type \"PShader\" when an object of "
                                     "type \"PTextureCommonBase\" was required.\n";
    const struct {
        const char* name;
        PBase* pushed;
        // The object travels as a PBase pointer, which says nothing of its class; this descriptor
        // is what tells the script side which class it is.
        const PClassDescriptor& seenAs;
        // A plain function pointer, so the lambdas below can capture nothing and get the expected
        // object as an argument instead.
        void (*read)(lua_State*, PBase*);
        std::optional<std::string> error;
        int32_t line;
        const char* function;
    } cases[] = {
        {"texture as its base", &texture, getClassDescriptorFor<PTexture2D>(),
         [](lua_State* s, PBase* pushed) {
             EXPECT_EQ(PObjectAccessor<PTextureCommonBase*>::Get(s), static_cast<PTextureCommonBase*>(pushed));
             // A successful read consumes the value it read.
             EXPECT_EQ(lua_gettop(s), 0);
         },
         std::nullopt, 0, nullptr},
        {"texture by reference", &texture, getClassDescriptorFor<PTexture2D>(),
         [](lua_State* s, PBase* pushed) {
             EXPECT_EQ(&PObjectAccessor<PTexture2DBase&>::Get(s), static_cast<PTexture2DBase*>(pushed));
         },
         std::nullopt, 0, nullptr},
        {"shader as a texture", &shader, getClassDescriptorFor<PShader>(),
         [](lua_State* s, PBase*) { PObjectAccessor<PTexture2D&>::Get(s); }, wrongReference, 143,
         "Plinth::PScripting::PScriptAccessors::PObjectAccessor<class Plinth::PRendering::PTexture2D &>::Get"},
        {"shader as a texture pointer", &shader, getClassDescriptorFor<PShader>(),
         [](lua_State* s, PBase*) { PObjectAccessor<PTextureCommonBase*>::Get(s); }, wrongPointer, 106,
         "Plinth::PScripting::PScriptAccessors::PObjectAccessor<class Plinth::PRendering::PTextureCommonBase *>::Get"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that a location left by an earlier failure cannot satisfy the
        // checks below.
        PError::setErrorLocation(nullptr, 0, nullptr);
        PScripting::pushPlinthObject(m_state, c.pushed, &c.seenAs);
        EXPECT_EQ(protectedCall([&c](lua_State* state) { c.read(state, c.pushed); }), c.error);
        // Successful rows hold 0 and null as fillers, which are not compared.
        if (c.error) {
            EXPECT_EQ(PError::s_errorLine, c.line);
            EXPECT_STREQ(PError::s_errorFunction, c.function);
        }
    }

    // A shader handed to a method that takes a texture is refused before the method runs.
    PGeometry::PMesh mesh;
    PMeshInstance instance(mesh);
    setGlobalObject("instance", &instance);
    setGlobalObject("shader", &shader);
    // Raised from a running script, the message gains the chunk name and line in front, "test:1:
    // ", which the protectedCall cases above do not have.
    EXPECT_EQ(run("instance:setBounds(shader)"),
              "test:1: Object pointer obtained from script was of type \"PShader\" when an object of type "
              "\"PMeshInstanceBounds\" was required.\n");
    EXPECT_EQ(instance.m_bounds, nullptr);
}

TEST_F(RenderingScriptTest, SamplerSettersAnswerTheirResultCodesToTheScript)
{
    PSamplerState sampler;
    setGlobalObject("sampler", &sampler);
    EXPECT_EQ(evaluate("sampler:setMagFilter(0)"), PE_OK);
    EXPECT_EQ(evaluate("sampler:setMagFilter(4)"), PE_INVALID_ARGUMENT);
    EXPECT_EQ(sampler.m_magFilter, 0);
    // Lua's truth rule applies, not C++'s: false and nil clear the flag, while 0 and the string
    // 'no' set it.
    const struct {
        const char* value;
        bool compare;
    } cases[] = {{"true", true}, {"false", false}, {"0", true}, {"'no'", true}, {"nil", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(evaluate(std::string("sampler:setEnableCompare(") + c.value + ")"), PE_OK);
        EXPECT_EQ((sampler.m_flags & PSamplerStateBase::kCompare) != 0, c.compare);
    }
    // Once made, the state refuses every change, and the script hears it.
    sampler.m_flags |= PSamplerStateBase::kCreated;
    EXPECT_EQ(evaluate("sampler:setLodBias(2)"), PE_ALREADY_SET);
    EXPECT_EQ(sampler.m_lodBias, 0.0f);
}

// Abstract classes report every value read and leave the script's value; a material, which has no
// default construction, ignores it silently.
TEST_F(RenderingScriptTest, ValueReadsOfAbstractAndUnbuildableClassesChangeNothing)
{
    // Each class is read twice below, so 2 means one report per read and not one per class.
    const struct {
        const PClassDescriptor& type;
        size_t reports;
    } cases[] = {{getClassDescriptorFor<PParameterBufferBase>(), 2},
                 {getClassDescriptorFor<PRenderTargetBase>(), 2},
                 {getClassDescriptorFor<PMaterial>(), 0}};
    // The descriptors get raw storage, aligned to the 16 bytes that render targets ask for and
    // zeroed so that a written value stands out.
    alignas(16) unsigned char target[256] = {};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type.getName());
        // A new sink for each class starts the count of lines from nothing.
        CapturingSink sink;
        lua_pushinteger(m_state, 7);
        c.type.getValueFromScriptContext(m_state, target);
        c.type.getValueFromScriptContext(m_state, target);
        // The pushed 7 is still there after both reads, so neither popped it. The stack is then
        // emptied for the next class.
        EXPECT_EQ(lua_gettop(m_state), 1);
        lua_settop(m_state, 0);
        EXPECT_EQ(sink.m_lines.size(), c.reports);
        for (const ReportedLine& line : sink.m_lines) {
            EXPECT_EQ(line.channel, PChannel::Error);
            EXPECT_EQ(line.text, "PClassDescriptorAbstract::getValueFromScriptContext: Getting a value for an "
                                 "abstract class from the script context is not supported\n");
        }
    }
    // std::count answers a signed number, so the size is taken with std::ssize to compare like
    // with like.
    EXPECT_EQ(std::count(std::begin(target), std::end(target), 0), std::ssize(target));
}

} // namespace
} // namespace Plinth::Testing
