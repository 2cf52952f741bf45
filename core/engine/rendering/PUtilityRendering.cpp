#include "engine/rendering/PUtilityRendering.h"

#include <cstring>

#include "engine/core/memory/PStaticConstruction.h"
#include "engine/core/PEngine.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PClassRegistration.h"
#include "engine/core/reflection/PEngineClassVocabulary.h"
#include "engine/device/PD3D11ContextLock.h"
#include "engine/rendering/PConstantBuffer.h"
#include "engine/rendering/PContextSwitch.h"
#include "engine/rendering/PD3D11ClusterResources.h"
#include "engine/rendering/PEffect.h"
#include "engine/rendering/PEffectVariant.h"
#include "engine/rendering/PIndirectArgsBuffer.h"
#include "engine/rendering/PLight.h"
#include "engine/rendering/PLightType.h"
#include "engine/rendering/PMaterial.h"
#include "engine/rendering/PMeshInstance.h"
#include "engine/rendering/PMeshInstanceBounds.h"
#include "engine/rendering/PParameterBuffer.h"
#include "engine/rendering/PRenderTarget.h"
#include "engine/rendering/PSamplerState.h"
#include "engine/rendering/PSceneRenderPass.h"
#include "engine/rendering/PSceneRenderPassType.h"
#include "engine/rendering/PSceneWideParameterBuffer.h"
#include "engine/rendering/PSceneWideParameterSet.h"
#include "engine/rendering/PShader.h"
#include "engine/rendering/PShaderParameterCapture.h"
#include "engine/rendering/PShaderParameterCaptureBufferLocation.h"
#include "engine/rendering/PShaderParameterDefinition.h"
#include "engine/rendering/PShaderPassParameterLocationTypes.h"
#include "engine/rendering/PShaderPassState.h"
#include "engine/rendering/PShaderProgram.h"
#include "engine/rendering/PShaderSource.h"
#include "engine/rendering/PShaderStreamDefinition.h"
#include "engine/rendering/PShadowCaster.h"
#include "engine/rendering/PShadowCasterType.h"
#include "engine/rendering/PShadowRenderer.h"
#include "engine/rendering/PStreamInputLayoutD3D11.h"
#include "engine/rendering/PStructuredBuffer.h"
#include "engine/rendering/PTexture.h"
#include "engine/rendering/PTextureFormatBase.h"

