// Pass states, shader programs, input layouts and debug drawing on the test program's device.
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/d3d11/PD3D11CommandTable.h"
#include "engine/d3d11/PD3D11Context.h"
#include "engine/d3d11/PD3D11DebugDraw.h"
#include "engine/d3d11/PD3D11PassOperations_local.h"
#include "engine/d3d11/PShaderCompiler.h"
#include "engine/d3d11/tests/PipelineTestCalls.h"
#include "engine/d3d11/tests/ResourceTestCalls.h"
#include "engine/d3d11/testsupport/D3D11TestCalls.h"
#include "engine/d3d11/testsupport/D3D11TestEnvironment.h"
#include "engine/device/PD3D11ContextLock.h"
#include "engine/device/PRenderDevice.h"
#include "engine/geometry/PDataBlock.h"
#include "engine/geometry/PDynamicMesh.h"
#include "engine/geometry/PMeshSegment.h"
#include "engine/rendering/effects/PShaderPass.h"
#include "engine/rendering/effects/PShaderProgram.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "engine/rendering/renderer/PPassBindingRecord.h"
#include "engine/rendering/renderer/PRenderCommand.h"
#include "engine/rendering/renderer/PRenderer.h"
#include "engine/rendering/renderer/PRenderThread.h"
#include "engine/rendering/renderer/PViewRecord.h"
#include "engine/rendering/resources/PTexture.h"
#include "engine/rendering/resources/PTextureFormatBase.h"
#include "engine/testsupport/CapturingSink.h"
#include "engine/testsupport/DynamicMeshFixtures.h"

using namespace Plinth;
using namespace Plinth::PRendering;
using namespace Plinth::Testing;

namespace PipelineTests {

// Compares two objects through memcmp, so padding counts as well as the fields, and floats must
// match in bits: 0 and -0 differ here though == would call them equal. Arrays work too, as T is
// then the whole array type and sizeof gives its full size; both sides must therefore have the
// same length. It fits plain descriptions and float arrays, not types that own memory through
// pointers.
template <class T>
bool sameBytes(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// ---- pass states

TEST(PShaderPassStateD3D11, TheDefaultsAreTheDirect3DDefaultsWithoutCullingAndWithMultisampling)
{
    PD3D11RasterizerDesc raster;
    PD3D11DepthStencilDesc depth;
    PD3D11BlendDesc blend;
    getDefaultDescriptions(raster, depth, blend);
    // The expectation starts from the device's own defaults and changes two raster fields. In
    // Direct3D 11 a CullMode of 1 is no culling, where the API's default culls back faces. A new
    // field with another default than the API's fails here unless it is changed in the same way.
    raster.CullMode = 1;
    raster.MultisampleEnable = 1;
    const PShaderPassStateD3D11 state;
    EXPECT_TRUE(sameBytes(state.m_rasterDesc, raster));
    EXPECT_TRUE(sameBytes(state.m_depthDesc, depth));
    EXPECT_TRUE(sameBytes(state.m_blendDesc, blend));
    EXPECT_EQ(state.m_stencilRef, 0);
    EXPECT_EQ(state.m_importantState, 0u);
}

TEST(PShaderPassStateD3D11, TheDeviceGetsTheStoredDescriptionsByteForByte)
{
    // Each case starts from a new state and edits some of its fields, so what a case leaves alone
    // keeps the default. The edits are lambdas without captures, which lets them convert to the
    // plain function pointer.
    struct Case {
        const char* name;
        void (*edit)(PShaderPassStateD3D11&);
    };
    const Case cases[] = {
        {"defaults", [](PShaderPassStateD3D11&) {}},
        {"loaded cull back, clockwise, biased, scissored",
         [](PShaderPassStateD3D11& s) {
             // The values differ from the defaults on purpose: 3 is back-face culling, and
             // multisampling is turned off because a new state has it on. A field left out on the
             // way to the device would read back as its default and fail the comparison.
             s.m_rasterDesc.CullMode = 3;
             s.m_rasterDesc.FrontCounterClockwise = 1;
             s.m_rasterDesc.DepthBias = 7;
             s.m_rasterDesc.SlopeScaledDepthBias = 1.5f;
             s.m_rasterDesc.ScissorEnable = 1;
             s.m_rasterDesc.MultisampleEnable = 0;
         }},
        {"stencil and depth",
         [](PShaderPassStateD3D11& s) {
             s.m_depthDesc.DepthWriteMask = 0;
             s.m_depthDesc.DepthFunc = 4;
             s.m_depthDesc.StencilEnable = 1;
             s.m_depthDesc.StencilReadMask = 0x0f;
             s.m_depthDesc.StencilWriteMask = 0xf0;
             // Front and back faces get different operations, and the read and write masks are
             // complementary, so swapped faces or swapped masks do not compare equal.
             s.m_depthDesc.FrontFace = {2, 3, 4, 5};
             s.m_depthDesc.BackFace = {7, 8, 6, 3};
             s.m_stencilRef = 9;
         }},
        {"blending per target",
         [](PShaderPassStateD3D11& s) {
             // Without independent blending Direct3D 11 uses target 0's entry for all targets, so
             // the flag is needed for target 3 to count. Target 3 is given other factors and a
             // narrower write mask than target 0, and the targets between stay at their defaults,
             // which shows an entry stored at the wrong index.
             s.m_blendDesc.IndependentBlendEnable = 1;
             s.m_blendDesc.RenderTarget[0] = {1, 5, 6, 1, 2, 6, 1, 0x0f};
             s.m_blendDesc.RenderTarget[3] = {1, 2, 2, 4, 2, 1, 5, 0x03};
         }},
    };
    PD3D11ContextLock lock;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PShaderPassStateD3D11 state;
        c.edit(state);
        ASSERT_EQ(state.createStates(), PE_OK);
        // The descriptions are read back from the created objects, not from the state's own
        // fields, so the comparisons cover what the device was really given.
        StateDescriptions held;
        ASSERT_EQ(readStateDescriptions(state, held), PE_OK);
        EXPECT_TRUE(sameBytes(held.m_raster, state.m_rasterDesc));
        EXPECT_TRUE(sameBytes(held.m_depth, state.m_depthDesc));
        EXPECT_TRUE(sameBytes(held.m_blend, state.m_blendDesc));
        // The wireframe object has no stored description of its own. It must equal the raster
        // description in all but the fill mode, so the expected value is a copy with that one
        // field changed. Bias, culling and scissoring thus carry over to wireframe drawing.
        PD3D11RasterizerDesc wireframe = state.m_rasterDesc;
        wireframe.FillMode = PD3D11RasterizerDesc::kFillWireframe;
        EXPECT_TRUE(sameBytes(held.m_wireframe, wireframe));
        state.releaseStates();
    }
}

// The device shares one object among states of equal descriptions: states whose references are
// counted get a depth bias of their own.
void makeDistinct(PShaderPassStateD3D11& state, int32_t bias) { state.m_rasterDesc.DepthBias = 1000 + bias; }

TEST(PShaderPassStateD3D11, CreationMakesOnlyWhatIsMissing)
{
    PD3D11ContextLock lock;
    PD3D11Context& context = getD3D11Context();
    PShaderPassStateD3D11 state;
    // A depth bias of 1001 is used by no other state in these tests, so the raster objects made
    // here are not shared and their reference counts can be predicted.
    makeDistinct(state, 1);
    // Without a device nothing is made, and nothing is taken for made.
    PD3D11Context withoutDevice;
    // The render device is global to the test program, so the real context must be put back before
    // anything else uses it. That is why the check between the two calls is an EXPECT: an ASSERT
    // would leave the test at once and the later tests would run on a context without a device.
    setRenderDevice(&withoutDevice);
    EXPECT_EQ(state.createStates(), PE_NOT_INITIALISED);
    setRenderDevice(&context);
    EXPECT_EQ(state.m_rasterState, nullptr);
    EXPECT_EQ(state.m_blendState, nullptr);

    ASSERT_EQ(state.createStates(), PE_OK);
    // The addresses are kept to tell reuse from replacement. After the second createStates the
    // raster and depth pointers must still be these, while the blend pointer has been refilled.
    ID3D11RasterizerState* const raster = state.m_rasterState;
    ID3D11DepthStencilState* const depth = state.m_depthStencilState;
    ASSERT_NE(raster, nullptr);
    ASSERT_NE(state.m_wireframeRasterState, nullptr);
    ASSERT_NE(depth, nullptr);
    ASSERT_NE(state.m_blendState, nullptr);
    // The state owns one reference for each pointer it holds. Clearing the pointer by hand
    // therefore has to give that reference back first, or the object would never be freed.
    releaseReference(state.m_blendState);
    state.m_blendState = nullptr;
    EXPECT_EQ(state.createStates(), PE_OK);
    EXPECT_NE(state.m_blendState, nullptr);
    EXPECT_EQ(state.m_rasterState, raster);
    EXPECT_EQ(state.m_depthStencilState, depth);
    // A count of 1 shows that the second creation neither asked the device for the raster object
    // again nor added a reference to it. A pointer comparison alone would miss that, because the
    // device returns the same object for an equal description.
    EXPECT_EQ(countReferences(state.m_rasterState), 1u);

    state.releaseStates();
    EXPECT_EQ(state.m_rasterState, nullptr);
    EXPECT_EQ(state.m_wireframeRasterState, nullptr);
    EXPECT_EQ(state.m_blendState, nullptr);
    EXPECT_EQ(state.m_depthStencilState, nullptr);
}

TEST(PShaderPassStateD3D11, CopiesHoldReferencesOfTheirOwn)
{
    PD3D11ContextLock lock;
    PShaderPassStateD3D11 original;
    makeDistinct(original, 2);
    ASSERT_EQ(original.createStates(), PE_OK);
    PShaderPassStateD3D11 copy(original);
    // Blend and depth objects are compared by address alone. Their descriptions are the defaults,
    // which other states may share, so their counts are not fixed. The two raster objects carry
    // the bias of 1002 and can be counted: one reference for the original and one for the copy.
    EXPECT_EQ(copy.m_blendState, original.m_blendState);
    EXPECT_EQ(copy.m_depthStencilState, original.m_depthStencilState);
    EXPECT_EQ(countReferences(copy.m_rasterState), 2u);
    EXPECT_EQ(countReferences(copy.m_wireframeRasterState), 2u);
    // Releasing the original must leave the copy's objects alive with a single reference each. If
    // copying took the pointers without references, the copy would now point at freed objects.
    original.releaseStates();
    EXPECT_EQ(countReferences(copy.m_rasterState), 1u);
    EXPECT_EQ(countReferences(copy.m_wireframeRasterState), 1u);

    // Assignment drops what the target held before taking the other's.
    PShaderPassStateD3D11 other;
    makeDistinct(other, 3);
    ASSERT_EQ(other.createStates(), PE_OK);
    void* const held = other.m_rasterState;
    // The extra reference keeps the old raster object alive through the assignment so that its
    // count can still be read. It goes from 2, the state's and this one, to 1 once the assignment
    // has dropped the state's share; the release two lines on then frees it.
    addReference(held);
    other = copy;
    EXPECT_EQ(countReferences(held), 1u);
    releaseReference(held);
    EXPECT_EQ(other.m_rasterDesc.DepthBias, copy.m_rasterDesc.DepthBias);
    EXPECT_EQ(other.m_rasterState, copy.m_rasterState);
    EXPECT_EQ(countReferences(copy.m_rasterState), 2u);
    // Assigning a state to itself must leave the count at 2, one for each of the two states. An
    // assignment whose releases and new references do not balance in this case would show a
    // different number.
    other = other;
    EXPECT_EQ(countReferences(copy.m_rasterState), 2u);
    other.releaseStates();
    copy.releaseStates();
}

TEST(PShaderPassStateD3D11, TheScratchStateSwitchesPassesToWireframeWhereTheyHaveOne)
{
    PD3D11ContextLock lock;
    PD3D11Context& context = getD3D11Context();
    PShaderPass pass;
    // The record ties the binding to the context. The pass has had no createStates call from the
    // test, and the check below compares what the device has bound with the pointer the pass holds
    // after bindState.
    const PPassBindingRecord binding(&context);
    ASSERT_EQ(pass.bindState(binding), PE_OK);
    auto bound = [] {
        // The query hands over a reference of its own, as Direct3D's getters do, and it is given
        // back at once. The returned pointer serves for comparing addresses and must not be used
        // to reach the object.
        void* state = getBoundRasterizerState();
        releaseReference(state);
        return state;
    };
    EXPECT_EQ(bound(), pass.m_state.m_rasterState);

    // The fill mode lives in the shared context's render state and outlasts this test. Its earlier
    // value is kept so that the last line can put it back.
    const bool wasWireframe = context.isWireframe();
    context.getRenderState().setFillMode(1);
    // The same pass is bound through the same record a second time. Only the fill mode has changed
    // since, and the raster object on the device must still follow it, so a bind may not be
    // skipped just because the pass is the one bound last.
    EXPECT_EQ(pass.bindState(binding), PE_OK);
    EXPECT_EQ(bound(), pass.m_state.m_wireframeRasterState);
    // Without a wireframe object the solid state stays.
    ID3D11RasterizerState* const wireframe = pass.m_state.m_wireframeRasterState;
    // The pointer is taken out without a release, so its reference stays with the local variable
    // until it is put back below, and the pass can then release it as usual. The state is applied
    // directly here, because creation fills in missing objects and would hide the fallback to the
    // solid state.
    pass.m_state.m_wireframeRasterState = nullptr;
    EXPECT_EQ(pass.m_state.apply(context), PE_OK);
    EXPECT_EQ(bound(), pass.m_state.m_rasterState);
    pass.m_state.m_wireframeRasterState = wireframe;
    context.getRenderState().setFillMode(wasWireframe ? 1 : 0);
}

// ---- programs

constexpr const char* kVertexSource = R"(
cbuffer Constants : register(b0) { float4 g_offset; };
struct Output { float4 position : SV_Position; float2 uv : TEXCOORD0; };
Output main(float4 position : POSITION, float2 uv : TEXCOORD0)
{
    Output output;
    output.position = position + g_offset;
    output.uv = uv;
    return output;
}
)";

