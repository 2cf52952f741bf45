#include "engine/rendering/PUtilityRendering.h"

#include "engine/core/memory/PStaticConstruction.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PClassRegistration.h"
#include "engine/core/reflection/PEngineClassVocabulary.h"
#include "engine/rendering/PConstantBuffer.h"
#include "engine/rendering/PEffect.h"
#include "engine/rendering/PEffectVariant.h"
#include "engine/rendering/PIndirectArgsBuffer.h"
#include "engine/rendering/PMaterial.h"
#include "engine/rendering/PParameterBuffer.h"
#include "engine/rendering/PRenderTarget.h"
#include "engine/rendering/PSamplerState.h"
#include "engine/rendering/PSceneRenderPass.h"
#include "engine/rendering/PSceneWideParameterBuffer.h"
#include "engine/rendering/PSceneWideParameterSet.h"
#include "engine/rendering/PShader.h"
#include "engine/rendering/PShaderParameterCapture.h"
#include "engine/rendering/PShaderParameterCaptureBufferLocation.h"
#include "engine/rendering/PShaderParameterDefinition.h"
#include "engine/rendering/PShaderStreamDefinition.h"
#include "engine/rendering/PStructuredBuffer.h"
#include "engine/rendering/PTexture.h"

namespace Plinth::PRendering {

namespace {

// Registered in this order, parents first, after the module's table classes.
constexpr PClassLookup CodeClasses[] = {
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
    getClassDescriptorFor<PShader>,
    getClassDescriptorFor<PShaderParameterCaptureBufferLocation>,
    getClassDescriptorFor<PShaderParameterCaptureBufferLocationSize>,
    getClassDescriptorFor<PShaderParameterCaptureBufferLocationType>,
    getClassDescriptorFor<PShaderParameterCaptureBufferLocationTypeConstantBuffer>,
    getClassDescriptorFor<PShaderParameterDefinition>,
    getClassDescriptorFor<PShaderStreamDefinition>,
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

// Built at the module's place in the engine's utility list.
PUtilityRendering s_utility [[gnu::init_priority(utilityConstructionPriority(PEngineModule::Rendering))]];

} // namespace

PUtilityRendering::PUtilityRendering() : PUtility("Rendering", kEnginePriority) {}

PUtilityRendering& PUtilityRendering::instance() { return s_utility; }

PResult PUtilityRendering::initialize()
{
    PEngineClassVocabulary::registerNamespaceClasses(PEngineNamespace::PRendering);
    registerClasses(CodeClasses);
    return initializeSceneWideParameters(PSceneWideParameterSet::kDefaultCopyCount);
}

PResult PUtilityRendering::terminate()
{
    terminateSceneWideParameters();
    return PE_OK;
}

} // namespace Plinth::PRendering