namespace Plinth::PRendering {

namespace {

// The module's classes with code, in any order: the start finds a class here by its name when the
// class table does not describe it.
constexpr PClassLookup CodeClasses[] = {
    getClassDescriptorFor<PShadowRenderer>,
    getClassDescriptorFor<PForwardShadowRenderer>,
    getClassDescriptorFor<PStreamInputDescD3D11>,
    getClassDescriptorFor<PStreamInputLayoutD3D11>,
    getClassDescriptorFor<PMaterialSwitch>,
    getClassDescriptorFor<PNodeContext>,
    getClassDescriptorFor<PEffect>,
    getClassDescriptorFor<PEffectVariant>,
    getClassDescriptorFor<PSceneRenderPass>,
    getClassDescriptorFor<PShaderPassInfo>,
    getClassDescriptorFor<PContextVariantFoldingTable>,
    getClassDescriptorFor<PShaderPassBase>,
    getClassDescriptorFor<PShaderPassD3D11>,
    getClassDescriptorFor<PShaderPass>,
    getClassDescriptorFor<PShaderPassStateBase>,
    getClassDescriptorFor<PShaderPassStateD3D11>,
    getClassDescriptorFor<PShaderProgramBase>,
    getClassDescriptorFor<PShaderProgramD3D11>,
    getClassDescriptorFor<PShaderVertexProgramD3D11>,
    getClassDescriptorFor<PShaderFragmentProgramD3D11>,
    getClassDescriptorFor<PShaderGeometryProgramD3D11>,
    getClassDescriptorFor<PShaderComputeProgramD3D11>,
    getClassDescriptorFor<PShaderVertexProgram>,
    getClassDescriptorFor<PShaderFragmentProgram>,
    getClassDescriptorFor<PShaderGeometryProgram>,
    getClassDescriptorFor<PShaderComputeProgram>,
    getClassDescriptorFor<PShader>,
    getClassDescriptorFor<PShaderParameterCaptureBufferLocation>,
    getClassDescriptorFor<PShaderParameterCaptureBufferLocationSize>,
    getClassDescriptorFor<PShaderParameterCaptureBufferLocationType>,
    getClassDescriptorFor<PShaderParameterCaptureBufferLocationTypeConstantBuffer>,
    getClassDescriptorFor<PShaderParameterDefinition>,
    getClassDescriptorFor<PShaderPassParameterLocationTypesBase>,
    getClassDescriptorFor<PShaderPassParameterLocationTypes>,
    getClassDescriptorFor<PShaderPassParameterLocationTypesConstantBuffer>,
    getClassDescriptorFor<PShaderSource>,
    getClassDescriptorFor<PShaderProgramParamsAndStreams>,
    getClassDescriptorFor<PShaderStreamDefinition>,
    getClassDescriptorFor<PLight>,
    getClassDescriptorFor<PMeshInstanceSegmentStreamBinding>,
    getClassDescriptorFor<PMeshSegmentContext>,
    getClassDescriptorFor<PMeshInstanceSegmentContext>,
    getClassDescriptorFor<PMeshInstance>,
    getClassDescriptorFor<PMeshInstanceAttachPoint>,
    getClassDescriptorFor<PMeshInstanceBounds>,
    getClassDescriptorFor<PShadowSplit>,
    getClassDescriptorFor<PShadowCaster>,
    getClassDescriptorFor<PConstantBufferBase>,
    getClassDescriptorFor<PConstantBufferD3D11>,
    getClassDescriptorFor<PConstantBuffer>,
    getClassDescriptorFor<PTextureCommonBase>,
    getClassDescriptorFor<PTexture2DBase>,
    getClassDescriptorFor<PTexture2DD3D11>,
    getClassDescriptorFor<PTexture2D>,
    getClassDescriptorFor<PTexture3DBase>,
    getClassDescriptorFor<PTexture3DD3D11>,
    getClassDescriptorFor<PTexture3D>,
    getClassDescriptorFor<PTextureCubeMapBase>,
    getClassDescriptorFor<PTextureCubeMapD3D11>,
    getClassDescriptorFor<PTextureCubeMap>,
    getClassDescriptorFor<PSamplerStateBase>,
    getClassDescriptorFor<PSamplerStateD3D11>,
    getClassDescriptorFor<PSamplerState>,
    getClassDescriptorFor<PRenderTargetBase>,
    getClassDescriptorFor<PRenderTargetD3D11>,
    getClassDescriptorFor<PRenderTarget>,
    getClassDescriptorFor<PStructuredBufferBase>,
    getClassDescriptorFor<PStructuredBufferD3D11>,
    getClassDescriptorFor<PStructuredBuffer>,
    getClassDescriptorFor<PIndirectArgsBufferBase>,
    getClassDescriptorFor<PIndirectArgsBufferD3D11>,
    getClassDescriptorFor<PIndirectArgsBuffer>,
    getClassDescriptorFor<PParameterBufferBase>,
    getClassDescriptorFor<PSceneWideParameterBuffer>,
    getClassDescriptorFor<PShaderParameterCaptureBufferStream>,
    getClassDescriptorFor<PShaderParameterCaptureBufferTextureBase>,
    getClassDescriptorFor<PShaderParameterCaptureBufferTexture2D>,
    getClassDescriptorFor<PShaderParameterCaptureBufferTexture3D>,
    getClassDescriptorFor<PShaderParameterCaptureBufferTextureCubeMap>,
    getClassDescriptorFor<PShaderParameterCaptureBufferSampler>,
    getClassDescriptorFor<PShaderParameterCaptureBufferStructuredBuffer>,
    getClassDescriptorFor<PShaderParameterCaptureBufferRWStructuredBuffer>,
    getClassDescriptorFor<PShaderParameterCaptureBufferByteAddressBuffer>,
    getClassDescriptorFor<PShaderParameterCaptureBufferRWByteAddressBuffer>,
    getClassDescriptorFor<PShaderParameterCaptureConstantBuffer>,
    getClassDescriptorFor<PShaderParameterCaptureBufferDataBlock>,
    getClassDescriptorFor<PShaderParameterCaptureBufferIndexDataBlock>,
    getClassDescriptorFor<PShaderParameterCaptureBufferRWTexture2D>,
    getClassDescriptorFor<PShaderParameterCaptureBufferRWTexture3D>,
    getClassDescriptorFor<PParameterBuffer>,
    getClassDescriptorFor<PMaterial>,
};

enum StepFlags : uint8_t {
    // The class only enters the type registry and the namespace, whatever members it has.
    kTypeOnly = 0x1,
    // Header classes store objects of the class unpacked.
    kUnpacked = 0x2,
};

// One step of the start: a class, or a named semantic, which only enters the type registry.
struct Step {
    const char* m_name;
    uint8_t m_flags = 0;
    PNamedSemanticDescriptor& (*m_semantic)() = nullptr;
};

constexpr Step Steps[] = {
    {"PParameterBufferBase", kUnpacked},
    {"PParameterBuffer"},
    {"PConstantBufferBase"},
    {"PConstantBuffer", kTypeOnly},
    {"PSceneWideParameterBuffer", kTypeOnly | kUnpacked},
    {"PMaterial"},
    {"PMaterialSwitch"},
    {"PNodeContext"},
    {"PEffect"},
    {"PMeshSegmentContext", kTypeOnly},
    {"PMeshInstanceSegmentStreamBinding"},
    {"PMeshInstance"},
    {"PMeshInstanceAttachPoint"},
    {"PEffectVariant"},
    {"PSceneRenderPass"},
    {"PSceneRenderPassType", 0, getNamedSemanticDescriptorFor<PSceneRenderPassType>},
    {"PShaderPassInfo"},
    {"PContextVariantFoldingTable"},
    {"PContextSwitch", 0, getNamedSemanticDescriptorFor<PContextSwitch>},
    {"PShaderPassBase"},
    {"PShaderPassStateBase"},
    {"PShaderPass", kTypeOnly},
    {"PShader"},
    {"PTextureFormatBase", 0, getNamedSemanticDescriptorFor<PTextureFormatBase>},
    {"PTextureCommonBase"},
    {"PTexture2DBase"},
    {"PTexture2D", kTypeOnly},
    {"PTexture3DBase"},
    {"PTexture3D", kTypeOnly},
    {"PTextureCubeMapBase"},
    {"PTextureCubeMap", kTypeOnly},
    {"PSamplerStateBase"},
    {"PSamplerState", kTypeOnly},
    {"PShaderParameterCaptureBufferLocation"},
    {"PShaderParameterCaptureBufferLocationSize"},
    {"PShaderParameterCaptureBufferLocationType"},
    {"PShaderParameterCaptureBufferLocationTypeConstantBuffer"},
    {"PShaderParameterDefinition"},
    {"PShaderPassParameterLocationTypesBase"},
    {"PShaderPassParameterLocationTypes"},
    {"PShaderPassParameterLocationTypesConstantBuffer"},
    {"PShaderParameterCaptureBufferStream", kTypeOnly | kUnpacked},
    {"PShaderParameterCaptureBufferTextureBase"},
    {"PShaderParameterCaptureBufferTexture2D"},
    {"PShaderParameterCaptureBufferTexture3D"},
    {"PShaderParameterCaptureBufferTextureCubeMap"},
    {"PShaderParameterCaptureBufferSampler"},
    {"PShaderParameterCaptureBufferStructuredBuffer"},
    {"PShaderParameterCaptureBufferRWStructuredBuffer"},
    {"PShaderParameterCaptureBufferByteAddressBuffer"},
    {"PShaderParameterCaptureBufferRWByteAddressBuffer"},
    {"PShaderParameterCaptureConstantBuffer"},
    {"PShaderParameterCaptureBufferDataBlock"},
    {"PShaderParameterCaptureBufferIndexDataBlock"},
    {"PShaderParameterCaptureBufferRWTexture2D"},
    {"PShaderParameterCaptureBufferRWTexture3D"},
    {"PShaderSource"},
    {"PShaderProgramParamsAndStreams"},
    {"PShaderProgramBase", kTypeOnly},
    {"PShaderVertexProgram", kTypeOnly},
    {"PShaderFragmentProgram", kTypeOnly},
    {"PShaderGeometryProgram", kTypeOnly},
    {"PShaderComputeProgram", kTypeOnly},
    {"PShaderStreamDefinition"},
    {"PDynamicMeshInstance"},
    {"PModifierNetworkDynamicMeshInstance"},
    {"PMeshInstanceBounds"},
    {"PRenderTargetBase"},
    {"PRenderTarget", kTypeOnly},
    {"PShadowCasterType", 0, getNamedSemanticDescriptorFor<PShadowCasterType>},
    {"PShadowSplit"},
    {"PShadowCaster"},
    {"PLight"},
    {"PLightType", 0, getNamedSemanticDescriptorFor<PLightType>},
    {"PStructuredBufferBase"},
    {"PStructuredBuffer", kTypeOnly},
    {"PIndirectArgsBufferBase", kTypeOnly},
    {"PIndirectArgsBuffer", kTypeOnly},
    {"PMeshInstanceSegmentContext"},
    // The stream bindings' render data types: the geometry module, which lists them, starts after
    // this one.
    {"PRenderDataType", 0, getNamedSemanticDescriptorFor<PGeometry::PRenderDataType>},
};

// The Direct3D 11 classes, registered after every module in this order: shader passes and programs,
// samplers, textures and buffers, then the state descriptions pass states embed, render targets last.
// (The geometry module registers its own.)
constexpr const char* PlatformClasses[] = {
    "PShaderPassStateD3D11",       "PShaderPassD3D11",          "PStreamInputDescD3D11",
    "PStreamInputLayoutD3D11",     "PShaderProgramD3D11",       "PShaderVertexProgramD3D11",
    "PShaderFragmentProgramD3D11", "PShaderGeometryProgramD3D11", "PShaderComputeProgramD3D11",
    "PSamplerStateD3D11",          "PTexture2DD3D11",           "PTexture3DD3D11",
    "PTextureCubeMapD3D11",        "PStructuredBufferD3D11",    "PIndirectArgsBufferD3D11",
    "PConstantBufferD3D11",
};
constexpr PClassLookup StateDescriptions[] = {
    getClassDescriptorFor<PD3D11RasterizerDesc>,     getClassDescriptorFor<PD3D11DepthStencilOpDesc>,
    getClassDescriptorFor<PD3D11DepthStencilDesc>,   getClassDescriptorFor<PD3D11RenderTargetBlendDesc>,
    getClassDescriptorFor<PD3D11BlendDesc>,
};
constexpr const char* LastPlatformClass = "PRenderTargetD3D11";

constexpr bool isEngineClass(const char* name, PEngineNamespace engineNamespace)
{
    constexpr std::span<const PEngineClass> classes = PEngineClassVocabulary::getClasses();
    const size_t row = PVocabularyPlanning::rowOf(classes, name);
    return row != PVocabularyPlanning::kNotFound && classes[row].m_namespace == engineNamespace;
}

// Every class step and every platform class names a rendering class of the engine's vocabulary.
static_assert([] {
    for (const Step& step : Steps) {
        if (!step.m_semantic && !isEngineClass(step.m_name, PEngineNamespace::PRendering))
            return false;
    }
    for (const char* name : PlatformClasses) {
        if (!isEngineClass(name, PEngineNamespace::PRendering))
            return false;
    }
    return isEngineClass(LastPlatformClass, PEngineNamespace::PRendering);
}());

// Null for a name that neither the class table nor the module's code describes.
PClassDescriptor* findClass(const char* name)
{
    if (PClassDescriptor* table = PEngineClassVocabulary::findTableDescriptor(name))
        return table;
    for (PClassLookup lookup : CodeClasses) {
        if (std::strcmp(lookup().getName(), name) == 0)
            return &lookup();
    }
    return nullptr;
}

void registerStep(const Step& step)
{
    if (step.m_semantic) {
        PType::registerType(&step.m_semantic());
        return;
    }
    PClassDescriptor* descriptor = findClass(step.m_name);
    if (!descriptor)
        return;
    if (step.m_flags & kUnpacked)
        descriptor->addFlags(PClassDescriptor::SerializeUnpacked);
    if (step.m_flags & kTypeOnly)
        registerWithoutMembers(*descriptor);
    else
        descriptor->registerClass();
}

// Built at the module's place in the engine's utility list.
PUtilityRendering s_utility [[gnu::init_priority(utilityConstructionPriority(PEngineModule::Rendering))]];

} // namespace

PUtilityRendering::PUtilityRendering() : PUtility("Rendering", kEnginePriority)
{
    setPlatformClassRegistration(registerPlatformClasses);
}

PUtilityRendering& PUtilityRendering::instance() { return s_utility; }

PResult PUtilityRendering::initialize()
{
    for (const Step& step : Steps)
        registerStep(step);
    PResult result = PTextureFormatBase::registerAllFormats();
    if (result != PE_OK)
        return result;
    result = initializeSceneWideParameters(PSceneWideParameterSet::kDefaultCopyCount);
    if (result != PE_OK)
        return result;
    result = PD3D11ContextLock::initialiseMutex();
    if (result != PE_OK)
        return result;
    // Refused while effect variants loaded since the last stop hold pass lookups of the old numbering.
    return PSceneRenderPassType::assignIds();
}

PResult PUtilityRendering::registerPlatformClasses()
{
    for (const char* name : PlatformClasses) {
        if (PClassDescriptor* descriptor = findClass(name))
            descriptor->registerClass();
    }
    for (PClassLookup description : StateDescriptions)
        description().registerClass();
    if (PClassDescriptor* descriptor = findClass(LastPlatformClass))
        descriptor->registerClass();
    // Loaded clusters get their device objects from the back end.
    installD3D11ClusterResources();
    return PE_OK;
}

PResult PUtilityRendering::terminate()
{
    PSceneRenderPassType::removeDynamicTypes();
    PContextSwitch::releaseDynamicSwitches();
    terminateSceneWideParameters();
    PD3D11ContextLock::terminateMutex();
    PSceneRenderPassType::resetIds();
    PTextureFormatBase::unregisterAllFormats();
    return PE_OK;
}

} // namespace Plinth::PRendering