// The inputs repeat the Output struct of the vertex source, semantic for semantic, so that the two
// stages fit together. This source has no constant buffer, which lets a fragment program built
// from it keep a buffer size of 0.
constexpr const char* kPixelSource = R"(
float4 main(float4 position : SV_Position, float2 uv : TEXCOORD0) : SV_Target { return float4(uv, 0, 1); }
)";

// A program of code compiled here, of the given profile code, with its stream description.
void fillProgram(PShaderProgramD3D11& program, const char* source, const char* profile, const char* storedProfile)
{
    // The code is compiled for one profile and the program is labelled with another argument, so
    // the two can disagree. The profile test uses this: its code is built for vs_4_0 and labelled
    // vs50. The helper returns void because gtest's ASSERT macros leave a function with a plain
    // return.
    std::vector<uint8_t> code;
    ASSERT_EQ(compileShader(source, "PipelineTests", "main", profile, code), PE_OK);
    ASSERT_EQ(program.m_compiledCode.resize(uint32_t(code.size())), PE_OK);
    std::memcpy(program.m_compiledCode.getElements(), code.data(), code.size());
    // The fifth character stays zero and ends the string after the four that are copied. The
    // stored profile must have at least four characters, since exactly four are read from it.
    char text[5] = {};
    std::memcpy(text, storedProfile, 4);
    program.m_shaderProfile = makeShaderProfile(text);
}

void describeStreams(PStreamInputLayoutD3D11& layout)
{
    // The names and formats follow the inputs of kVertexSource: POSITION from slot 0 and TEXCOORD,
    // whose index 0 matches TEXCOORD0 in the shader, from slot 1. Entry 1 is left without a name,
    // so the layout has to be built from entries 0 and 2 and not from the first two.
    ASSERT_EQ(layout.m_streams.resize(3), PE_OK);
    ASSERT_EQ(layout.m_streams[0].m_semantic.set("POSITION"), PE_OK);
    layout.m_streams[0].m_d3dFormat = 2; // four floats
    // An unnamed entry takes no element.
    ASSERT_EQ(layout.m_streams[2].m_semantic.set("TEXCOORD"), PE_OK);
    layout.m_streams[2].m_d3dFormat = 16; // two floats
    layout.m_streams[2].m_inputSlot = 1;
}

