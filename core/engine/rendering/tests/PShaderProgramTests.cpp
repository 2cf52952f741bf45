// Stage programs and pass states without a device: profiles, the objects the class registry builds,
// what a cluster keeps of them, and the input elements a vertex program's stream description gives.
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>

#include "engine/core/vocabulary/PRenderDataType.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/rendering/effects/PShader.h"
#include "engine/rendering/effects/PShaderPass.h"
#include "engine/rendering/effects/PShaderProgram.h"
#include "engine/rendering/effects/PStreamInputLayoutD3D11.h"
#include "engine/rendering/tests/RenderingEngineTest.h"
#include "engine/rendering/tests/RenderingTestSupport.h"
#include "engine/testsupport/RenderClusterTestSupport.h"

using namespace Plinth;
using namespace Plinth::PRendering;
using namespace Plinth::Testing;

namespace ShaderProgramTests {

// A profile packs its four characters into one integer with the first in the highest byte: "vs50"
// is 0x76, 0x73, 0x35, 0x30. The order matters because the packed value is stored in a program and
// compared as a whole.
TEST(PShaderProfile, ShaderModelsNeedTheirFeatureLevels)
{
    EXPECT_EQ(makeShaderProfile("vs50"), 0x76733530u);
    EXPECT_EQ(makeShaderProfile("ps41"), 0x70733431u);
    struct Case {
        const char* profile;
        uint32_t featureLevel;
        bool supported;
    };
    // The levels are Direct3D feature level values. In these rows a model 5.0 profile passes from
    // 0xb000 up and a 4.1 profile from 0xa100 up, so "vs50" fails at 0xa100 while "ps41" passes
    // there and fails one step lower, at 0xa000. "vs40" passes even at 0x9100 because the check
    // does not judge it.
    const Case cases[] = {
        {"vs50", 0xb000, true}, {"vs50", 0xa100, false}, {"cs50", 0xb100, true}, {"gs50", 0xa000, false},
        {"ps41", 0xa100, true}, {"ps41", 0xa000, false}, {"vs41", 0xb000, true},
        // Other profiles are left to the device.
        {"vs40", 0x9100, true}, {"ps30", 0x9100, true},
    };
    for (const Case& c : cases) {
        // Zero filling leaves a terminator after the four copied characters, so the buffer has the
        // same five-byte form as the literals used above.
        char text[5] = {};
        std::copy_n(c.profile, 4, text);
        EXPECT_EQ(isShaderProfileSupported(makeShaderProfile(text), c.featureLevel), c.supported)
            << c.profile << " at " << std::hex << c.featureLevel;
    }
}

using ShaderProgramClasses = RenderingClassTest;

// Runs the registry's construct and destruct callbacks on raw memory for the four stage classes,
// then looks up data members by name. The descriptors carry NoDefaultConstructor, yet
// constructInstance must still succeed on them.
TEST_F(ShaderProgramClasses, TheRegistryBuildsEmptyProgramsOfEveryStage)
{
    for (const PClassDescriptor* descriptor :
         {&getClassDescriptorFor<PShaderVertexProgram>(), &getClassDescriptorFor<PShaderFragmentProgram>(),
          &getClassDescriptorFor<PShaderGeometryProgram>(), &getClassDescriptorFor<PShaderComputeProgram>()}) {
        SCOPED_TRACE(descriptor->getName());
        EXPECT_NE(descriptor->getFlags() & PClassDescriptor::NoDefaultConstructor, 0u);
        // The sum of two class sizes gives one buffer that serves all turns of the loop, and the
        // alignment is set by hand because a byte array promises none.
        alignas(16) unsigned char place[sizeof(PShaderVertexProgram) + sizeof(PShaderComputeProgram)];
        // The filler makes a field the constructor forgets show up: it would read as 0xcd bytes,
        // not as the zero or null expected below. Fresh stack memory could be zero by chance and
        // hide that.
        std::fill(std::begin(place), std::end(place), 0xcd);
        ASSERT_TRUE(descriptor->constructInstance(place));
        // Reading through the base type relies on the PShaderProgramD3D11 part lying at the very
        // start of each stage class.
        const auto& program = *reinterpret_cast<const PShaderProgramD3D11*>(place);
        EXPECT_EQ(program.m_constantBuffer, nullptr);
        EXPECT_EQ(program.m_compiledCode.getCount(), 0u);
        EXPECT_EQ(program.m_constantBufferCopy.getCount(), 0u);
        EXPECT_EQ(program.m_constantBufferSize, 0u);
        EXPECT_EQ(program.m_globalConstantBufferIndex, 0u);
        EXPECT_EQ(program.m_shaderProfile, 0u);
        // The object sits in a plain byte array, so no destructor runs by itself. It has to be
        // ended here before the next turn overwrites the same bytes.
        EXPECT_TRUE(descriptor->destructInstance(place));
    }
    const PClassDescriptor& vertex = getClassDescriptorFor<PShaderVertexProgramD3D11>();
    EXPECT_NE(vertex.findDataMember("m_inputLayout"), nullptr);
    EXPECT_NE(getClassDescriptorFor<PShaderComputeProgramD3D11>().findDataMember("m_dimZ"), nullptr);
    EXPECT_NE(getClassDescriptorFor<PShaderProgramD3D11>().findDataMember("m_compiledCode"), nullptr);
}

// Checks the state a pass starts with, then that assignment duplicates the parameter location
// array and does not share its storage.
TEST_F(ShaderProgramClasses, ANewPassHasTheDefaultStateAndCopiesOwnTheirLocations)
{
    PShaderPass pass;
    EXPECT_EQ(pass.m_state.m_rasterDesc.CullMode, 1);
    EXPECT_EQ(pass.m_state.m_rasterDesc.MultisampleEnable, 1);
    EXPECT_EQ(pass.m_state.m_depthDesc.DepthFunc, 2);
    // Index 7 is the last of the eight render targets, so this shows that the defaults reach the
    // end of the array. The mask 0x0f enables all four colour channels.
    EXPECT_EQ(pass.m_state.m_blendDesc.RenderTarget[7].RenderTargetWriteMask, 0x0f);
    EXPECT_EQ(pass.m_state.m_rasterState, nullptr);
    EXPECT_EQ(pass.m_fragmentTexParameterLocation.m_parameterLocations.getCount(), 0u);

    ASSERT_EQ(pass.m_vertexParameterLocation.m_parameterLocations.resize(2), PE_OK);
    pass.m_vertexParameterLocation.m_parameterCount[0] = 2;
    pass.m_state.m_rasterDesc.CullMode = 3;
    // The target is built first and then assigned, so this exercises the assignment operator, not
    // the copy constructor.
    PShaderPass copy;
    copy = pass;
    EXPECT_EQ(copy.m_state.m_rasterDesc.CullMode, 3);
    EXPECT_EQ(copy.m_vertexParameterLocation.m_parameterCount[0], 2);
    ASSERT_EQ(copy.m_vertexParameterLocation.m_parameterLocations.getCount(), 2u);
    // Equal counts with different addresses mean a deep copy. With a shared address, changing or
    // destroying one pass would affect the other.
    EXPECT_NE(copy.m_vertexParameterLocation.m_parameterLocations.getElements(),
              pass.m_vertexParameterLocation.m_parameterLocations.getElements());
}

using ShaderClusters = RenderingEngineTest;

// Stands for an object the device made: the file must not carry it.
template <class T>
T* deviceObject()
{
    // The address is only stored and tested for null, so no object has to exist there. It must not
    // be followed or released.
    return reinterpret_cast<T*>(uintptr_t(0x5a5a0));
}

// Saves a cluster holding a shader, one pass and a vertex program, loads the bytes into a second
// cluster and compares. Plain fields, arrays, strings and the link from pass to program must
// survive, while device pointers must come back null.
TEST_F(ShaderClusters, LoadedPassesAndProgramsKeepTheirStoredFieldsAndNoDeviceObjects)
{
    std::string bytes;
    // Declared outside the block below, so the expected values outlive the source cluster and can
    // be compared with the loaded pass.
    PShaderPassStateD3D11 stored;
    stored.m_rasterDesc.CullMode = 3;
    stored.m_depthDesc.StencilEnable = 1;
    stored.m_depthDesc.BackFace = {2, 3, 4, 5};
    stored.m_blendDesc.RenderTarget[6] = {1, 5, 6, 2, 2, 1, 3, 0x05};
    stored.m_stencilRef = 7;
    {
        PCluster cluster;
        PShader* shader = make<PShader>(cluster);
        PInstanceList* programs = cluster.allocateInstanceList(1, getClassDescriptorFor<PShaderVertexProgram>(), 0);
        ASSERT_NE(programs, nullptr);
        // The instance list supplies room for one program but the object is constructed here in
        // place, since this constructor takes an argument.
        auto* vertex = new (programs->m_firstObject) PShaderVertexProgram(nullptr);
        ASSERT_NE(shader, nullptr);
        ASSERT_EQ(shader->m_passes.resize(1), PE_OK);
        PShaderPass& pass = shader->m_passes[0];
        pass.m_vertexProgram = vertex;
        pass.m_state = stored;
        // Three arbitrary bytes are enough, as no device reads the code in this test. The count of
        // 3 leaves out the literal's terminator.
        ASSERT_EQ(vertex->m_compiledCode.resize(3), PE_OK);
        std::memcpy(vertex->m_compiledCode.getElements(), "DXB", 3);
        vertex->m_constantBufferSize = 48;
        vertex->m_shaderProfile = makeShaderProfile("vs50");
        ASSERT_EQ(vertex->m_inputLayout.m_streams.resize(1), PE_OK);
        ASSERT_EQ(vertex->m_inputLayout.m_streams[0].m_semantic.set("POSITION"), PE_OK);

        // The fake device pointers go in after the state was assigned and just before saving. If
        // they were null at that point, the null checks on the loaded objects would prove nothing.
        pass.m_state.m_rasterState = deviceObject<ID3D11RasterizerState>();
        pass.m_state.m_blendState = deviceObject<ID3D11BlendState>();
        vertex->m_shader = deviceObject<ID3D11VertexShader>();
        vertex->m_constantBuffer = deviceObject<ID3D11Buffer>();
        vertex->m_inputLayout.m_inputLayout = deviceObject<ID3D11InputLayout>();
        bytes = saveToBytes(cluster);
        // The made-up addresses are cleared before the cluster goes out of scope, so no cleanup
        // code can try to release them.
        pass.m_state.m_rasterState = nullptr;
        pass.m_state.m_blendState = nullptr;
        vertex->m_shader = nullptr;
        vertex->m_constantBuffer = nullptr;
        vertex->m_inputLayout.m_inputLayout = nullptr;
    }
    ASSERT_FALSE(bytes.empty());

    PCluster loaded;
    ASSERT_EQ(loadCluster(bytes, loaded), PE_OK);
    const PShader* shader = firstOf<PShader>(loaded);
    ASSERT_NE(shader, nullptr);
    ASSERT_EQ(shader->m_passes.getCount(), 1u);
    const PShaderPass& pass = shader->m_passes[0];
    // Comparing whole descriptions byte by byte covers the fields not named here too, such as the
    // BackFace values and render target 6 set above.
    EXPECT_EQ(std::memcmp(&pass.m_state.m_rasterDesc, &stored.m_rasterDesc, sizeof stored.m_rasterDesc), 0);
    EXPECT_EQ(std::memcmp(&pass.m_state.m_depthDesc, &stored.m_depthDesc, sizeof stored.m_depthDesc), 0);
    EXPECT_EQ(std::memcmp(&pass.m_state.m_blendDesc, &stored.m_blendDesc, sizeof stored.m_blendDesc), 0);
    EXPECT_EQ(pass.m_state.m_stencilRef, 7);
    EXPECT_EQ(pass.m_state.m_rasterState, nullptr);
    EXPECT_EQ(pass.m_state.m_blendState, nullptr);

    const PShaderVertexProgram* vertex = pass.m_vertexProgram;
    ASSERT_NE(vertex, nullptr);
    // The link must lead to the program in the loaded cluster, not to the address it had in the
    // cluster that was saved.
    EXPECT_EQ(vertex, firstOf<PShaderVertexProgram>(loaded));
    ASSERT_EQ(vertex->m_compiledCode.getCount(), 3u);
    EXPECT_EQ(std::memcmp(vertex->m_compiledCode.getElements(), "DXB", 3), 0);
    EXPECT_EQ(vertex->m_constantBufferSize, 48u);
    EXPECT_EQ(vertex->m_shaderProfile, makeShaderProfile("vs50"));
    ASSERT_EQ(vertex->m_inputLayout.m_streams.getCount(), 1u);
    EXPECT_STREQ(vertex->m_inputLayout.m_streams[0].m_semantic.getText(), "POSITION");
    EXPECT_EQ(vertex->m_shader, nullptr);
    EXPECT_EQ(vertex->m_constantBuffer, nullptr);
    EXPECT_EQ(vertex->m_inputLayout.m_inputLayout, nullptr);
    // Loading restores the constant buffer size of 48 but leaves the working copy empty; the size
    // alone allocates nothing.
    EXPECT_EQ(vertex->m_constantBufferCopy.getCount(), 0u);
}

// Four stream entries, one of them unnamed, must give three elements: entry 0 becomes element 0,
// entry 2 becomes element 1 and entry 3 becomes element 2.
TEST(PStreamInputLayout, NamedStreamsBecomeElementsInOrderWithoutGaps)
{
    const PGeometry::PRenderDataType vertex("TestVertex", 0);
    // The second argument decides the step rate seen below: 0 gives a per-vertex element and 1 a
    // per-instance one.
    const PGeometry::PRenderDataType instance("TestInstance", 1);
    PStreamInputLayoutD3D11 layout;
    ASSERT_EQ(layout.m_streams.resize(4), PE_OK);
    ASSERT_EQ(layout.m_streams[0].m_semantic.set("POSITION"), PE_OK);
    layout.m_streams[0].m_renderType = &vertex;
    layout.m_streams[0].m_d3dFormat = 6;
    // Entry 1 has no semantic: skipped.
    ASSERT_EQ(layout.m_streams[2].m_semantic.set("TEXCOORD"), PE_OK);
    layout.m_streams[2].m_renderType = &instance;
    layout.m_streams[2].m_semanticIndex = 3;
    layout.m_streams[2].m_d3dFormat = 2;
    layout.m_streams[2].m_inputSlot = 5;
    ASSERT_EQ(layout.m_streams[3].m_semantic.set("COLOR"), PE_OK);
    layout.m_streams[3].m_inputSlot = 1;

    // The caller owns the array and provides room for the maximum; buildElements reports through
    // count how many entries it filled.
    PInputElement elements[PStreamInputLayoutD3D11::kMaxElements];
    uint32_t count = 0;
    ASSERT_EQ(layout.buildElements(elements, count), PE_OK);
    ASSERT_EQ(count, 3u);
    EXPECT_STREQ(elements[0].m_semanticName, "POSITION");
    EXPECT_EQ(elements[0].m_format, 6u);
    EXPECT_FALSE(elements[0].m_perInstance);
    EXPECT_STREQ(elements[1].m_semanticName, "TEXCOORD");
    EXPECT_EQ(elements[1].m_semanticIndex, 3u);
    EXPECT_EQ(elements[1].m_format, 2u);
    EXPECT_EQ(elements[1].m_inputSlot, 5u);
    EXPECT_TRUE(elements[1].m_perInstance);
    // Without a data type the stream is per-vertex.
    EXPECT_STREQ(elements[2].m_semanticName, "COLOR");
    EXPECT_EQ(elements[2].m_inputSlot, 1u);
    EXPECT_FALSE(elements[2].m_perInstance);
}

// The limit applies to named streams, not to the length of the stream array.
TEST(PStreamInputLayout, MoreNamedStreamsThanALayoutHoldsAreRefused)
{
    PStreamInputLayoutD3D11 layout;
    ASSERT_EQ(layout.m_streams.resize(PStreamInputLayoutD3D11::kMaxElements + 1), PE_OK);
    for (uint32_t i = 0; i < layout.m_streams.getCount(); ++i)
        ASSERT_EQ(layout.m_streams[i].m_semantic.set("TEXCOORD"), PE_OK);
    PInputElement elements[PStreamInputLayoutD3D11::kMaxElements];
    uint32_t count = 0;
    EXPECT_EQ(layout.buildElements(elements, count), PE_INVALID_ARGUMENT);
    // One unnamed stream brings it back within the limit.
    ASSERT_EQ(layout.m_streams[7].m_semantic.set(nullptr), PE_OK);
    // The array still has kMaxElements + 1 entries, but clearing entry 7 leaves exactly
    // kMaxElements named ones, which just fit.
    EXPECT_EQ(layout.buildElements(elements, count), PE_OK);
    EXPECT_EQ(count, PStreamInputLayoutD3D11::kMaxElements);
}

} // namespace ShaderProgramTests
