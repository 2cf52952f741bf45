/*
 * Checks what the rendering module's start registers, in which order and with which flags, and
 * that a stop leaves nothing behind that would hinder another start. Expected results stand in
 * tables, and the order is read back from the namespace, where later children of a parent come
 * first. The Direct3D 11 classes are requested separately on top of a started module, and the
 * shadow renderers register when first asked for. The last part leaves the module aside and uses
 * three small classes to show how a descriptor passes fallback objects to a constructor that needs
 * arguments.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/PUtility.h"
#include "engine/core/reflection/PClassDataMember.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PEngineClassVocabulary.h"
#include "engine/core/reflection/PNamespace.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/device/PD3D11ContextLock.h"
#include "engine/rendering/effects/PContextSwitch.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/effects/PSceneRenderPassType.h"
#include "engine/rendering/effects/PShaderPassState.h"
#include "engine/rendering/effects/PStreamInputLayoutD3D11.h"
#include "engine/rendering/instances/PLightType.h"
#include "engine/rendering/instances/PShadowCasterType.h"
#include "engine/rendering/PUtilityRendering.h"
#include "engine/rendering/renderer/PShadowRenderer.h"
#include "engine/rendering/resources/PTextureFormatBase.h"
#include "engine/testsupport/ReflectionTestSupport.h"

using namespace Plinth;
using namespace Plinth::PRendering;

namespace RenderingRegistrationTests {

// One-letter names keep the flag columns of the tables below readable.
constexpr uint32_t A = PClassDescriptor::Abstract;
constexpr uint32_t H = PClassDescriptor::HeaderClass;
constexpr uint32_t N = PClassDescriptor::NoDefaultConstructor;
constexpr uint32_t U = PClassDescriptor::SerializeUnpacked;
// The mask applied before flags are compared. A 0 in a table therefore means that none of these
// four is set; other flags of the descriptor are not looked at.
constexpr uint32_t kShownFlags = A | H | N | U;

// Null when no class of that name is in the namespace, which several tests use to show that
// something is not registered as a class.
const PClassDescriptor* registered(const char* name) { return PNamespace::GetGlobalNamespace().getClassDescriptor(name); }

// A class joins the namespace right behind its registered parent, so the direct children of PBase
// stand in the namespace in the reverse of their registration order: these names, as listed there,
// last first.
std::vector<std::string> namespaceOrderReversed(const std::vector<std::string>& names)
{
    // Each match goes to the front, which turns the namespace order round. If A, B and C register
    // under PBase in that order, the namespace lists C, B, A and the result is A, B, C. Names
    // outside `names` are passed over, so unrelated classes do not disturb the comparison.
    std::vector<std::string> listed;
    for (const std::string& name : Testing::registeredClassNames()) {
        if (std::find(names.begin(), names.end(), name) != names.end())
            listed.insert(listed.begin(), name);
    }
    return listed;
}

std::vector<std::string> memberNames(const PClassDescriptor& descriptor)
{
    std::vector<std::string> names;
    for (const PClassMember* member : PSimpleDoubleListRange<PClassMember>(descriptor.getDataMembers()))
        names.emplace_back(member->m_name);
    return names;
}

PUtility& renderingModule() { return *PUtility::find("Rendering"); }

// Each test starts the module on an empty namespace and stops it again.
class RenderingModule : public Testing::ReflectionTest {
protected:
    // PBase has to be registered before the module starts, because classes join the namespace
    // behind their registered parent.
    void SetUp() override
    {
        ReflectionTest::SetUp();
        PInternal::registerBaseClass();
        ASSERT_EQ(renderingModule().initialize(), PE_OK);
    }
    void TearDown() override
    {
        // Runs after each test in this fixture, also after one that stopped the module itself or
        // had a second start refused. Its result is not checked, and the base fixture is taken
        // down after it.
        renderingModule().terminate();
        ReflectionTest::TearDown();
    }
};

// The start's order, with the kind and storage flags each class ends with; a null flag column
// marks a named semantic.
struct Registration {
    const char* name;
    uint32_t flags;
    // Named semantics are found in the type registry but not in the namespace of classes, so their
    // rows are checked differently and their flags are not compared.
    bool semantic = false;
};
// A new class belongs at its place in the start's order. The position is verified among the direct
// children of PBase; for the other classes the test checks presence, kind and flags, so a row of
// theirs in the wrong place would go unnoticed.
const Registration StartOrder[] = {
    {"PParameterBufferBase", A | U},
    {"PParameterBuffer", H | N},
    {"PConstantBufferBase", 0},
    {"PConstantBuffer", 0},
    {"PSceneWideParameterBuffer", U},
    {"PMaterial", N},
    {"PMaterialSwitch", 0},
    {"PNodeContext", 0},
    {"PEffect", 0},
    {"PMeshSegmentContext", 0},
    {"PMeshInstanceSegmentStreamBinding", 0},
    {"PMeshInstance", N},
    {"PMeshInstanceAttachPoint", N},
    {"PEffectVariant", N},
    {"PSceneRenderPass", 0},
    {"PSceneRenderPassType", 0, true},
    {"PShaderPassInfo", 0},
    {"PContextVariantFoldingTable", 0},
    {"PContextSwitch", 0, true},
    {"PShaderPassBase", 0},
    {"PShaderPassStateBase", 0},
    {"PShaderPass", 0},
    {"PShader", 0},
    {"PTextureFormatBase", 0, true},
    {"PTextureCommonBase", 0},
    {"PTexture2DBase", 0},
    {"PTexture2D", 0},
    {"PTexture3DBase", 0},
    {"PTexture3D", 0},
    {"PTextureCubeMapBase", 0},
    {"PTextureCubeMap", 0},
    {"PSamplerStateBase", 0},
    {"PSamplerState", 0},
    {"PShaderParameterCaptureBufferLocation", 0},
    {"PShaderParameterCaptureBufferLocationSize", 0},
    {"PShaderParameterCaptureBufferLocationType", 0},
    {"PShaderParameterCaptureBufferLocationTypeConstantBuffer", 0},
    {"PShaderParameterDefinition", 0},
    {"PShaderPassParameterLocationTypesBase", 0},
    {"PShaderPassParameterLocationTypes", 0},
    {"PShaderPassParameterLocationTypesConstantBuffer", 0},
    {"PShaderParameterCaptureBufferStream", U},
    {"PShaderParameterCaptureBufferTextureBase", N},
    {"PShaderParameterCaptureBufferTexture2D", 0},
    {"PShaderParameterCaptureBufferTexture3D", 0},
    {"PShaderParameterCaptureBufferTextureCubeMap", 0},
    {"PShaderParameterCaptureBufferSampler", 0},
    {"PShaderParameterCaptureBufferStructuredBuffer", 0},
    {"PShaderParameterCaptureBufferRWStructuredBuffer", 0},
    {"PShaderParameterCaptureBufferByteAddressBuffer", 0},
    {"PShaderParameterCaptureBufferRWByteAddressBuffer", 0},
    {"PShaderParameterCaptureConstantBuffer", 0},
    {"PShaderParameterCaptureBufferDataBlock", 0},
    {"PShaderParameterCaptureBufferIndexDataBlock", 0},
    {"PShaderParameterCaptureBufferRWTexture2D", 0},
    {"PShaderParameterCaptureBufferRWTexture3D", 0},
    {"PShaderSource", N},
    {"PShaderProgramParamsAndStreams", 0},
    {"PShaderProgramBase", 0},
    {"PShaderVertexProgram", N},
    {"PShaderFragmentProgram", N},
    {"PShaderGeometryProgram", N},
    {"PShaderComputeProgram", N},
    {"PShaderStreamDefinition", 0},
    {"PDynamicMeshInstance", N},
    {"PMeshInstanceBounds", 0},
    {"PRenderTargetBase", A},
    {"PRenderTarget", N},
    {"PShadowCasterType", 0, true},
    {"PShadowSplit", 0},
    {"PShadowCaster", 0},
    {"PLight", 0},
    {"PLightType", 0, true},
    {"PStructuredBufferBase", 0},
    {"PStructuredBuffer", 0},
    {"PIndirectArgsBufferBase", 0},
    {"PIndirectArgsBuffer", 0},
    {"PMeshInstanceSegmentContext", 0},
};

TEST_F(RenderingModule, StartRegistersTheCatalogueInItsOrderWithKindsAndFlags)
{
    const PClassDescriptor* base = &getClassDescriptorFor<PBase>();
    std::vector<std::string> baseChildrenInOrder;
    for (const Registration& r : StartOrder) {
        SCOPED_TRACE(r.name);
        const PType* type = PType::findType(r.name);
        ASSERT_NE(type, nullptr);
        // A semantic must be known as a type and absent as a class. The `continue` keeps it out of
        // the order check, which works on classes in the namespace.
        if (r.semantic) {
            EXPECT_NE(type->asNamedSemanticDescriptor(), nullptr);
            EXPECT_EQ(registered(r.name), nullptr);
            continue;
        }
        const PClassDescriptor* descriptor = registered(r.name);
        ASSERT_NE(descriptor, nullptr);
        EXPECT_EQ(type, descriptor);
        EXPECT_EQ(descriptor->getFlags() & kShownFlags, r.flags);
        if (descriptor->getParent() == base)
            baseChildrenInOrder.emplace_back(r.name);
    }
    EXPECT_EQ(namespaceOrderReversed(baseChildrenInOrder), baseChildrenInOrder);
    // The names for the order check are picked by parent, so a class that moved to another parent
    // would drop out of it silently. The fixed count makes such a move show; it has to be updated
    // when a direct child of PBase is added or removed.
    EXPECT_EQ(baseChildrenInOrder.size(), 36u);

    // The Direct3D 11 classes come after every module; the shadow renderers on first use.
    for (const char* name : {"PTexture2DD3D11", "PShaderPassD3D11", "PRenderTargetD3D11", "PShadowRenderer",
                             "PForwardShadowRenderer"})
        EXPECT_EQ(registered(name), nullptr) << name;
}

TEST_F(RenderingModule, ShadowRenderersRegisterOnFirstUseAndStartEmpty)
{
    // Asking for the fallback object is the first use that brings the class in, so this call has
    // to come before the lookup by name below.
    const PForwardShadowRenderer* fallback = getFallbackObjectFor<PForwardShadowRenderer>();
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->m_shadowMapTargets.m_count, 0u);
    EXPECT_EQ(fallback->m_shadowMapTargets.m_els, nullptr);
    const PClassDescriptor* forward = registered("PForwardShadowRenderer");
    ASSERT_EQ(forward, &getClassDescriptorFor<PForwardShadowRenderer>());
    EXPECT_EQ(forward->getParent(), &getClassDescriptorFor<PShadowRenderer>());
    EXPECT_EQ(forward->getFlags() & kShownFlags, 0u);
    // The member list is circular and its head also marks the end, so a head whose next pointer
    // leads back to itself means that the class has no data members.
    EXPECT_EQ(forward->getDataMembers().m_next, &forward->getDataMembers());
}

TEST_F(RenderingModule, StopUndoesTheStartSoThatTheModuleStartsAgain)
{
    // The stop needs something to undo: the formats the start brought in, plus a render pass type
    // and a context switch created here under names of their own. Without these additions the zero
    // counts after the stop would prove little.
    ASSERT_NE(PTextureFormatBase::getFirst(), nullptr);
    ASSERT_NE(PSceneRenderPassType::findOrCreateByName("RegistrationTestPass"), nullptr);
    ASSERT_NE(PContextSwitch::findOrCreateByName("REGISTRATION_TEST_SWITCH"), nullptr);
    {
        // Usable once started, and recursive on one thread.
        PD3D11ContextLock outer;
        PD3D11ContextLock inner;
        EXPECT_TRUE(outer.isHeld() && inner.isHeld());
        // One count for each of the two locks held by this thread. Leaving the block releases
        // both, so the count is back at 0 before the module is stopped.
        EXPECT_EQ(PD3D11ContextLock::getMutex().getLockCount(), 2);
    }
    EXPECT_EQ(PD3D11ContextLock::getMutex().getLockCount(), 0);

    EXPECT_EQ(renderingModule().terminate(), PE_OK);
    EXPECT_EQ(PTextureFormatBase::getFirst(), nullptr);
    // The list of formats and the lookup by code are checked separately, as an emptied list does
    // not by itself show that no code still leads to a format.
    for (uint32_t code = 0; code < kTextureFormatCodeCount; ++code)
        EXPECT_EQ(PTextureFormatBase::findByCode(code), nullptr) << code;
    EXPECT_EQ(PSceneRenderPassType::getDynamicTypeCount(), 0u);
    EXPECT_EQ(PSceneRenderPassType::findByName("RegistrationTestPass"), nullptr);
    EXPECT_EQ(PContextSwitch::getDynamicSwitchCount(), 0u);
    EXPECT_EQ(PContextSwitch::findByName("REGISTRATION_TEST_SWITCH"), nullptr);
    // The numbering must be empty and unlocked again: the next test shows that a start is refused
    // once the ids are locked.
    EXPECT_EQ(PSceneRenderPassType::getIdCount(), 0u);
    EXPECT_FALSE(PSceneRenderPassType::areIdsLocked());
    // The extra size is one pointer per pass type id, as the next test shows, so it returns to 0
    // with the numbering.
    EXPECT_EQ(getClassDescriptorFor<PEffectVariant>().getInstanceExtraSize(), 0u);

    // Nothing of the first start is left to refuse a second one.
    EXPECT_EQ(renderingModule().initialize(), PE_OK);
    // The first format in the list is looked up by its own code, which shows that both the list
    // and the lookup by code are filled again. The module also stays started, so the fixture has
    // something to stop.
    EXPECT_NE(PTextureFormatBase::findByCode(PTextureFormatBase::getFirst()->getCode()), nullptr);
}

TEST_F(RenderingModule, AStartAfterEffectVariantsWereFixedUpIsRefusedAndKeepsTheNumbering)
{
    const PSceneRenderPassType* newest = PSceneRenderPassType::getFirst();
    ASSERT_NE(newest, nullptr);
    // Id and count are noted before the refused start, so that the checks at the end can show that
    // neither has changed.
    const int32_t id = newest->getId();
    const uint32_t count = PSceneRenderPassType::getIdCount();
    ASSERT_GT(count, 0u);
    const PClassDescriptor& variantClass = getClassDescriptorFor<PEffectVariant>();
    {
        // Fixing up an instance list is what locks the ids, even though no variant is built in it
        // here. The block ends the list and its cluster before the second start.
        PCluster cluster;
        PInstanceList variants(cluster, variantClass);
        variantClass.fixupInstance(variants);
    }
    ASSERT_TRUE(PSceneRenderPassType::areIdsLocked());
    // Without its formats the start gets as far as the numbering.
    PTextureFormatBase::unregisterAllFormats();
    EXPECT_EQ(renderingModule().initialize(), PE_DUPLICATE_NAME);
    EXPECT_EQ(newest->getId(), id);
    EXPECT_EQ(PSceneRenderPassType::getIdCount(), count);
    // Each effect variant is followed by one pointer-sized slot per pass type id: with 8-byte
    // pointers, 10 ids would make 80 bytes. Variants already fixed up are laid out for this count,
    // which is why the numbering has to stay as it is.
    EXPECT_EQ(variantClass.getInstanceExtraSize(), count * sizeof(void*));
}

TEST_F(RenderingModule, TheDirect3D11ClassesComeAfterEveryModuleOnTheirBaseClasses)
{
    struct Case {
        const char* name;
        const char* parent;
        uint32_t flags;
    };
    // In registration order.
    const Case cases[] = {
        {"PShaderPassStateD3D11", "PShaderPassStateBase", 0},
        {"PShaderPassD3D11", "PShaderPassBase", 0},
        {"PStreamInputDescD3D11", "PBase", 0},
        {"PStreamInputLayoutD3D11", "PBase", N},
        {"PShaderProgramD3D11", "PShaderProgramBase", N},
        {"PShaderVertexProgramD3D11", "PShaderProgramD3D11", N},
        {"PShaderFragmentProgramD3D11", "PShaderProgramD3D11", N},
        {"PShaderGeometryProgramD3D11", "PShaderProgramD3D11", N},
        {"PShaderComputeProgramD3D11", "PShaderProgramD3D11", N},
        {"PSamplerStateD3D11", "PSamplerStateBase", 0},
        {"PTexture2DD3D11", "PTexture2DBase", 0},
        {"PTexture3DD3D11", "PTexture3DBase", 0},
        {"PTextureCubeMapD3D11", "PTextureCubeMapBase", 0},
        {"PStructuredBufferD3D11", "PStructuredBufferBase", 0},
        {"PIndirectArgsBufferD3D11", "PIndirectArgsBufferBase", 0},
        {"PConstantBufferD3D11", "PConstantBufferBase", 0},
        {"PRenderTargetD3D11", "PRenderTargetBase", A},
    };
    // Comes after the fixture's start, since these classes name base classes that the start
    // registers.
    ASSERT_EQ(PUtilityRendering::registerPlatformClasses(), PE_OK);
    std::vector<std::string> baseChildrenInOrder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PClassDescriptor* descriptor = registered(c.name);
        ASSERT_NE(descriptor, nullptr);
        EXPECT_STREQ(descriptor->getParent()->getName(), c.parent);
        EXPECT_EQ(descriptor->getFlags() & kShownFlags, c.flags);
        // Two of the rows have PBase as parent, the stream input description and layout, so the
        // order check covers these two.
        if (std::strcmp(c.parent, "PBase") == 0)
            baseChildrenInOrder.emplace_back(c.name);
    }
    EXPECT_EQ(namespaceOrderReversed(baseChildrenInOrder), baseChildrenInOrder);
    // The final classes registered at the start now stand behind their platform classes.
    EXPECT_EQ(registered("PTexture2D")->getParent(), registered("PTexture2DD3D11"));

    // A vertex program's input description, as clusters store it; layouts are made only by loading.
    const PClassDescriptor& desc = getClassDescriptorFor<PStreamInputDescD3D11>();
    EXPECT_EQ(memberNames(desc),
              (std::vector<std::string>{"m_semantic", "m_renderType", "m_semanticIndex", "m_d3dFormat", "m_inputSlot"}));
    // Compared without a mask, so any further flag on this member would fail the check.
    EXPECT_EQ(desc.findDataMember("m_renderType")->m_flags,
              PClassDataMember::IsPointer | PClassDataMember::ReadOnlyForScripts);
    const PClassDescriptor& layout = getClassDescriptorFor<PStreamInputLayoutD3D11>();
    EXPECT_EQ(memberNames(layout), std::vector<std::string>{"m_streams"});
    const PType* streams = layout.findDataMember("m_streams")->m_type;
    // The array type is itself reflected as a class with a count and an element pointer.
    EXPECT_STREQ(streams->getName(), "PArray<PStreamInputDescD3D11>");
    EXPECT_EQ(memberNames(*streams->asClassDescriptor()), (std::vector<std::string>{"m_count", "m_els"}));
    // Without storage the call builds nothing and just answers whether the class could be built,
    // here no.
    EXPECT_FALSE(layout.constructInstance(nullptr));

    // Pass states embed the Direct3D state descriptions, which enter the type registry under their
    // Direct3D names, read-only to scripts, with the Direct3D sizes.
    const PClassDescriptor& state = getClassDescriptorFor<PShaderPassStateD3D11>();
    EXPECT_EQ(memberNames(state),
              (std::vector<std::string>{"m_rasterDesc", "m_depthDesc", "m_blendDesc", "m_stencilRef"}));
    struct Description {
        const char* name;
        uint32_t size;
        std::vector<std::string> members;
    };
    // The sizes follow from the fields. The rasterizer description has ten 4-byte fields, 40
    // bytes. The depth stencil description has four of them, two mask bytes with two of padding,
    // and two 16-byte faces: 16 + 4 + 32 = 52. The blend description has two 4-byte fields and
    // eight targets of 32 bytes: 8 + 256 = 264.
    const Description descriptions[] = {
        {"CD3D11_RASTERIZER_DESC", 40,
         {"FillMode", "CullMode", "FrontCounterClockwise", "DepthBias", "DepthBiasClamp", "SlopeScaledDepthBias",
          "DepthClipEnable", "ScissorEnable", "MultisampleEnable", "AntialiasedLineEnable"}},
        {"D3D11_DEPTH_STENCILOP_DESC", 16, {"StencilFailOp", "StencilDepthFailOp", "StencilPassOp", "StencilFunc"}},
        {"CD3D11_DEPTH_STENCIL_DESC", 52,
         {"DepthEnable", "DepthWriteMask", "DepthFunc", "StencilEnable", "StencilReadMask", "StencilWriteMask",
          "FrontFace", "BackFace"}},
        {"D3D11_RENDER_TARGET_BLEND_DESC", 32,
         {"BlendEnable", "SrcBlend", "DestBlend", "BlendOp", "SrcBlendAlpha", "DestBlendAlpha", "BlendOpAlpha",
          "RenderTargetWriteMask"}},
        {"CD3D11_BLEND_DESC", 264, {"AlphaToCoverageEnable", "IndependentBlendEnable", "RenderTarget"}},
    };
    for (const Description& description : descriptions) {
        SCOPED_TRACE(description.name);
        const PType* type = PType::findType(description.name);
        ASSERT_NE(type, nullptr);
        const PClassDescriptor& descriptor = *type->asClassDescriptor();
        EXPECT_EQ(descriptor.getSize(), description.size);
        // These are plain Direct3D structures that do not derive from PBase, so they have no
        // parent.
        EXPECT_EQ(descriptor.getParent(), nullptr);
        EXPECT_EQ(memberNames(descriptor), description.members);
        for (const PClassMember* member : PSimpleDoubleListRange<PClassMember>(descriptor.getDataMembers()))
            EXPECT_EQ(member->m_flags & PClassDataMember::ReadOnlyForScripts, PClassDataMember::ReadOnlyForScripts);
    }
    // A second request finds the members in place.
    EXPECT_EQ(&getClassDescriptorFor<PD3D11BlendDesc>(), PType::findType("CD3D11_BLEND_DESC"));
    // Still 3, where a second registration of the same members would have made it 6.
    EXPECT_EQ(memberNames(getClassDescriptorFor<PD3D11BlendDesc>()).size(), 3u);
    EXPECT_EQ(PType::findType("CD3D11_BLEND_DESC")->asClassDescriptor()->findDataMember("RenderTarget")->getFixedCount(),
              PD3D11BlendDesc::kTargetCount);
}

// ---- construction from fallback objects

// A polymorphic engine base comes first, so the PBase part does not start the object.
struct FallbackTagged : PMemoryBase {
    virtual ~FallbackTagged() = default;
    int32_t m_tag = 0;
};

// The order of the bases matters: with FallbackTagged in front, PBase lies at an offset above
// zero, which the last test checks before it relies on it. The 12 in m_vertexCount serves there as
// a value to recognise.
struct FallbackMesh : FallbackTagged, PBase {
    PLINTH_REFLECTED_CLASS(FallbackMesh);
    int32_t m_vertexCount = 12;
    static void reflectRegister();
};

// Built in place only: no default image to lend as a fallback object.
struct FallbackEffect : PBase {
    PLINTH_REFLECTED_CLASS(FallbackEffect);
    int32_t m_passCount = 3;
    static void reflectRegister();
};

// The argument list names the classes whose fallback objects the descriptor passes in, in the
// order of the constructor's parameters. The constructor just stores the two pointers, so a test
// can see what it was given.
struct FallbackInstance : PBase {
    PLINTH_REFLECTED_CLASS(FallbackInstance);
    using ReflectConstructorArguments = PConstructorArguments<FallbackMesh, FallbackEffect>;
    FallbackInstance(FallbackMesh* mesh, FallbackEffect* effect) : m_mesh(mesh), m_effect(effect) {}
    FallbackMesh* m_mesh;
    FallbackEffect* m_effect;
    static void reflectRegister();
};

// Each descriptor stands for one way of building: the mesh has a default image to lend, the effect
// is built in place and has none, and the instance needs both of them as arguments.
PLINTH_CLASS_DESCRIPTOR(s_meshClass, PCompiledClassDescriptor<FallbackMesh>("FallbackMesh"));
PLINTH_CLASS_DESCRIPTOR(s_effectClass, PCompiledClassDescriptor<FallbackEffect, PBase, PClassDescriptorConstructedInPlace>(
                                           "FallbackEffect"));
PLINTH_CLASS_DESCRIPTOR(s_instanceClass,
                        PCompiledClassDescriptor<FallbackInstance, PBase, PClassDescriptorWithoutDefaultConstructor>(
                            "FallbackInstance"));

// The functions are empty because the tests read the members directly and need no reflected ones.
void FallbackMesh::reflectRegister() {}
void FallbackEffect::reflectRegister() {}
void FallbackInstance::reflectRegister() {}

class FallbackConstruction : public Testing::ReflectionTest {
protected:
    void SetUp() override
    {
        ReflectionTest::SetUp();
        registerAndInitialise({&s_meshClass, &s_effectClass, &s_instanceClass});
    }
    void TearDown() override
    {
        // The descriptor is static and outlives the test, while the effect lent to it is a local
        // of the test body. Left in place, the pointer would dangle and the test for a missing
        // fallback would depend on the order in which the tests run.
        s_effectClass.setFallbackObject(nullptr);
        ReflectionTest::TearDown();
    }
};

TEST_F(FallbackConstruction, AMissingFallbackBuildsNothing)
{
    alignas(FallbackInstance) unsigned char block[sizeof(FallbackInstance)];
    // The fill makes any write visible: were the constructor run, its two pointers would replace
    // some of the 0xCD bytes. Only the effect's fallback is missing here, which shows that one
    // absent argument is enough to refuse.
    std::memset(block, 0xCD, sizeof(block));
    EXPECT_FALSE(s_instanceClass.constructInstance(block));
    EXPECT_TRUE(std::all_of(block, block + sizeof(block), [](unsigned char byte) { return byte == 0xCD; }));
    // Asked without an object, it still answers that it could not build one.
    EXPECT_FALSE(s_instanceClass.constructInstance(nullptr));
}

TEST_F(FallbackConstruction, TheConstructorTakesEachArgumentClassFallbackObject)
{
    FallbackEffect effect;
    // Passed as its PBase part, the form in which getFallbackObject() hands it out again.
    s_effectClass.setFallbackObject(static_cast<PBase*>(&effect));
    EXPECT_TRUE(s_instanceClass.constructInstance(nullptr));

    alignas(FallbackInstance) unsigned char block[sizeof(FallbackInstance)];
    ASSERT_TRUE(s_instanceClass.constructInstance(block));
    const FallbackInstance& instance = *reinterpret_cast<FallbackInstance*>(block);
    EXPECT_EQ(instance.m_effect, &effect);
    // The mesh's fallback is its default image, handed out by its PBase part; the constructor gets
    // the object around it.
    ASSERT_NE(instance.m_mesh, nullptr);
    EXPECT_GT(s_meshClass.getOffsetToBase(), 0);
    // The two addresses agree only after the conversion to PBase, since the mesh itself starts
    // before that part. Had the descriptor passed the PBase address on unadjusted, m_vertexCount
    // would be read from the wrong place and the 12 below would not be found.
    EXPECT_EQ(static_cast<void*>(static_cast<PBase*>(instance.m_mesh)), s_meshClass.getFallbackObject());
    EXPECT_EQ(instance.m_mesh->m_vertexCount, 12);
}

} // namespace RenderingRegistrationTests