TEST(PShaderProgramD3D11, ProgramsCompiledAtRunTimeMakeTheirShadersBuffersAndLayoutsOnce)
{
    PShaderVertexProgram vertex(nullptr);
    fillProgram(vertex, kVertexSource, "vs_4_0", "vs40");
    describeStreams(vertex.m_inputLayout);
    // Sixteen bytes are the one float4, g_offset, in the vertex source's constant buffer. Direct3D
    // 11 takes constant buffer sizes in multiples of 16. The program keeps a copy in memory of the
    // same size, which is checked below.
    vertex.m_constantBufferSize = 16;
    EXPECT_EQ(vertex.createPlatformData(), PE_OK);
    ASSERT_NE(vertex.m_shader, nullptr);
    ASSERT_NE(vertex.m_constantBuffer, nullptr);
    ASSERT_NE(vertex.m_inputLayout.m_inputLayout, nullptr);
    EXPECT_EQ(vertex.m_constantBufferCopy.getCount(), 16u);
    // The pointers are kept to show that a second createPlatformData is harmless: it succeeds,
    // keeps the same shader and layout and adds no reference. Code that needs the objects may
    // therefore call it without asking whether they exist.
    void* const shader = vertex.m_shader;
    void* const layout = vertex.m_inputLayout.m_inputLayout;
    EXPECT_EQ(vertex.createPlatformData(), PE_OK);
    EXPECT_EQ(static_cast<void*>(vertex.m_shader), shader);
    EXPECT_EQ(static_cast<void*>(vertex.m_inputLayout.m_inputLayout), layout);
    EXPECT_EQ(countReferences(vertex.m_shader), 1u);

    PShaderFragmentProgram fragment(nullptr);
    fillProgram(fragment, kPixelSource, "ps_4_0", "ps40");
    EXPECT_EQ(fragment.createPlatformData(), PE_OK);
    EXPECT_NE(fragment.m_shader, nullptr);
    // A size of 0 makes no constant buffer.
    EXPECT_EQ(fragment.m_constantBuffer, nullptr);
    EXPECT_EQ(fragment.m_constantBufferCopy.getCount(), 0u);
}

TEST(PShaderProgramD3D11, RefusedCodeMakesNothingAndIsTriedAgain)
{
    PShaderFragmentProgram fragment(nullptr);
    ASSERT_EQ(fragment.m_compiledCode.resize(64), PE_OK);
    // Sixty-four equal bytes are no shader container, so the device refuses them. The constant
    // buffer size is set as well to show the order of work: the shader is tried first, and its
    // failure ends the call before the buffer is made.
    std::memset(fragment.m_compiledCode.getElements(), 0x5a, 64);
    fragment.m_constantBufferSize = 16;
    EXPECT_EQ(fragment.createPlatformData(), PE_UNKNOWN_ERROR);
    EXPECT_EQ(fragment.m_shader, nullptr);
    EXPECT_EQ(fragment.m_constantBuffer, nullptr);
    // The same program object gets valid code and succeeds, so a failure is not remembered and
    // needs no reset before the next try. The buffer size set earlier still holds, and the
    // constant buffer now appears with the shader.
    fillProgram(fragment, kPixelSource, "ps_4_0", "ps40");
    EXPECT_EQ(fragment.createPlatformData(), PE_OK);
    EXPECT_NE(fragment.m_shader, nullptr);
    EXPECT_NE(fragment.m_constantBuffer, nullptr);

    // A layout naming a semantic the code does not read is refused; the shader stays.
    PShaderVertexProgram vertex(nullptr);
    fillProgram(vertex, kVertexSource, "vs_4_0", "vs40");
    // The single NORMAL element leaves the POSITION and TEXCOORD inputs of the vertex source
    // without a description, and Direct3D 11 will not make a layout for a shader whose inputs are
    // not all described. The error comes after the shader was made, so a program can hold a shader
    // and no layout.
    ASSERT_EQ(vertex.m_inputLayout.m_streams.resize(1), PE_OK);
    ASSERT_EQ(vertex.m_inputLayout.m_streams[0].m_semantic.set("NORMAL"), PE_OK);
    EXPECT_EQ(vertex.createPlatformData(), PE_UNKNOWN_ERROR);
    EXPECT_NE(vertex.m_shader, nullptr);
    EXPECT_EQ(vertex.m_inputLayout.m_inputLayout, nullptr);
}

TEST(PShaderProgramD3D11, AProfileTheDeviceCannotRunIsReportedAndLeavesTheShaderOut)
{
    ScopedD3D11Seams seams;
    // The device is reported as feature level 10.1, below what the 5.0 profiles need. The bytecode
    // itself is built for 4.0 and would be accepted, so the stored profile alone decides that the
    // shaders are left out.
    seams.seams().m_reportedFeatureLevel = kFeatureLevel10_1;
    PShaderVertexProgram vertex(nullptr);
    fillProgram(vertex, kVertexSource, "vs_4_0", "vs50");
    describeStreams(vertex.m_inputLayout);
    vertex.m_constantBufferSize = 16;
    PShaderFragmentProgram fragment(nullptr);
    fillProgram(fragment, kPixelSource, "ps_4_0", "ps50");
    // The sink starts to capture after both programs have been compiled, so the two lines it holds
    // come from the createPlatformData calls, in the order of those calls.
    CapturingSink sink;
    // An unsupported profile is no error to the caller: the result is PE_OK and the sole signs are
    // the warning and the null shader. Code that needs the shader has to look at the pointer and
    // not just at the result.
    EXPECT_EQ(vertex.createPlatformData(), PE_OK);
    EXPECT_EQ(fragment.createPlatformData(), PE_OK);
    ASSERT_EQ(sink.m_lines.size(), 2u);
    EXPECT_EQ(sink.m_lines[0].channel, PChannel::Warning);
    EXPECT_EQ(sink.m_lines[0].text, "Unable to compile vertex shader - profile not supported.\n");
    EXPECT_EQ(sink.m_lines[1].text, "Unable to compile pixel shader - profile not supported.\n");
    EXPECT_EQ(vertex.m_shader, nullptr);
    EXPECT_EQ(fragment.m_shader, nullptr);
    // The constant buffer and the input layout are still made.
    EXPECT_NE(vertex.m_constantBuffer, nullptr);
    EXPECT_NE(vertex.m_inputLayout.m_inputLayout, nullptr);
}

