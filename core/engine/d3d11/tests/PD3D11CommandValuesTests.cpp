/*
 * Checks the values that engine commands turn into before they reach Direct3D: flipped rectangles,
 * unpacked colours, mapped state codes and the pass states built from them. No test here
 * initialises a context or needs a device; contexts, render states and clear states are just
 * constructed and then inspected. Commands edit a scratch pass state held by the render state
 * object, while target requests are stored in the context's targets until a bind. Expected numbers
 * are written as plain integers, so a change to a mapping has to be made in these tables as well.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/d3d11/PD3D11CommandValues_local.h"
#include "engine/d3d11/PD3D11Context.h"
#include "engine/d3d11/PD3D11DrawClear.h"
#include "engine/rendering/renderer/PRenderCommand.h"
#include "engine/testsupport/CapturingSink.h"

namespace Plinth::Testing {
namespace {

using namespace PRendering;

TEST(PD3D11CommandValues, ViewportsAndScissorsAreFlippedAgainstTheTargetHeight)
{
    // The engine measures y from the bottom and Direct3D from the top, so the new top is 720 - 0 -
    // 50 = 670.
    const PFlippedViewport viewport = flipViewport(0, 0, 100, 50, 720);
    EXPECT_EQ((std::vector<float>{viewport.m_topLeftX, viewport.m_topLeftY, viewport.m_width, viewport.m_height}),
              (std::vector<float>{0, 670, 100, 50}));
    // The input is a corner with a width and height, the result four edges: right is 10 + 30 = 40,
    // top 720 - 20 - 40 = 660 and bottom 720 - 20 = 700.
    const PFlippedRect scissor = flipScissorRect(10, 20, 30, 40, 720);
    EXPECT_EQ((std::vector<int32_t>{scissor.m_left, scissor.m_top, scissor.m_right, scissor.m_bottom}),
              (std::vector<int32_t>{10, 660, 40, 700}));
}

TEST(PD3D11CommandValues, PackedClearColoursUnpackRedGreenBlueAlpha)
{
    float colour[4] = {};
    // Alpha is the top byte, then red, green and blue: 0x80 gives 128 / 255, about 0.50196, and
    // 0xff gives exactly 1.
    unpackClearColour(0x80ff0000u, colour);
    EXPECT_EQ(colour[0], 1.0f);
    EXPECT_EQ(colour[1], 0.0f);
    EXPECT_EQ(colour[2], 0.0f);
    EXPECT_NEAR(colour[3], 0.50196f, 1e-5f);
    unpackClearColour(0x00010203u, colour);
    // Compared exactly, so the unpacking has to scale by this same factor; another way of dividing
    // by 255 could differ in the last bit.
    EXPECT_EQ((std::vector<float>{colour[0], colour[1], colour[2]}),
              (std::vector<float>{1 * 0.003921569f, 2 * 0.003921569f, 3 * 0.003921569f}));

    PD3D11Context context;
    // The colour is the low 32 bits of the argument; the set bits above them must not reach the
    // result.
    context.getTargets().setClearColourBytes(0xffffffff80ff0000ull);
    EXPECT_EQ(context.getTargets().getClearColour()[0], 1.0f);
    EXPECT_NEAR(context.getTargets().getClearColour()[3], 0.50196f, 1e-5f);
    // A stencil value is one byte, so 0x1ab is kept as 0xab.
    context.getTargets().setClearStencil(0x1ab);
    EXPECT_EQ(context.getTargets().getClearStencil(), 0xabu);
}

TEST(PD3D11CommandValues, EngineStateCodesMapToDirect3D)
{
    // Engine codes 0 to 15 in each column; codes outside a table take its last column's value.
    const std::vector<uint32_t> blendFactors = {1, 2, 3, 4, 9, 10, 5, 6, 7, 8, 14, 15, 2, 2, 11, 2};
    const std::vector<uint32_t> comparisons = {1, 2, 4, 3, 5, 6, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8};
    const std::vector<uint32_t> stencilOps = {1, 2, 3, 4, 5, 7, 8, 6, 1, 1, 1, 1, 1, 1, 1, 1};
    const std::vector<uint32_t> blendOps = {1, 2, 3, 4, 5, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    // The mappings are not a plain code + 1: blend codes 4 and 5 give 9 and 10 while 6 to 9 give 5
    // to 8, and comparison codes 2 and 3 give 4 and 3. Code 12 lies outside the blend factors'
    // table and gives 2.
    for (uint32_t code = 0; code < 16; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(toD3D11BlendFactor(code), blendFactors[code]);
        EXPECT_EQ(toD3D11Comparison(code), comparisons[code]);
        EXPECT_EQ(toD3D11StencilOp(code), stencilOps[code]);
        EXPECT_EQ(toD3D11BlendOp(code), blendOps[code]);
    }
}

TEST(PD3D11CommandValues, PrimitiveTypesMapToTopologiesAndAFanIsReportedOnce)
{
    // Has to exist before the first conversion, or the report would be missed.
    CapturingSink sink;
    const std::vector<uint32_t> topologies = {1, 2, 4, 5, 5, 1, 0, 0};
    for (uint32_t type = 0; type < topologies.size(); ++type)
        EXPECT_EQ(toD3D11Topology(type), topologies[type]) << type;
    // Type 4 was converted in the loop already. The second conversion gives the same topology as
    // type 3 again and adds no line to the sink.
    EXPECT_EQ(toD3D11Topology(4), 5u);
    ASSERT_EQ(sink.m_lines.size(), 1u);
    EXPECT_EQ(sink.m_lines[0].channel, 1);
    EXPECT_EQ(sink.m_lines[0].text, "FAN_NOT_SUPPORTED");
}

TEST(PD3D11CommandValues, RenderStateCommandsEditTheScratchPassState)
{
    PD3D11RenderState commands;
    // Both references point into commands, so they show each later edit, and they stay good when
    // commands is assigned a new value below.
    const PShaderPassStateD3D11& state = commands.getPassState();
    const PD3D11RenderTargetBlendDesc& target = state.m_blendDesc.RenderTarget[0];

    // One pair of factors serves colour and alpha alike: codes 6 and 7 become 5 and 6 in both
    // places.
    EXPECT_EQ(commands.setBlendFunc(1, 6, 7), PE_OK);
    EXPECT_EQ((std::vector<int32_t>{state.m_blendDesc.IndependentBlendEnable, target.BlendEnable, target.SrcBlend,
                                    target.DestBlend, target.SrcBlendAlpha, target.DestBlendAlpha}),
              (std::vector<int32_t>{0, 1, 5, 6, 5, 6}));
    // The factors are stored even though blending is switched off, and alpha now has its own pair:
    // codes 8 and 14 become 7 and 11.
    EXPECT_EQ(commands.setBlendFuncSeparate(0, 1, 0, 8, 14), PE_OK);
    EXPECT_EQ((std::vector<int32_t>{target.BlendEnable, target.SrcBlend, target.DestBlend, target.SrcBlendAlpha,
                                    target.DestBlendAlpha}),
              (std::vector<int32_t>{0, 2, 1, 7, 11}));
    // Colour and alpha operations are mapped separately. Code 2 gives 3, and 9, past the table,
    // falls back to 1.
    EXPECT_EQ(commands.setBlendOp(2, 9), PE_OK);
    EXPECT_EQ(target.BlendOp, 3);
    EXPECT_EQ(target.BlendOpAlpha, 1);
    // Red, green, blue and alpha are bits 1, 2, 4 and 8; leaving green out gives 13.
    EXPECT_EQ(commands.setColourWriteMask(1, 0, 1, 1), PE_OK);
    EXPECT_EQ(target.RenderTargetWriteMask, 1 | 4 | 8);

    // Front faces become clockwise whatever the state held; a mode past 2 keeps the cull mode.
    PShaderPassStateD3D11 counterClockwise = state;
    counterClockwise.m_rasterDesc.FrontCounterClockwise = 1;
    commands = PD3D11RenderState(counterClockwise);
    EXPECT_EQ(commands.setCullMode(2), PE_OK);
    EXPECT_EQ(state.m_rasterDesc.CullMode, 3);
    EXPECT_EQ(state.m_rasterDesc.FrontCounterClockwise, 0);
    counterClockwise = state;
    counterClockwise.m_rasterDesc.FrontCounterClockwise = 1;
    commands = PD3D11RenderState(counterClockwise);
    // Mode 3 is accepted but unknown, so the 3 left by setCullMode(2) stays, while the front face
    // is still reset.
    EXPECT_EQ(commands.setCullMode(3), PE_OK);
    EXPECT_EQ(state.m_rasterDesc.CullMode, 3);
    EXPECT_EQ(state.m_rasterDesc.FrontCounterClockwise, 0);
    EXPECT_EQ(commands.setCullMode(0), PE_OK);
    EXPECT_EQ(state.m_rasterDesc.CullMode, 1);

    EXPECT_EQ(commands.setFillMode(1), PE_OK);
    EXPECT_EQ(state.m_rasterDesc.FillMode, 2);
    // Fill mode 7 is not refused either: it ends as 3, where mode 1 gave 2.
    EXPECT_EQ(commands.setFillMode(7), PE_OK);
    EXPECT_EQ(state.m_rasterDesc.FillMode, 3);

    // The comparison is written although the test is off, so code 2 still shows up as 4.
    EXPECT_EQ(commands.setDepthTest(0, 2), PE_OK);
    EXPECT_EQ(state.m_depthDesc.DepthEnable, 0);
    EXPECT_EQ(state.m_depthDesc.DepthFunc, 4);
    EXPECT_EQ(commands.setDepthWrite(0), PE_OK);
    EXPECT_EQ(state.m_depthDesc.DepthWriteMask, 0);
    // Any non-zero value counts as on and is stored as 1, not as 5.
    EXPECT_EQ(commands.setDepthWrite(5), PE_OK);
    EXPECT_EQ(state.m_depthDesc.DepthWriteMask, 1);

    // References and the back face's masks have no place in the description.
    const PStencilFace front{3, 77, 0x10f, 1, 2, 5, 0x1f0};
    const PStencilFace back{7, 99, 0x33, 7, 6, 9, 0x44};
    EXPECT_EQ(commands.setStencil(1, front, back), PE_OK);
    const PD3D11DepthStencilDesc& depth = state.m_depthDesc;
    // The description has one pair of masks for both faces. They come from the front face, cut to
    // a byte: 0x10f becomes 0x0f and 0x1f0 becomes 0xf0, while the back's 0x33 and 0x44 are
    // dropped.
    EXPECT_EQ((std::vector<int32_t>{depth.StencilEnable, depth.StencilReadMask, depth.StencilWriteMask}),
              (std::vector<int32_t>{1, 0x0f, 0xf0}));
    EXPECT_EQ((std::vector<int32_t>{depth.FrontFace.StencilFunc, depth.FrontFace.StencilFailOp,
                                    depth.FrontFace.StencilDepthFailOp, depth.FrontFace.StencilPassOp}),
              (std::vector<int32_t>{3, 2, 3, 7}));
    // The back face goes through the same tables: comparison 7 gives 8, operations 7 and 6 give 6
    // and 8, and 9 is past the table and gives 1.
    EXPECT_EQ((std::vector<int32_t>{depth.BackFace.StencilFunc, depth.BackFace.StencilFailOp,
                                    depth.BackFace.StencilDepthFailOp, depth.BackFace.StencilPassOp}),
              (std::vector<int32_t>{8, 6, 8, 1}));
    // Neither 77 nor 99 lands here; setStencil leaves the pass state's own reference as it was.
    EXPECT_EQ(state.m_stencilRef, 0);
}

TEST(PD3D11CommandValues, TargetRequestsAreKeptForTheNextBind)
{
    PD3D11Context context;
    PTexture2D texture;
    PRenderTarget target(texture);
    const PRenderTargetBinding binding(&target, 2);
    // Slots run from 0 to 7, so 8 is the first one refused.
    EXPECT_EQ(context.getTargets().setColourTargetBinding(&binding, 8), PE_INVALID_ARGUMENT);
    EXPECT_EQ(context.getTargets().setColourTargetBinding(&binding, 7), PE_OK);
    EXPECT_EQ(context.getTargets().getColourTargetBinding(7).m_target, &target);

    context.getTargets().setColorTarget(&binding, 1);
    context.getTargets().setColorTarget(&binding, 5);
    context.getTargets().setDepthTarget(&binding);
    // The request table has the renderer's four slots; the bind's table has eight.
    EXPECT_EQ(context.getTargets().getRequestedTargets().m_colourSlotMask, 2);
    EXPECT_EQ(context.getTargets().getColourTargetBinding(5).m_target, &target);
    EXPECT_EQ(context.getTargets().getColourTargetBinding(1).m_surface, 2u);
    EXPECT_EQ(context.getTargets().getDepthTargetBinding().m_target, &target);
    // Null removes a request from both tables. The mask returns to 0 although slot 5 was not
    // cleared, because that slot never had a bit in it.
    context.getTargets().setColorTarget(nullptr, 1);
    context.getTargets().setDepthTarget(nullptr);
    EXPECT_EQ(context.getTargets().getRequestedTargets().m_colourSlotMask, 0);
    EXPECT_EQ(context.getTargets().getRequestedTargets().m_depthPresent, 0);
    EXPECT_EQ(context.getTargets().getColourTargetBinding(1).m_target, nullptr);
    EXPECT_EQ(context.getTargets().getDepthTargetBinding().m_target, nullptr);
}

TEST(PD3D11CommandValues, ClearStatesWriteColourAndDepthByTheirFlags)
{
    const PD3D11DrawClear drawClear;
    for (uint32_t index = 0; index < PD3D11DrawClear::kPassStateCount; ++index) {
        SCOPED_TRACE(index);
        const PShaderPassStateD3D11& state = drawClear.m_passStates[index];
        const PD3D11DepthStencilDesc& depth = state.m_depthDesc;
        // Bit 0 of the index stands for colour and bit 1 for depth, so state 0 writes neither and
        // state 3 writes both.
        EXPECT_EQ(state.m_blendDesc.RenderTarget[0].RenderTargetWriteMask, (index & 1) ? 15 : 0);
        // The depth test stays on in every state with comparison 8, which always passes. Direct3D
        // writes no depth with the test off, so disabling it would also stop the depth clear.
        EXPECT_EQ((std::vector<int32_t>{depth.DepthEnable, depth.DepthWriteMask, depth.DepthFunc, depth.StencilEnable,
                                        depth.StencilReadMask, depth.StencilWriteMask}),
                  (std::vector<int32_t>{1, (index & 2) ? 1 : 0, 8, 0, 0xff, 0xff}));
        EXPECT_EQ((std::vector<int32_t>{depth.FrontFace.StencilFailOp, depth.FrontFace.StencilDepthFailOp,
                                        depth.FrontFace.StencilPassOp, depth.FrontFace.StencilFunc}),
                  (std::vector<int32_t>{1, 1, 1, 8}));
        // Everything else keeps the pass-state defaults.
        EXPECT_EQ(state.m_rasterDesc.CullMode, 1);
        EXPECT_EQ(state.m_blendDesc.RenderTarget[0].BlendEnable, 0);
    }
    // A copy, because describeStencilClear edits the state it is given and the shared clear states
    // must stay as built.
    PShaderPassStateD3D11 stencil = drawClear.m_passStates[3];
    PD3D11DrawClear::describeStencilClear(stencil, 0x5a);
    EXPECT_EQ(stencil.m_depthDesc.StencilEnable, 1);
    // All three outcomes replace the stored value and the comparison always passes, so 0x5a is
    // written whatever the depth test says. The back face is checked so that winding makes no
    // difference.
    EXPECT_EQ((std::vector<int32_t>{stencil.m_depthDesc.BackFace.StencilFailOp,
                                    stencil.m_depthDesc.BackFace.StencilDepthFailOp,
                                    stencil.m_depthDesc.BackFace.StencilPassOp, stencil.m_depthDesc.BackFace.StencilFunc}),
              (std::vector<int32_t>{3, 3, 3, 8}));
    EXPECT_EQ(stencil.m_stencilRef, 0x5a);
    EXPECT_EQ(stencil.m_depthDesc.DepthWriteMask, 1);
}

} // namespace
} // namespace Plinth::Testing
