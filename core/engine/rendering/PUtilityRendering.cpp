/*
 * Starts and stops the rendering module through one static utility object. Its constructor only
 * hands over a callback; initialize then registers the platform-independent classes and brings up
 * texture formats, scene-wide parameters, the context mutex and the pass type ids, in that order.
 * The callback runs later, once the modules have registered their classes, and adds the Direct3D
 * 11 layers and the cluster resource hooks. On the way down, terminate drops what was made at run
 * time first and the texture formats last. The two class tables fix the order of registration.
 */
#include "engine/rendering/PUtilityRendering.h"

#include "engine/core/memory/PStaticConstruction.h"
#include "engine/core/PEngine.h"
#include "engine/core/reflection/PClassRegistration.h"
#include "engine/device/PD3D11ContextLock.h"
#include "engine/rendering/effects/PContextSwitch.h"
#include "engine/rendering/effects/PEffect.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/effects/PSceneRenderPass.h"
#include "engine/rendering/effects/PSceneRenderPassType.h"
#include "engine/rendering/effects/PShader.h"
#include "engine/rendering/effects/PShaderParameterDefinition.h"
#include "engine/rendering/effects/PShaderPassParameterLocationTypes.h"
#include "engine/rendering/effects/PShaderPassState.h"
#include "engine/rendering/effects/PShaderProgram.h"
#include "engine/rendering/effects/PShaderSource_local.h"
#include "engine/rendering/effects/PShaderStreamDefinition.h"
#include "engine/rendering/effects/PStreamInputLayoutD3D11.h"
#include "engine/rendering/instances/PLight.h"
#include "engine/rendering/instances/PLightType.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "engine/rendering/instances/POccluderGeometryInstance.h"
#include "engine/rendering/instances/POccluderGeometryObject.h"
#include "engine/rendering/instances/PShadowCaster_local.h"
#include "engine/rendering/instances/PShadowCasterType.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/materials/PParameterBuffer.h"
#include "engine/rendering/materials/PSceneWideParameterBuffer.h"
#include "engine/rendering/materials/PSceneWideParameterSet.h"
#include "engine/rendering/materials/PShaderParameterCapture.h"
#include "engine/rendering/materials/PShaderParameterCaptureBufferLocation.h"
#include "engine/rendering/resources/PConstantBuffer.h"
#include "engine/rendering/resources/PD3D11ClusterResources_local.h"
#include "engine/rendering/resources/PIndirectArgsBuffer.h"
#include "engine/rendering/resources/PRenderTarget.h"
#include "engine/rendering/resources/PSamplerState.h"
#include "engine/rendering/resources/PStructuredBuffer.h"
#include "engine/rendering/resources/PTexture.h"
#include "engine/rendering/resources/PTextureFormatBase.h"