TEST(PShaderPassD3D11, BindingProgramsRecordsThemAndSetsEachStagesShader)
{
    PD3D11ContextLock lock;
    PD3D11Context& context = getD3D11Context();
    PShaderVertexProgram vertex(nullptr);
    fillProgram(vertex, kVertexSource, "vs_4_0", "vs40");
    describeStreams(vertex.m_inputLayout);
    PShaderFragmentProgram fragment(nullptr);
    fillProgram(fragment, kPixelSource, "ps_4_0", "ps40");
    PShaderPass pass;
    pass.m_vertexProgram = &vertex;
    pass.m_fragmentProgram = &fragment;
    PPassBindingRecord binding(&context);
    // The test never calls createPlatformData here, so binding has to make the objects itself. The
    // record then names the pass and its programs, while the context's binding cache names the
    // device shaders, with null for the stages the pass does not use.
    ASSERT_EQ(bindPassPrograms(binding, pass), PE_OK);
    EXPECT_EQ(binding.m_programsPass, &pass);
    EXPECT_EQ(binding.m_vertexProgram, &vertex);
    EXPECT_EQ(binding.m_fragmentProgram, &fragment);
    EXPECT_EQ(binding.m_geometryProgram, nullptr);
    EXPECT_EQ(binding.m_computeProgram, nullptr);
    // The programs' objects were made on the way.
    ASSERT_NE(vertex.m_shader, nullptr);
    ASSERT_NE(vertex.m_inputLayout.m_inputLayout, nullptr);
    EXPECT_EQ(context.getBindingCache().m_vertexShader, vertex.m_shader);
    EXPECT_EQ(context.getBindingCache().m_pixelShader, fragment.m_shader);
    EXPECT_EQ(context.getBindingCache().m_geometryShader, nullptr);
    EXPECT_EQ(context.getBindingCache().m_computeShader, nullptr);

    // A program the device refuses stops the binding with its error.
    PShaderFragmentProgram refused(nullptr);
    // Sixteen bytes cannot be a shader, so creation fails during the bind. The record names the
    // refused program all the same: it is written before the device objects are made, and after an
    // error it does not prove that the program's shader is on the device.
    ASSERT_EQ(refused.m_compiledCode.resize(16), PE_OK);
    pass.m_fragmentProgram = &refused;
    EXPECT_EQ(bindPassPrograms(binding, pass), PE_UNKNOWN_ERROR);
    EXPECT_EQ(binding.m_fragmentProgram, &refused);
    // Nothing stays bound that the programs' destruction would release.
    pass.m_fragmentProgram = nullptr;
    // Binding a pass with empty program slots is what clears the stages: a null program sets a
    // null shader, it does not leave the earlier one in place.
    pass.m_vertexProgram = nullptr;
    EXPECT_EQ(bindPassPrograms(binding, pass), PE_OK);
    EXPECT_EQ(context.getBindingCache().m_vertexShader, nullptr);
    EXPECT_EQ(context.getBindingCache().m_pixelShader, nullptr);
}

// ---- rings and debug drawing

TEST(PD3D11DynamicRing, BuffersAreASixteenthOfTheTotals)
{
    struct Case {
        uint32_t vertexTotal, indexTotal, vertexBytes, indexBytes;
    };
    // A total of 0 stands for a default, giving 65536 bytes for vertices and 16384 for indices.
    // Other totals are divided by 16: 4194304 / 16 = 262144, and an index total of 160 gives 10,
    // so a small index total is not raised to the default. Each index buffer then has 16 bytes
    // added, which makes 26 in the last case.
    const Case cases[] = {
        {0, 0, 65536, 16384 + 16},
        {1048576, 262144, 65536, 16384 + 16},
        {4194304, 160, 262144, 10 + 16},
    };
    for (const Case& c : cases) {
        PD3D11DynamicRing ring;
        ring.setBufferSizes(c.vertexTotal, c.indexTotal);
        EXPECT_EQ(ring.m_vertexBufferBytes, c.vertexBytes) << c.vertexTotal;
        EXPECT_EQ(ring.m_indexBufferBytes, c.indexBytes) << c.indexTotal;
    }
}

TEST(PD3D11DynamicRing, SelectingASlotClearsOnlyItsCounts)
{
    PD3D11Context& context = getD3D11Context();
    for (uint32_t slot = 0; slot < kTransientBufferCount; ++slot) {
        // Both rings are given non-zero counts in all slots, so that a selection that clears too
        // much or misses one ring can be seen. Slot 3 has to read 0 in both rings afterwards,
        // while the others keep 16 and 4.
        context.getRings().getCpuRing().m_vertexBytesWritten[slot] = context.getRings().getGpuRing().m_vertexBytesWritten[slot] = 16;
        context.getRings().getCpuRing().m_indexBytesWritten[slot] = context.getRings().getGpuRing().m_indexBytesWritten[slot] = 4;
    }
    EXPECT_EQ(context.selectRingSlot(3), PE_OK);
    EXPECT_EQ(context.getRings().getSlot(), 3u);
    for (uint32_t slot = 0; slot < kTransientBufferCount; ++slot) {
        const uint32_t vertexBytes = slot == 3 ? 0 : 16;
        const uint32_t indexBytes = slot == 3 ? 0 : 4;
        EXPECT_EQ(context.getRings().getCpuRing().m_vertexBytesWritten[slot], vertexBytes) << slot;
        EXPECT_EQ(context.getRings().getGpuRing().m_vertexBytesWritten[slot], vertexBytes) << slot;
        EXPECT_EQ(context.getRings().getCpuRing().m_indexBytesWritten[slot], indexBytes) << slot;
        EXPECT_EQ(context.getRings().getGpuRing().m_indexBytesWritten[slot], indexBytes) << slot;
    }
    // Valid slots run from 0 to kTransientBufferCount - 1. The count itself is refused, and the
    // slot chosen before stays current.
    EXPECT_EQ(context.selectRingSlot(kTransientBufferCount), PE_OUT_OF_RANGE);
    EXPECT_EQ(context.getRings().getSlot(), 3u);
    // The context is shared by the tests, so slot 0 is made current again. The other slots keep
    // their counts, which is why a test that places data selects its slot first: the selection is
    // what empties it.
    EXPECT_EQ(context.selectRingSlot(0), PE_OK);
}

TEST(PD3D11DynamicRing, TheDeviceMadeBothRingsWithAlignedCopiesAndUploadsWrittenSlots)
{
    PD3D11ContextLock lock;
    PD3D11Context& context = getD3D11Context();
    for (uint32_t slot = 0; slot < kTransientBufferCount; ++slot) {
        SCOPED_TRACE(slot);
        ASSERT_NE(context.getRings().getCpuRing().m_vertexBuffers[slot], nullptr);
        ASSERT_NE(context.getRings().getCpuRing().m_indexBuffers[slot], nullptr);
        // The copies in memory start on 16-byte boundaries, the same step in which the blocks are
        // placed, so a block whose offset is a multiple of 16 has an aligned address too.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(context.getRings().getCpuRing().m_vertexCopies[slot]) % 16, 0u);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(context.getRings().getCpuRing().m_indexCopies[slot]) % 16, 0u);
        EXPECT_NE(context.getRings().getGpuRing().m_vertexViews[slot], nullptr);
        EXPECT_NE(context.getRings().getGpuRing().m_indexViews[slot], nullptr);
    }
    EXPECT_EQ(context.getRings().getCpuRing().m_vertexBufferBytes, context.getRings().getVertexBytes() / kTransientBufferCount);
    ASSERT_EQ(context.selectRingSlot(5), PE_OK);
    std::memset(context.getRings().getCpuRing().m_vertexCopies[5], 0x11, 64);
    context.getRings().getCpuRing().m_vertexBytesWritten[5] = 64;
    // The index count is set to the whole buffer, the 16 added bytes included, so the upload is
    // tried at its upper limit as well as with the 64 bytes of vertices.
    context.getRings().getCpuRing().m_indexBytesWritten[5] = context.getRings().getCpuRing().m_indexBufferBytes;
    EXPECT_EQ(context.uploadRingSlot(5), PE_OK);
    EXPECT_EQ(context.uploadRingSlot(kTransientBufferCount), PE_OUT_OF_RANGE);
    EXPECT_EQ(context.selectRingSlot(0), PE_OK);
}

TEST(PD3D11DynamicRing, DrawBlocksArePlacedBehindWhatTheSlotHoldsAndKeepTheRingsBuffersAlive)
{
    PD3D11ContextLock lock;
    PD3D11Context& context = getD3D11Context();
    ASSERT_EQ(context.selectRingSlot(5), PE_OK);
    // The slot starts with 16 bytes taken, as if an earlier draw had used them. The first block
    // must then begin at 16, which tells placing behind the earlier data from placing at the
    // start.
    context.getRings().getCpuRing().m_vertexBytesWritten[5] = 16;
    PGeometry::PDataBlock first;
    PGeometry::PDataBlock empty;
    PGeometry::PDataBlock second;
    PGeometry::PIndexDataBlock indices;
    first.m_dataSize = 20;
    second.m_dataSize = 32;
    indices.m_dataSize = 6;
    PGeometry::PDataBlockD3D11* blocks[] = {&first, &empty, &second};
    void* vertexBuffer = context.getRings().getCpuRing().m_vertexBuffers[5];
    const uint32_t references = countReferences(vertexBuffer);

    ASSERT_EQ(context.placeDataBlocks(PD3D11Context::kCpuRing, blocks, 3, &indices), PE_OK);
    // Offsets advance by sizes rounded up to 16. The first block takes 20 bytes, rounded to 32,
    // from 16 to 48; the empty one takes none; the second takes 32, from 48 to 80. The 80 is what
    // the slot's count shows afterwards.
    EXPECT_EQ(first.m_offsetInVertexBuffer, 16u);
    EXPECT_EQ(second.m_offsetInVertexBuffer, 48u);
    EXPECT_EQ(first.m_cpuData, context.getRings().getCpuRing().m_vertexCopies[5] + 16);
    EXPECT_EQ(second.m_cpuData, context.getRings().getCpuRing().m_vertexCopies[5] + 48);
    EXPECT_EQ(first.m_buffers[0].m_buffer, vertexBuffer);
    EXPECT_TRUE(first.isBound() && second.isBound() && indices.isBound());
    EXPECT_FALSE(empty.isBound());
    EXPECT_EQ(first.m_dataFlags, 0);
    EXPECT_EQ(indices.m_buffers[0].m_buffer, context.getRings().getCpuRing().m_indexBuffers[5]);
    // The rounding is written back into the block: 6 bytes of indices become 16. Code that needs
    // the real size after placement has to keep it elsewhere or work it out from the element
    // count.
    EXPECT_EQ(indices.m_dataSize, 16u);
    EXPECT_EQ(context.getRings().getCpuRing().m_vertexBytesWritten[5], 80u);
    EXPECT_EQ(context.getRings().getCpuRing().m_indexBytesWritten[5], 16u);
    // The two blocks with bytes hold one reference each on the shared vertex buffer and the empty
    // block holds none. This keeps the buffer alive while the blocks are bound, and each reference
    // must be given back through unbind.
    EXPECT_EQ(countReferences(vertexBuffer), references + 2);

    // A draw that does not fit what is left changes nothing; neither does another ring.
    second.m_dataSize = context.getRings().getCpuRing().m_vertexBufferBytes;
    EXPECT_EQ(context.placeDataBlocks(PD3D11Context::kCpuRing, blocks, 3, nullptr), PE_OUT_OF_MEMORY);
    EXPECT_EQ(context.placeDataBlocks(2, blocks, 3, nullptr), PE_INVALID_ARGUMENT);
    EXPECT_EQ(context.getRings().getCpuRing().m_vertexBytesWritten[5], 80u);
    EXPECT_EQ(first.m_offsetInVertexBuffer, 16u);

    // Releasing the blocks gives back their references only.
    EXPECT_EQ(first.unbind(), PE_OK);
    EXPECT_EQ(second.unbind(), PE_OK);
    EXPECT_EQ(indices.unbind(), PE_OK);
    EXPECT_EQ(countReferences(vertexBuffer), references);

    // In the GPU-written ring the data has no processor address, and compute work writes every
    // block with bytes through the slot's view.
    second.m_dataSize = 32;
    ASSERT_EQ(context.placeDataBlocks(PD3D11Context::kGpuRing, blocks, 3, &indices), PE_OK);
    // In this ring a non-null m_cpuData does not mean memory that can be written. Code that fills
    // blocks must not take the pointer as permission to copy into it.
    EXPECT_NE(first.m_cpuData, nullptr);
    EXPECT_NE(first.m_cpuData, static_cast<const void*>(context.getRings().getCpuRing().m_vertexCopies[5]));
    EXPECT_EQ(first.m_buffers[0].m_buffer, context.getRings().getGpuRing().m_vertexBuffers[5]);
    EXPECT_EQ(first.m_buffers[0].m_sharedView, context.getRings().getGpuRing().m_vertexViews[5]);
    EXPECT_EQ(empty.m_buffers[0].m_sharedView, nullptr);
    // The block without bytes counts as bound here, though it has no view, while in the
    // CPU-written ring it did not. It is therefore unbound with the others below.
    EXPECT_TRUE(empty.isBound());
    EXPECT_EQ(indices.m_buffers[0].m_sharedView, context.getRings().getGpuRing().m_indexViews[5]);
    // Selecting the slot emptied it in both rings, and the 16 bytes set at the start went to the
    // CPU-written ring alone. This count is thus just the two rounded blocks, 32 + 32 = 64.
    EXPECT_EQ(context.getRings().getGpuRing().m_vertexBytesWritten[5], 64u);
    for (PGeometry::PDataBlockD3D11* block : blocks)
        EXPECT_EQ(block->unbind(), PE_OK);
    EXPECT_EQ(indices.unbind(), PE_OK);
    EXPECT_EQ(context.selectRingSlot(0), PE_OK);
}

// A job's bytes sent while their slot is mapped and the slot's upload together fill the buffers:
// only whole lines are taken early, so bytes written into a line's rest after the send still go
// up, and a batch selected again without its upload leaves no line passing for sent.
TEST(PD3D11DynamicRing, BytesSentDuringABatchAndTheUploadTogetherFillTheSlotsBuffers)
{
    PD3D11ContextLock lock;
    PD3D11Context& context = getD3D11Context();
    PD3D11CpuRing& ring = context.getRings().getCpuRing();
    constexpr uint32_t kSlot = 6;
    const auto readBack = [](ID3D11Buffer* buffer, size_t bytes) {
        std::vector<uint8_t> contents;
        // The read-back returns the whole device buffer, of which the test has filled the front,
        // so the rest is cut off before comparing.
        EXPECT_EQ(readBuffer(buffer, contents), PE_OK);
        contents.resize(bytes);
        return contents;
    };
    // Consecutive values make a line that was lost, repeated or shifted visible. The three
    // patterns run from 1 to 80, from 200 to 215 and from 100 to 147, so none wraps past 255 and
    // the two vertex batches differ at each offset.
    const auto pattern = [](size_t bytes, uint8_t first) {
        std::vector<uint8_t> values(bytes);
        std::iota(values.begin(), values.end(), first);
        return values;
    };

    // A block of 40 bytes (two lines and a half) sent, then its rest written; a block never sent;
    // one line of indices sent.
    ASSERT_EQ(context.selectRingSlot(kSlot), PE_OK);
    PGeometry::PDataBlock sent;
    PGeometry::PDataBlock unsent;
    PGeometry::PIndexDataBlock indices;
    // The 40 bytes are rounded to 48 when placed, so the unsent block covers bytes 48 to 79 and
    // the slot holds 80 in all.
    sent.m_dataSize = 40;
    unsent.m_dataSize = 32;
    indices.m_dataSize = 16;
    PGeometry::PDataBlockD3D11* blocks[] = {&sent, &unsent};
    ASSERT_EQ(context.placeDataBlocks(PD3D11Context::kCpuRing, blocks, 2, &indices), PE_OK);
    const std::vector<uint8_t> vertices = pattern(80, 1);
    const std::vector<uint8_t> indexBytes = pattern(16, 200);
    std::memcpy(ring.m_vertexCopies[kSlot], vertices.data(), 40);
    std::memcpy(ring.m_indexCopies[kSlot], indexBytes.data(), 16);
    // Of the 40 bytes, the two whole lines, 0 to 31, can go early. Bytes 32 to 39 share their line
    // with bytes not yet written, so they have to wait for the upload. Sending that third line now
    // and marking it as done would lose bytes 40 to 47.
    context.sendPlacedBytes(sent.m_cpuData, 40);
    context.sendPlacedBytes(indices.m_cpuData, 16);
    // This memory lies outside the ring's copies, and the call has to ignore it. It is a full line
    // long, so it is the address and not the length that rules it out.
    const uint8_t elsewhere[16] = {};
    context.sendPlacedBytes(elsewhere, sizeof(elsewhere));
    // This fills the rest of the sent block's third line, bytes 40 to 47, and the whole unsent
    // block behind it. The upload has to bring both, along with the half line that the send left
    // behind.
    std::memcpy(ring.m_vertexCopies[kSlot] + 40, vertices.data() + 40, 40);
    ASSERT_EQ(context.uploadRingSlot(kSlot), PE_OK);
    EXPECT_EQ(readBack(ring.m_vertexBuffers[kSlot], 80), vertices);
    EXPECT_EQ(readBack(ring.m_indexBuffers[kSlot], 16), indexBytes);

    // Sent, then dropped by selecting the slot anew; the next batch sends nothing.
    ASSERT_EQ(context.selectRingSlot(kSlot), PE_OK);
    // Forty-eight bytes are three whole lines, so this time the send can take the entire block and
    // nothing of it is left for an upload.
    sent.m_dataSize = 48;
    ASSERT_EQ(context.placeDataBlocks(PD3D11Context::kCpuRing, blocks, 1, nullptr), PE_OK);
    std::memcpy(ring.m_vertexCopies[kSlot], vertices.data(), 48);
    context.sendPlacedBytes(sent.m_cpuData, 48);
    // Selecting the slot again must also forget which lines were sent. The new bytes are written
    // without a send, so the upload has to carry all three lines; if the old marks survived, the
    // buffer would still hold 1 to 48 in place of 100 to 147.
    ASSERT_EQ(context.selectRingSlot(kSlot), PE_OK);
    ASSERT_EQ(context.placeDataBlocks(PD3D11Context::kCpuRing, blocks, 1, nullptr), PE_OK);
    const std::vector<uint8_t> next = pattern(48, 100);
    std::memcpy(ring.m_vertexCopies[kSlot], next.data(), 48);
    ASSERT_EQ(context.uploadRingSlot(kSlot), PE_OK);
    EXPECT_EQ(readBack(ring.m_vertexBuffers[kSlot], 48), next);

    for (PGeometry::PDataBlockD3D11* block : blocks)
        EXPECT_EQ(block->unbind(), PE_OK);
    EXPECT_EQ(indices.unbind(), PE_OK);
    EXPECT_EQ(context.selectRingSlot(0), PE_OK);
}