namespace Plinth::PRendering {

namespace {

// Set, among others, on final classes such as PTexture2D, whose direct parent PTexture2DD3D11 is
// registered only later, from PlatformClasses.
constexpr uint8_t kTypeOnly = PClassRegistration::kTypeOnly;
// Can be joined with kTypeOnly by |, as the row of PSceneWideParameterBuffer does.
constexpr uint8_t kUnpacked = PClassRegistration::kUnpacked;

// The start's registrations in order: classes and the named semantics their members hold.
constexpr PClassRegistration Classes[] = {
    registration<PParameterBufferBase, kUnpacked>,
    registration<PParameterBuffer>,
    registration<PConstantBufferBase>,
    registration<PConstantBuffer, kTypeOnly>,
    registration<PSceneWideParameterBuffer, kTypeOnly | kUnpacked>,
    registration<PMaterial>,
    registration<PMaterialSwitch>,
    registration<PNodeContext>,
    registration<PEffect>,
    registration<PMeshSegmentContext, kTypeOnly>,
    registration<PMeshInstanceSegmentStreamBinding>,
    registration<PMeshInstance>,
    registration<PMeshInstanceAttachPoint>,
    registration<PEffectVariant>,
    registration<PSceneRenderPass>,
    registration<PSceneRenderPassType>,
    registration<PShaderPassInfo>,
    registration<PContextVariantFoldingTable>,
    registration<PContextSwitch>,
    registration<PShaderPassBase>,
    registration<PShaderPassStateBase>,
    registration<PShaderPass, kTypeOnly>,
    registration<PShader>,
    registration<PTextureFormatBase>,
    registration<PTextureCommonBase>,
    registration<PTexture2DBase>,
    registration<PTexture2D, kTypeOnly>,
    registration<PTexture3DBase>,
    registration<PTexture3D, kTypeOnly>,
    registration<PTextureCubeMapBase>,
    registration<PTextureCubeMap, kTypeOnly>,
    registration<PSamplerStateBase>,
    registration<PSamplerState, kTypeOnly>,
    registration<PShaderParameterCaptureBufferLocation>,
    registration<PShaderParameterCaptureBufferLocationSize>,
    registration<PShaderParameterCaptureBufferLocationType>,
    registration<PShaderParameterCaptureBufferLocationTypeConstantBuffer>,
    registration<PShaderParameterDefinition>,
    registration<PShaderPassParameterLocationTypesBase>,
    registration<PShaderPassParameterLocationTypes>,
    registration<PShaderPassParameterLocationTypesConstantBuffer>,
    registration<PShaderParameterCaptureBufferStream, kTypeOnly | kUnpacked>,
    registration<PShaderParameterCaptureBufferTextureBase>,
    registration<PShaderParameterCaptureBufferTexture2D>,
    registration<PShaderParameterCaptureBufferTexture3D>,
    registration<PShaderParameterCaptureBufferTextureCubeMap>,
    registration<PShaderParameterCaptureBufferSampler>,
    registration<PShaderParameterCaptureBufferStructuredBuffer>,
    registration<PShaderParameterCaptureBufferRWStructuredBuffer>,
    registration<PShaderParameterCaptureBufferByteAddressBuffer>,
    registration<PShaderParameterCaptureBufferRWByteAddressBuffer>,
    registration<PShaderParameterCaptureConstantBuffer>,
    registration<PShaderParameterCaptureBufferDataBlock>,
    registration<PShaderParameterCaptureBufferIndexDataBlock>,
    registration<PShaderParameterCaptureBufferRWTexture2D>,
    registration<PShaderParameterCaptureBufferRWTexture3D>,
    registration<PShaderSource>,
    registration<PShaderProgramParamsAndStreams>,
    registration<PShaderProgramBase, kTypeOnly>,
    registration<PShaderVertexProgram, kTypeOnly>,
    registration<PShaderFragmentProgram, kTypeOnly>,
    registration<PShaderGeometryProgram, kTypeOnly>,
    registration<PShaderComputeProgram, kTypeOnly>,
    registration<PShaderStreamDefinition>,
    tableRegistration<"PDynamicMeshInstance">,
    registration<PMeshInstanceBounds>,
    registration<PRenderTargetBase>,
    registration<PRenderTarget, kTypeOnly>,
    registration<PShadowCasterType>,
    registration<PShadowSplit>,
    registration<PShadowCaster>,
    registration<PLight>,
    registration<PLightType>,
    registration<PStructuredBufferBase>,
    registration<PStructuredBuffer, kTypeOnly>,
    registration<PIndirectArgsBufferBase, kTypeOnly>,
    registration<PIndirectArgsBuffer, kTypeOnly>,
    registration<PMeshInstanceSegmentContext>,
    // The occluder classes have no module of their own; their code lives here.
    registration<POccluderGeometry::POccluderGeometryObject>,
    registration<POccluderGeometry::POccluderGeometryInstance>,
    // The stream bindings' render data types: the geometry module, which lists them, starts after
    // this one.
    registration<PGeometry::PRenderDataType>,
};

// The Direct3D 11 classes, registered after every module in this order: shader passes and programs,
// samplers, textures and buffers, then the state descriptions pass states embed, render targets last.
// (The geometry module registers its own.)
constexpr PClassRegistration PlatformClasses[] = {
    registration<PShaderPassStateD3D11>,
    registration<PShaderPassD3D11>,
    registration<PStreamInputDescD3D11>,
    registration<PStreamInputLayoutD3D11>,
    registration<PShaderProgramD3D11>,
    registration<PShaderVertexProgramD3D11>,
    registration<PShaderFragmentProgramD3D11>,
    registration<PShaderGeometryProgramD3D11>,
    registration<PShaderComputeProgramD3D11>,
    registration<PSamplerStateD3D11>,
    registration<PTexture2DD3D11>,
    registration<PTexture3DD3D11>,
    registration<PTextureCubeMapD3D11>,
    registration<PStructuredBufferD3D11>,
    registration<PIndirectArgsBufferD3D11>,
    registration<PConstantBufferD3D11>,
    registration<PD3D11RasterizerDesc>,
    registration<PD3D11DepthStencilOpDesc>,
    registration<PD3D11DepthStencilDesc>,
    registration<PD3D11RenderTargetBlendDesc>,
    registration<PD3D11BlendDesc>,
    registration<PRenderTargetD3D11>,
};

// Built at the module's place in the engine's utility list.
PUtilityRendering s_utility [[gnu::init_priority(utilityConstructionPriority(PEngineModule::Rendering))]];

} // namespace

// Runs during static construction, before the engine starts its modules, so it registers no
// classes itself and leaves that work to initialize and the callback.
PUtilityRendering::PUtilityRendering() : PUtility("Rendering", kEnginePriority)
{
    // The function is static and gets no utility object, so it can rely only on its table and on
    // global state.
    setPlatformClassRegistration(registerPlatformClasses);
}

// Valid only once s_utility has been constructed: a static object with an earlier construction
// priority must not use the result in its own constructor.
PUtilityRendering& PUtilityRendering::instance() { return s_utility; }

// Stops at the first step that fails and returns that step's error without rolling back the
// earlier ones. If the mutex cannot be made, for example, the classes, the formats and the
// scene-wide parameters are still in place on return, and no pass type ids have been assigned.
PResult PUtilityRendering::initialize()
{
    // The Direct3D 11 layers are not in this table. PTexture2DBase and PTexture2D are registered
    // now, but PTexture2DD3D11, which stands between them in the class chain, only when
    // registerPlatformClasses runs; code running between the two must not count on its
    // registration.
    registerClasses(Classes);
    PResult result = PTextureFormatBase::registerAllFormats();
    if (result != PE_OK)
        return result;
    // Sets up the shared parameters with the default number of copies;
    // terminateSceneWideParameters is the matching step in terminate.
    result = initializeSceneWideParameters(PSceneWideParameterSet::kDefaultCopyCount);
    if (result != PE_OK)
        return result;
    result = PD3D11ContextLock::initialiseMutex();
    if (result != PE_OK)
        return result;
    // Refused while effect variants loaded since the last stop hold pass lookups of the old numbering.
    return PSceneRenderPassType::assignIds();
}

// Must run after initialize has registered Classes, because rows here derive from classes there:
// PShaderPassD3D11 from PShaderPassBase, for instance, and PTexture2DD3D11 from PTexture2DBase.
PResult PUtilityRendering::registerPlatformClasses()
{
    // A new Direct3D 11 class needs a row in this table, and one that other rows derive from
    // belongs above them, as PShaderProgramD3D11 stands above the stage programs.
    registerClasses(PlatformClasses);
    // Loaded clusters get their device objects from the back end.
    installD3D11ClusterResources();
    return PE_OK;
}

// Runs each step without testing for an error, so no early return can skip the steps after it, and
// the answer is PE_OK. The class registrations and the cluster resource hooks are not taken back
// here.
PResult PUtilityRendering::terminate()
{
    // Comes before resetIds, so that the run-time types are already gone when the numbering is
    // cleared.
    PSceneRenderPassType::removeDynamicTypes();
    // Has no counterpart in initialize, since these switches come into being while the engine
    // runs.
    PContextSwitch::releaseDynamicSwitches();
    terminateSceneWideParameters();
    // The mutex came up after the scene-wide parameters but also goes after them, so this sequence
    // is not initialize read backwards: the parameters are taken down while the context lock still
    // exists.
    PD3D11ContextLock::terminateMutex();
    // A later initialize numbers the pass types again through assignIds, so an id read before this
    // point must not be kept across a restart.
    PSceneRenderPassType::resetIds();
    // The formats were registered ahead of the parameters, the mutex and the ids, and they outlast
    // all three.
    PTextureFormatBase::unregisterAllFormats();
    return PE_OK;
}

} // namespace Plinth::PRendering