// A dynamic segment of positions and per-instance transforms, with 16-bit indices, prepared into the
// CPU-written ring: its blocks borrow the ring's buffers, and the instance count is what the update
// wrote into the per-instance block.
TEST(PD3D11DynamicRing, APreparedSegmentIsPlacedInTheRingBeforeItsUpdateFillsIt)
{
    PD3D11ContextLock lock;
    PD3D11Context& context = getD3D11Context();
    ASSERT_EQ(context.selectRingSlot(3), PE_OK);
    PGeometry::Testing::RecordingDynamicMesh mesh;
    mesh.setSegments({{{{"Vertex", 0, 2}, {"InstanceTransform0", 0, 3}}, 4, -6}});
    // The mesh's update reports 7 elements written, a number that appears nowhere in the layout.
    // When prepareSegment returns 7 instances, the value can only have come from the update.
    mesh.m_writtenElements = 7;
    // The blocks are laid out in raw storage, aligned for their type, and the array below borrows
    // that storage without owning it. The storage has to outlive the array, and no destructor runs
    // for the blocks, which is sound because they hold no references on the ring's buffers.
    alignas(PGeometry::PDataBlock) unsigned char storage[2 * sizeof(PGeometry::PDataBlock)];
    auto* laidOut = reinterpret_cast<PGeometry::PDataBlock*>(storage);
    PGeometry::PDataBlock* needed[2];
    const PGeometry::PRenderDataType* types[] = {PGeometry::Testing::renderDataType("Vertex"),
                                                 PGeometry::Testing::renderDataType("InstanceTransform0")};
    ASSERT_EQ(mesh.layOutSegmentBlocks(types, 0, laidOut, needed), 2u);
    PArray<PGeometry::PDataBlock> blocks;
    ASSERT_EQ(blocks.setBorrowedStorage(laidOut, 2), PE_OK);
    PGeometry::PIndexDataBlock indices;
    // The transient type marks the block as a borrower: binding it takes no reference and
    // unbinding gives none back. The blocks in the placement test above do not set it, and there
    // the buffer's count rises by one for each bound block.
    indices.setMemoryType(PGeometry::kTransientMemoryType);
    indices.m_type = 12;
    indices.m_elementCount = 6;
    // Six 16-bit indices make 12 bytes. The data pointer is null because the ring supplies the
    // address during placement.
    indices.setData(nullptr, 12);
    void* vertexBuffer = context.getRings().getCpuRing().m_vertexBuffers[3];
    void* indexBuffer = context.getRings().getCpuRing().m_indexBuffers[3];
    const uint32_t references = countReferences(vertexBuffer);
    const uint32_t indexReferences = countReferences(indexBuffer);

    PThreadPoolJob* job = nullptr;
    uint32_t instances = 0;
    ASSERT_EQ(mesh.prepareSegment(context, nullptr, job, instances, 0, nullptr, blocks, &indices), PE_OK);
    // No job comes back, so the update has already run inside prepareSegment. It was handed the
    // blocks after they were placed, which is why it could write straight to their addresses.
    EXPECT_EQ(job, nullptr);
    EXPECT_EQ(mesh.m_updatedBlocks, (std::vector<PGeometry::PDataBlock*>{&laidOut[0], &laidOut[1]}));
    EXPECT_EQ(mesh.m_updatedIndices, &indices);
    EXPECT_EQ(laidOut[0].m_cpuData, context.getRings().getCpuRing().m_vertexCopies[3]);
    // The four positions of three floats take 4 x 12 = 48 bytes, already a multiple of 16, so the
    // transforms follow without a gap.
    EXPECT_EQ(laidOut[1].m_cpuData, context.getRings().getCpuRing().m_vertexCopies[3] + 48);
    EXPECT_EQ(laidOut[1].m_buffers[0].m_buffer, vertexBuffer);
    EXPECT_EQ(indices.m_cpuData, context.getRings().getCpuRing().m_indexCopies[3]);
    EXPECT_FALSE(mesh.hasPendingGeometry(0, laidOut, &indices));
    EXPECT_EQ(instances, 7u);
    EXPECT_EQ(countReferences(vertexBuffer), references) << "transient blocks are never released";
    // Unbinding one lets the borrowed buffer go without releasing it.
    EXPECT_EQ(indices.unbind(), PE_OK);
    EXPECT_EQ(indices.m_buffers[0].m_buffer, nullptr);
    EXPECT_EQ(countReferences(indexBuffer), indexReferences);
    EXPECT_EQ(context.selectRingSlot(0), PE_OK);
}

// Without an index block a segment draws the first non-zero element count of its blocks.
TEST(PD3D11DynamicRing, ASegmentWithoutIndicesDrawsTheFirstNonZeroElementCount)
{
    // The counting helper takes a plain function and one untyped argument, so all that the draw
    // needs is gathered in this struct and the lambda captures nothing.
    struct Draw {
        PGeometry::Testing::RecordingDynamicMesh m_mesh;
        PGeometry::PMeshSegment m_segment;
        PDrawPayload m_payload = {};
        PArray<PGeometry::PDataBlock> m_blocks;
        uint32_t m_instances = 0;
        bool m_drawn = false;
    } draw;
    PD3D11ContextLock lock;
    // With a point list each element is one assembled vertex, so the device's count can be
    // compared directly with the element count.
    draw.m_segment.m_primitiveType = PGeometry::PE_PRIMITIVE_POINTLIST;
    draw.m_payload.m_binding.m_segment = &draw.m_segment;
    ASSERT_EQ(draw.m_blocks.resize(3), PE_OK);
    // The first two blocks keep an element count of 0, and the draw has to pass over them to reach
    // the 40 of the third.
    draw.m_blocks[2].m_elementCount = 40;
    auto run = [](void* argument) {
        Draw& d = *static_cast<Draw*>(argument);
        const uint32_t type = d.m_segment.m_primitiveType;
        PD3D11Context& context = getD3D11Context();
        // An instance count of 0 selects the plain draw. Later in the test 3 selects the instanced
        // one, for which 40 points are assembled three times, giving 120.
        d.m_drawn = d.m_instances ? d.m_mesh.drawSegmentInstanced(context, nullptr, 1, d.m_payload, type, d.m_blocks,
                                                                  nullptr, 0, d.m_instances)
                                  : d.m_mesh.drawSegment(context, nullptr, 1, d.m_payload, type, d.m_blocks, nullptr,
                                                         0);
    };
    const int64_t vertices = countAssembledVertices(run, &draw);
    if (vertices < 0)
        GTEST_SKIP() << "the device does not count assembled vertices";
    EXPECT_EQ(vertices, 40);
    EXPECT_TRUE(draw.m_drawn);
    draw.m_instances = 3;
    EXPECT_EQ(countAssembledVertices(run, &draw), 120);
    draw.m_blocks[2].m_elementCount = 0;
    EXPECT_EQ(countAssembledVertices(run, &draw), 0);
    EXPECT_TRUE(draw.m_drawn) << "nothing to draw is no failure";
}

TEST(PD3D11DebugDraw, TheConstantsRemapDepthAfterTheTransform)
{
    const float colour[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    float constants[20];
    makeDebugDrawConstants(nullptr, colour, constants);
    // The matrix is stored column by column, followed by the colour. The third and fourth columns
    // show the remap z' = (z + w) / 2, which takes a depth range of -w to w to Direct3D's 0 to w.
    // A null transform stands for the identity.
    const float identity[20] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0.5f, 1, 0.25f, 0.5f, 0.75f, 1.0f};
    EXPECT_TRUE(sameBytes(constants, identity));

    PMatrix4 transform;
    for (uint32_t i = 0; i < 16; ++i)
        transform.m_elements[i] = float(i + 1);
    makeDebugDrawConstants(&transform, colour, constants);
    // Column c: x, y and w as given, z halfway between z and w.
    const float expected[16] = {1, 2, 3.5f, 4, 5, 6, 7.5f, 8, 9, 10, 11.5f, 12, 13, 14, 15.5f, 16};
    EXPECT_TRUE(std::equal(expected, expected + 16, constants));
}

TEST(PD3D11DebugDraw, RecordsTakeTheIndexedEntriesAndLeaveTheRestAlone)
{
    const float positions[3][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    const float second[3][4] = {{-1, -2, -3, -4}, {-5, -6, -7, -8}, {-9, -10, -11, -12}};
    const uint32_t indices[] = {2, 0, 1};
    float records[2][12];
    // The value 99 marks floats that were not written. Each record has room for 12, and the last
    // four must keep the mark, since the writer fills two positions of four floats.
    std::fill(&records[0][0], &records[0][0] + 24, 99.0f);
    // The 1 is the first entry of the index list to use and the 2 is the number of records.
    // Entries 1 and 2 hold 0 and 1, so those two positions are taken from both arrays and the
    // leading 2 is skipped.
    writeDebugRecords(reinterpret_cast<uint8_t*>(records), positions, second, indices, 1, 2);
    const float expected[2][12] = {{1, 2, 3, 4, -1, -2, -3, -4, 99, 99, 99, 99},
                                   {5, 6, 7, 8, -5, -6, -7, -8, 99, 99, 99, 99}};
    EXPECT_TRUE(sameBytes(records, expected));
    // Without an index list the start counts positions directly, so record 0 gets position 2.
    // Without second positions the floats behind it are left alone, and the -1 from the call
    // before is still there.
    writeDebugRecords(reinterpret_cast<uint8_t*>(records), positions, nullptr, nullptr, 2, 1);
    EXPECT_TRUE(std::equal(positions[2], positions[2] + 4, records[0]));
    EXPECT_EQ(records[0][4], -1.0f);
}

// The red, green, blue bytes of pixel (x, y) of a read-back, rows bottom first.
uint32_t pixelAt(const std::vector<uint8_t>& pixels, uint32_t x, uint32_t y)
{
    // The read-back stores the bottom row first, while y counts from the top. In a target of 64 x
    // 64 the pixel (50, 10) is therefore found at ((63 - 10) x 64 + 50) x 3 = 10326.
    const size_t at = (size_t(D3D11TestEnvironment::kHeight - 1 - y) * D3D11TestEnvironment::kWidth + x) * 3;
    return uint32_t(pixels[at]) << 16 | uint32_t(pixels[at + 1]) << 8 | pixels[at + 2];
}

// Pixel centres in clip space.
float clipX(float x) { return (x + 0.5f) / D3D11TestEnvironment::kWidth * 2.0f - 1.0f; }
// Clip space grows upwards and rows grow downwards, hence the subtraction. The half puts the
// result on the pixel's centre: with 64 rows, row 40 gives 1 - 40.5 / 64 x 2 = -0.265625.
float clipY(float y) { return 1.0f - (y + 0.5f) / D3D11TestEnvironment::kHeight * 2.0f; }

TEST(PD3D11DebugDraw, TrianglesLinesAndPointsLandOnExactPixels)
{
    PD3D11ContextLock lock;
    PD3D11Context& context = getD3D11Context();
    ASSERT_EQ(bindBackBuffer(), PE_OK);
    ASSERT_EQ(clearBackBuffer({0, 0, 0, 1}), PE_OK);

    // The left half, as two triangles through an index list.
    const float corners[4][4] = {{-1, -1, 0, 1}, {-1, 1, 0, 1}, {0, 1, 0, 1}, {0, -1, 0, 1}};
    const uint32_t quad[] = {0, 1, 2, 0, 2, 3};
    EXPECT_EQ(context.drawDebugPoints(2, corners, quad, 6, nullptr, {1, 0, 0, 1}), PE_OK);
    // A line across row 40 and a point at (50, 10).
    const float ends[2][4] = {{-1, clipY(40), 0, 1}, {1, clipY(40), 0, 1}};
    // The line comes after the quad and must cover it on row 40, so the draw order matters; the
    // expected colours below are overridden in the same order.
    EXPECT_EQ(context.drawDebugLines(1, ends, nullptr, nullptr, 2, nullptr, {0, 1, 0, 1}), PE_OK);
    const float point[1][4] = {{clipX(50), clipY(10), 0, 1}};
    EXPECT_EQ(context.drawDebugPoints(0, point, nullptr, 1, nullptr, {0, 0, 1, 1}), PE_OK);

    std::vector<uint8_t> pixels(D3D11TestEnvironment::kWidth * D3D11TestEnvironment::kHeight * 3);
    ASSERT_EQ(context.readBackBuffer(pixels.data()), PE_OK);
    for (uint32_t y = 0; y < D3D11TestEnvironment::kHeight; ++y) {
        for (uint32_t x = 0; x < D3D11TestEnvironment::kWidth; ++x) {
            uint32_t expected = x < 32 ? 0xff0000 : 0;
            if (y == 40)
                expected = 0x00ff00;
            if (x == 50 && y == 10)
                expected = 0x0000ff;
            ASSERT_EQ(pixelAt(pixels, x, y), expected) << x << ", " << y;
        }
    }
}

TEST(PD3D11DebugDraw, RecordedBoundsAreDrawnAsTheEdgesOfTheirBoxesInTheirOwnersColour)
{
    ASSERT_EQ(PRenderThread::instance().initialize(), PE_OK);
    PRenderThread::instance().setCommandTable(&getD3D11CommandTable());
    // One allocation holds both parts of the command buffer, 16 x 4096 bytes followed by room for
    // 16 x 32 commands, and its size must match what is passed on below. It is declared before the
    // renderer, so it is destroyed after it.
    std::vector<uint8_t> block(16 * 4096 + 16 * 32 * sizeof(PRenderCommand));
    PRenderer renderer(&getD3D11Context());
    ASSERT_EQ(renderer.initializeCommandBuffer(block.data(), 16 * 4096, 16 * 32 * sizeof(PRenderCommand)), PE_OK);
    {
        // The lock is confined to this block. The render thread draws on the same context later,
        // so this thread does not keep it locked while the commands are recorded and run.
        PD3D11ContextLock lock;
        ASSERT_EQ(bindBackBuffer(), PE_OK);
        ASSERT_EQ(clearBackBuffer({0, 0, 0, 1}), PE_OK);
        // The clear reaches the back buffer before the render thread draws over it.
        getD3D11Context().submitQueuedWork();
    }

    // Through an identity camera: a mesh instance's box from columns 6 to 46 and rows 20 to 40, moved
    // four columns right by its world matrix, and a box of no instance from columns 20 to 40, rows 25
    // to 35. The boxes are flat, so their depth edges are points and draw nothing.
    PViewRecord camera;
    using Vectormath::Scalar::Aos::Vector4;
    // The target is 64 pixels wide and clip space 2 units, so a pixel is 1 / 32 and 4 / 32 moves
    // the box by four columns. Its sides at 6 and 46 are then expected at 10 and 50.
    const PWorldMatrix moved(Vectormath::Scalar::Aos::Matrix4(Vector4(1, 0, 0, 0), Vector4(0, 1, 0, 0),
                                                              Vector4(0, 0, 1, 0), Vector4(4.0f / 32.0f, 0, 0, 1)));
    const auto box = [](PMeshInstanceBounds& bounds, float left, float top, float right, float bottom) {
        bounds.m_min[0] = clipX(left);
        // The minimum is taken from the bottom row because clip y grows upwards. The heights then
        // come out positive: rows 20 to 40 give 20 / 32 = 0.625.
        bounds.m_min[1] = clipY(bottom);
        bounds.m_min[2] = 0.5f;
        bounds.m_size[0] = clipX(right) - clipX(left);
        bounds.m_size[1] = clipY(top) - clipY(bottom);
    };
    PMeshInstanceBounds instance;
    box(instance, 6, 20, 46, 40);
    instance.m_worldMatrix = &moved;
    // Only whether the record names an instance matters: it is never read through.
    instance.m_meshInstance = reinterpret_cast<PMeshInstance*>(&camera);
    PMeshInstanceBounds other;
    box(other, 20, 25, 40, 35);
    ASSERT_EQ(renderer.drawBoundsDebug(instance, camera), PE_OK);
    ASSERT_EQ(renderer.drawBoundsDebug(other, camera), PE_OK);
    // The order matters: recording draws nothing yet, flushCommands hands the work over, and
    // flushRenderThread comes before the read-back so that the pixels hold the finished boxes. The
    // renderer then finishes recording before the render thread is ended.
    ASSERT_EQ(renderer.flushCommands(), PE_OK);
    flushRenderThread();

    std::vector<uint8_t> pixels(D3D11TestEnvironment::kWidth * D3D11TestEnvironment::kHeight * 3);
    {
        PD3D11ContextLock lock;
        ASSERT_EQ(getD3D11Context().readBackBuffer(pixels.data()), PE_OK);
    }
    renderer.finishRecording();
    PRenderThread::instance().terminate();
    struct Pixel {
        uint32_t m_x;
        uint32_t m_y;
        uint32_t m_colour;
    };
    // Red marks the box that names an instance and green the one that names none. The points lie
    // on the sides of each box, while (30, 30), inside both, stays black because edges are drawn
    // and not faces. The point (8, 30) is left of the moved box.
    const Pixel expected[] = {
        {30, 20, 0xff0000}, {30, 40, 0xff0000}, {10, 30, 0xff0000}, {50, 30, 0xff0000}, {8, 30, 0},
        {30, 25, 0x00ff00}, {30, 35, 0x00ff00}, {20, 30, 0x00ff00}, {40, 30, 0x00ff00}, {30, 30, 0},
    };
    for (const Pixel& pixel : expected)
        EXPECT_EQ(pixelAt(pixels, pixel.m_x, pixel.m_y), pixel.m_colour) << pixel.m_x << ", " << pixel.m_y;
}

TEST(PD3D11DebugDraw, ACubeMapCrossShowsEachFaceInItsCell)
{
    PD3D11ContextLock lock;
    PD3D11Context& context = getD3D11Context();
    // One texel a face, in face order +X, -X, +Y, -Y, +Z, -Z.
    constexpr uint32_t kFaceColours[6] = {0xff0000, 0x00ff00, 0x0000ff, 0xffff00, 0xff00ff, 0x00ffff};
    // Each face gets a colour no other face has, so a face shown in the wrong cell is recognised.
    // The packed colour is split into red, green and blue bytes with full alpha for the RGBA8
    // format.
    uint8_t texels[6][4];
    for (uint32_t face = 0; face < 6; ++face) {
        texels[face][0] = uint8_t(kFaceColours[face] >> 16);
        texels[face][1] = uint8_t(kFaceColours[face] >> 8);
        texels[face][2] = uint8_t(kFaceColours[face]);
        texels[face][3] = 255;
    }
    PTextureCubeMap cube;
    ASSERT_EQ(cube.setDimensions(1, PTextureFormatBase::findStaticFormat("RGBA8"), 0), PE_OK);
    ASSERT_EQ(cube.createPlatformData(texels, true, false, false), PE_OK);
    ASSERT_EQ(bindBackBuffer(), PE_OK);
    ASSERT_EQ(clearBackBuffer({0, 0, 0, 1}), PE_OK);
    ASSERT_EQ(context.getDebugDraw().drawCubeMapCross(cube, 0.0f, 0.0f, 1.0f, 1.0f, nullptr), PE_OK);

    std::vector<uint8_t> pixels(D3D11TestEnvironment::kWidth * D3D11TestEnvironment::kHeight * 3);
    ASSERT_EQ(context.readBackBuffer(pixels.data()), PE_OK);
    // Cell centres, top row first: -X, +Z, +X, then -Z, +Y, -Y.
    const uint32_t faces[2][3] = {{1, 4, 0}, {5, 2, 3}};
    for (uint32_t row = 0; row < 2; ++row) {
        for (uint32_t column = 0; column < 3; ++column) {
            // The centres avoid the borders between cells, which do not fall on whole columns: 64
            // / 3 is not an integer. Rounded down, the columns are 10, 32 and 53 and the rows 16
            // and 48.
            const uint32_t x = (2 * column + 1) * D3D11TestEnvironment::kWidth / 6;
            const uint32_t y = (2 * row + 1) * D3D11TestEnvironment::kHeight / 4;
            EXPECT_EQ(pixelAt(pixels, x, y), kFaceColours[faces[row][column]]) << row << ", " << column;
        }
    }
}

TEST(PD3D11DebugDraw, LongDrawsGoInBatchesThroughConsecutiveBuffers)
{
    PD3D11ContextLock lock;
    PD3D11Context& context = getD3D11Context();
    std::vector<float> coordinates(5000 * 4, 0.0f);
    // Each position is four floats, and this sets the fourth, w, to 1. All points thus lie at the
    // centre of the target; the test looks at the buffers used and not at the pixels.
    for (size_t i = 3; i < coordinates.size(); i += 4)
        coordinates[i] = 1.0f;
    const auto* points = reinterpret_cast<const float(*)[4]>(coordinates.data());
    const uint32_t next = context.getDebugDraw().getNextBuffer();
    EXPECT_EQ(context.drawDebugPoints(0, points, nullptr, 5000, nullptr, {1, 1, 1, 1}), PE_OK);
    // The 5000 points take two buffers, so a batch holds fewer than 5000 points but at least 2500.
    // The next buffer is counted modulo kTransientBufferCount, because the start depends on what
    // was drawn before this test.
    EXPECT_EQ(context.getDebugDraw().getNextBuffer(), (next + 2) % kTransientBufferCount);
    // Even a single point uses up a whole buffer. With the two from the long draw, these calls go
    // once round the set and return to the buffer noted at the start.
    for (uint32_t draw = 0; draw < kTransientBufferCount - 2; ++draw)
        EXPECT_EQ(context.drawDebugPoints(0, points, nullptr, 1, nullptr, {1, 1, 1, 1}), PE_OK);
    EXPECT_EQ(context.getDebugDraw().getNextBuffer(), next);
    // Nothing to draw, or nothing drawable, leaves the buffers as they were.
    EXPECT_EQ(context.drawDebugPoints(0, points, nullptr, 0, nullptr, {1, 1, 1, 1}), PE_OK);
    EXPECT_EQ(context.drawDebugPoints(9, points, nullptr, 1, nullptr, {1, 1, 1, 1}), PE_INVALID_ARGUMENT);
    EXPECT_EQ(context.getDebugDraw().getNextBuffer(), next);
}

} // namespace PipelineTests
