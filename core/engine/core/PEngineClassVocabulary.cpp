// The engine's class vocabulary, the descriptors of its table-described classes, and the utility
// objects of the modules that have no code of their own yet.
#include "PEngineClassVocabulary.h"

#include <array>
#include <cstring>
#include <new>

#include "PClassDescriptorVocabulary.h"
#include "PClassMember.h"
#include "PComponent.h"
#include "PStaticConstruction.h"
#include "PUtility.h"

namespace Plinth {

namespace {

using N = PEngineNamespace;
// The aliases from here down to Code keep each row of the class list on one line. A row's kind
// turns into descriptor flags in getKindFlags, while its source decides whether this unit builds a
// descriptor for it. The two are independent: PCloneHistoryBase is Abstract with Code, PCamera is
// Concrete with Table.
constexpr PEngineClassKind Base = PEngineClassKind::Base;
constexpr PEngineClassKind Concrete = PEngineClassKind::Concrete;
constexpr PEngineClassKind NoDefault = PEngineClassKind::WithoutDefaultConstructor;
constexpr PEngineClassKind Abstract = PEngineClassKind::Abstract;
constexpr PEngineClassKind Header = PEngineClassKind::Header;
constexpr PEngineClassKind HeaderNoDefault = PEngineClassKind::HeaderWithoutDefaultConstructor;
// A Table row gets a slot in Plan and a descriptor in s_tableDescriptors; a Code row gets neither.
// Turning a row from Table to Code therefore takes its descriptor away from here. If other table
// classes derive from it, as the sphere and box shapes do from PPhysicsShape, it must also enter
// LayoutClasses, or the assertion on tableClassesResolve stops the build.
constexpr PEngineClassSource Table = PEngineClassSource::Table;
constexpr PEngineClassSource Code = PEngineClassSource::Code;

// In construction order, unit by unit; within a namespace this is also the order of its listing.
constexpr PEngineClass EngineClasses[] = {
    // The reflection's own classes.
    {"PBase", nullptr, Base, N::Plinth, Code},
    {"PClassDataMemberDynamic", "PClassMember", NoDefault, N::Plinth, Code},
    {"PClassDescriptor", "PBase", Abstract, N::Plinth, Code},
    {"PClassDescriptorDynamic", "PClassDescriptor", NoDefault, N::Plinth, Code},
    {"PClassMember", "PBase", NoDefault, N::Plinth, Code},
    {"PCluster", "PBase", Abstract, N::Plinth, Code},
    {"PClusterDependencyList", "PBase", Concrete, N::Plinth, Code},
    {"PNamespace", "PBase", Abstract, N::Plinth, Code},
    {"PWorld", "PBase", NoDefault, N::Plinth, Code},
    // Scripting.
    {"PClassCallableMethodScript", "PClassMember", NoDefault, N::PScripting, Table},
    {"PScriptCallbackHandler", "PBase", Concrete, N::PScripting, Table},
    {"PAsyncProcessHeader", "PBase", Concrete, N::PScripting, Table},
    {"PScheduler", "PBase", NoDefault, N::PScripting, Table},
    {"PScript", "PBase", Concrete, N::PScripting, Table},
    // Entities, cameras and asset references.
    {"PEntity", "PBase", Concrete, N::Plinth, Code},
    {"PCamera", "PBase", Concrete, N::Plinth, Table},
    {"PCameraProjection", "PCamera", Abstract, N::Plinth, Table},
    {"PInstancesComponent", "PComponent", Concrete, N::Plinth, Table},
    {"PNameComponent", "PComponent", NoDefault, N::Plinth, Table},
    {"PAssetReference", "PBase", NoDefault, N::Plinth, Code},
    {"PAssetReferenceImport", "PBase", Concrete, N::Plinth, Code},
    // Inputs.
    {"PInputSource", "PBase", Abstract, N::PInputs, Table},
    {"PInputSourceKey", "PInputSource", Concrete, N::PInputs, Table},
    {"PInputSourceJoypadButton", "PInputSource", Concrete, N::PInputs, Table},
    {"PInputSourceJoypadAxis", "PInputSource", Concrete, N::PInputs, Table},
    {"PInputSourceMouseButton", "PInputSource", Concrete, N::PInputs, Table},
    {"PInputSourceMouseDeltaX", "PInputSource", Concrete, N::PInputs, Table},
    {"PInputSourceMouseDeltaY", "PInputSource", Concrete, N::PInputs, Table},
    {"PInputSourceMouseDeltaWheel", "PInputSource", Concrete, N::PInputs, Table},
    {"PInputSourceTouchRotate", "PInputSource", Concrete, N::PInputs, Table},
    {"PInputSourceTouchPinch", "PInputSource", Concrete, N::PInputs, Table},
    {"PInputSourceTouchDragX", "PInputSource", Concrete, N::PInputs, Table},
    {"PInputSourceTouchDragY", "PInputSource", Concrete, N::PInputs, Table},
    {"PInputSourceTouchTwoFingerDragX", "PInputSource", Concrete, N::PInputs, Table},
    {"PInputSourceTouchTwoFingerDragY", "PInputSource", Concrete, N::PInputs, Table},
    {"PInputSourceMotionQuatX", "PInputSource", Concrete, N::PInputs, Table},
    {"PInputSourceMotionQuatY", "PInputSource", Concrete, N::PInputs, Table},
    {"PInputSourceMotionQuatZ", "PInputSource", Concrete, N::PInputs, Table},
    {"PInputSourceMotionQuatW", "PInputSource", Concrete, N::PInputs, Table},
    {"PInputSourceMotionAngularVelocityX", "PInputSource", Concrete, N::PInputs, Table},
    {"PInputSourceMotionAngularVelocityY", "PInputSource", Concrete, N::PInputs, Table},
    {"PInputSourceMotionAngularVelocityZ", "PInputSource", Concrete, N::PInputs, Table},
    {"PInputSourceMotionLinearAccelerationX", "PInputSource", Concrete, N::PInputs, Table},
    {"PInputSourceMotionLinearAccelerationY", "PInputSource", Concrete, N::PInputs, Table},
    {"PInputSourceMotionLinearAccelerationZ", "PInputSource", Concrete, N::PInputs, Table},
    {"PInputSourceVisionTrackerX", "PInputSource", Concrete, N::PInputs, Table},
    {"PInputSourceVisionTrackerY", "PInputSource", Concrete, N::PInputs, Table},
    {"PInputSourceVisionTrackerZ", "PInputSource", Concrete, N::PInputs, Table},
    {"PInputAction", "PBase", Concrete, N::PInputs, Table},
    {"PInputMap", "PBase", Concrete, N::PInputs, Table},
    // Geometry.
    {"PMeshSegmentD3D11", "PMeshSegmentBase", Concrete, N::PGeometry, Table},
    {"PIndexDataBlockBufferD3D11", "PBase", Concrete, N::PGeometry, Table},
    {"PIndexDataBlockD3D11", "PIndexDataBlockBase", Concrete, N::PGeometry, Table},
    {"PDataBlockBufferD3D11", "PBase", Concrete, N::PGeometry, Table},
    {"PDataBlockD3D11", "PDataBlockBase", Concrete, N::PGeometry, Table},
    {"PDataBlockBase", "PBase", Concrete, N::PGeometry, Table},
    {"PDataBlock", "PDataBlockD3D11", Concrete, N::PGeometry, Table},
    {"PDynamicDataBlock", "PBase", Concrete, N::PGeometry, Table},
    {"PDynamicSegmentDesc", "PBase", Concrete, N::PGeometry, Table},
    {"PDynamicMesh", "PBase", Abstract, N::PGeometry, Table},
    {"PIndexDataBlockBase", "PBase", Concrete, N::PGeometry, Table},
    {"PIndexDataBlock", "PIndexDataBlockD3D11", Concrete, N::PGeometry, Table},
    {"PMaterialSet", "PBase", Concrete, N::PGeometry, Table},
    {"PSkeletonJointBounds", "PBase", Concrete, N::PGeometry, Table},
    {"PMesh", "PBase", Concrete, N::PGeometry, Table},
    {"PSkinBoneRemap", "PBase", Concrete, N::PGeometry, Table},
    {"PMeshSegmentBase", "PBase", Concrete, N::PGeometry, Table},
    {"PMeshSegment", "PMeshSegmentD3D11", Concrete, N::PGeometry, Table},
    {"PShape", "PBase", Concrete, N::PGeometry, Table},
    {"PVertexStream", "PBase", Concrete, N::PGeometry, Table},
    // Rendering.
    {"PLight", "PBase", Concrete, N::PRendering, Table},
    {"PShaderPassD3D11", "PShaderPassBase", Concrete, N::PRendering, Table},
    {"PShaderPassStateD3D11", "PShaderPassStateBase", Concrete, N::PRendering, Table},
    {"PStreamInputDescD3D11", "PBase", Concrete, N::PRendering, Table},
    {"PStreamInputLayoutD3D11", "PBase", NoDefault, N::PRendering, Table},
    {"PShaderProgramD3D11", "PShaderProgramBase", NoDefault, N::PRendering, Table},
    {"PShaderVertexProgramD3D11", "PShaderProgramD3D11", NoDefault, N::PRendering, Table},
    {"PShaderFragmentProgramD3D11", "PShaderProgramD3D11", NoDefault, N::PRendering, Table},
    {"PShaderGeometryProgramD3D11", "PShaderProgramD3D11", NoDefault, N::PRendering, Table},
    {"PShaderComputeProgramD3D11", "PShaderProgramD3D11", NoDefault, N::PRendering, Table},
    {"PTexture2DD3D11", "PTexture2DBase", Concrete, N::PRendering, Table},
    {"PTexture3DD3D11", "PTexture3DBase", Concrete, N::PRendering, Table},
    {"PTextureCubeMapD3D11", "PTextureCubeMapBase", Concrete, N::PRendering, Table},
    {"PRenderTargetD3D11", "PRenderTargetBase", Abstract, N::PRendering, Table},
    {"PSamplerStateD3D11", "PSamplerStateBase", Concrete, N::PRendering, Table},
    {"PStructuredBufferD3D11", "PStructuredBufferBase", Concrete, N::PRendering, Table},
    {"PIndirectArgsBufferD3D11", "PIndirectArgsBufferBase", Concrete, N::PRendering, Table},
    {"PConstantBufferD3D11", "PConstantBufferBase", Concrete, N::PRendering, Table},
    {"PConstantBufferBase", "PBase", Concrete, N::PRendering, Table},
    {"PConstantBuffer", "PConstantBufferD3D11", Concrete, N::PRendering, Table},
    {"PDynamicMeshInstance", "PBase", NoDefault, N::PRendering, Table},
    {"PEffect", "PBase", Concrete, N::PRendering, Table},
    {"PEffectVariant", "PBase", NoDefault, N::PRendering, Table},
    {"PIndirectArgsBufferBase", "PBase", Concrete, N::PRendering, Table},
    {"PIndirectArgsBuffer", "PIndirectArgsBufferD3D11", Concrete, N::PRendering, Table},
    {"PMaterialSwitch", "PBase", Concrete, N::PRendering, Table},
    {"PMaterial", "PBase", NoDefault, N::PRendering, Table},
    {"PMeshInstanceSegmentStreamBinding", "PBase", Concrete, N::PRendering, Table},
    {"PMeshInstanceSegmentContext", "PMeshSegmentContext", Concrete, N::PRendering, Table},
    {"PMeshInstance", "PBase", NoDefault, N::PRendering, Table},
    {"PMeshInstanceAttachPoint", "PBase", NoDefault, N::PRendering, Table},
    {"PMeshInstanceBounds", "PBase", Concrete, N::PRendering, Table},
    {"PModifierNetworkDynamicMeshInstance", "PDynamicMeshInstance", NoDefault, N::PRendering, Table},
    {"PNodeContext", "PBase", Concrete, N::PRendering, Table},
    {"PParameterBufferBase", "PBase", Abstract, N::PRendering, Table},
    {"PParameterBuffer", "PParameterBufferBase", HeaderNoDefault, N::PRendering, Table},
    {"PRenderTargetBase", "PBase", Abstract, N::PRendering, Table},
    {"PRenderTarget", "PRenderTargetD3D11", NoDefault, N::PRendering, Table},
    {"PSamplerStateBase", "PBase", Concrete, N::PRendering, Table},
    {"PSamplerState", "PSamplerStateD3D11", Concrete, N::PRendering, Table},
    {"PSceneRenderPass", "PBase", Concrete, N::PRendering, Table},
    {"PShaderPassInfo", "PBase", Concrete, N::PRendering, Table},
    {"PContextVariantFoldingTable", "PBase", Concrete, N::PRendering, Table},
    {"PSceneWideParameterBuffer", "PParameterBufferBase", Concrete, N::PRendering, Table},
    {"PShader", "PBase", Concrete, N::PRendering, Table},
    {"PShaderParameterCaptureBufferLocation", "PBase", Concrete, N::PRendering, Table},
    {"PShaderParameterCaptureBufferLocationSize", "PShaderParameterCaptureBufferLocation", Concrete, N::PRendering, Table},
    {"PShaderParameterCaptureBufferLocationType", "PShaderParameterCaptureBufferLocation", Concrete, N::PRendering, Table},
    {"PShaderParameterCaptureBufferLocationTypeConstantBuffer", "PShaderParameterCaptureBufferLocation", Concrete, N::PRendering, Table},
    {"PShaderParameterDefinition", "PBase", Concrete, N::PRendering, Table},
    {"PShaderPassParameterLocationTypesBase", "PBase", Concrete, N::PRendering, Table},
    {"PShaderPassParameterLocationTypes", "PShaderPassParameterLocationTypesBase", Concrete, N::PRendering, Table},
    {"PShaderPassParameterLocationTypesConstantBuffer", "PShaderPassParameterLocationTypesBase", Concrete, N::PRendering, Table},
    {"PShaderPassBase", "PBase", Concrete, N::PRendering, Table},
    {"PShaderPass", "PShaderPassD3D11", Concrete, N::PRendering, Table},
    {"PShaderPassStateBase", "PBase", Concrete, N::PRendering, Table},
    {"PShaderParameterCaptureBufferStream", "PBase", Concrete, N::PRendering, Table},
    {"PShaderParameterCaptureBufferTextureBase", "PBase", NoDefault, N::PRendering, Table},
    {"PShaderParameterCaptureConstantBuffer", "PShaderParameterCaptureBufferTextureBase", Concrete, N::PRendering, Table},
    {"PShaderParameterCaptureBufferTexture2D", "PShaderParameterCaptureBufferTextureBase", Concrete, N::PRendering, Table},
    {"PShaderParameterCaptureBufferTexture3D", "PShaderParameterCaptureBufferTextureBase", Concrete, N::PRendering, Table},
    {"PShaderParameterCaptureBufferTextureCubeMap", "PShaderParameterCaptureBufferTextureBase", Concrete, N::PRendering, Table},
    {"PShaderParameterCaptureBufferSampler", "PShaderParameterCaptureBufferTextureBase", Concrete, N::PRendering, Table},
    {"PShaderParameterCaptureBufferStructuredBuffer", "PShaderParameterCaptureBufferTextureBase", Concrete, N::PRendering, Table},
    {"PShaderParameterCaptureBufferRWStructuredBuffer", "PShaderParameterCaptureBufferTextureBase", Concrete, N::PRendering, Table},
    {"PShaderParameterCaptureBufferByteAddressBuffer", "PShaderParameterCaptureBufferTextureBase", Concrete, N::PRendering, Table},
    {"PShaderParameterCaptureBufferRWByteAddressBuffer", "PShaderParameterCaptureBufferTextureBase", Concrete, N::PRendering, Table},
    {"PShaderParameterCaptureBufferDataBlock", "PShaderParameterCaptureBufferTextureBase", Concrete, N::PRendering, Table},
    {"PShaderParameterCaptureBufferIndexDataBlock", "PShaderParameterCaptureBufferTextureBase", Concrete, N::PRendering, Table},
    {"PShaderParameterCaptureBufferRWTexture2D", "PShaderParameterCaptureBufferTextureBase", Concrete, N::PRendering, Table},
    {"PShaderParameterCaptureBufferRWTexture3D", "PShaderParameterCaptureBufferTextureBase", Concrete, N::PRendering, Table},
    {"PShaderSource", "PBase", NoDefault, N::PRendering, Table},
    {"PShaderProgramParamsAndStreams", "PBase", Concrete, N::PRendering, Table},
    {"PShaderProgramBase", "PBase", Concrete, N::PRendering, Table},
    {"PShaderStreamDefinition", "PBase", Concrete, N::PRendering, Table},
    {"PShaderVertexProgram", "PShaderVertexProgramD3D11", NoDefault, N::PRendering, Table},
    {"PShaderFragmentProgram", "PShaderFragmentProgramD3D11", NoDefault, N::PRendering, Table},
    {"PShaderGeometryProgram", "PShaderGeometryProgramD3D11", NoDefault, N::PRendering, Table},
    {"PShaderComputeProgram", "PShaderComputeProgramD3D11", NoDefault, N::PRendering, Table},
    {"PShadowRenderer", "PBase", Concrete, N::PRendering, Table},
    {"PForwardShadowRenderer", "PShadowRenderer", Concrete, N::PRendering, Table},
    {"PStructuredBufferBase", "PBase", Concrete, N::PRendering, Table},
    {"PStructuredBuffer", "PStructuredBufferD3D11", Concrete, N::PRendering, Table},
    {"PTextureCommonBase", "PBase", Concrete, N::PRendering, Table},
    {"PTexture2DBase", "PTextureCommonBase", Concrete, N::PRendering, Table},
    {"PTexture2D", "PTexture2DD3D11", Concrete, N::PRendering, Table},
    {"PTexture3DBase", "PTextureCommonBase", Concrete, N::PRendering, Table},
    {"PTexture3D", "PTexture3DD3D11", Concrete, N::PRendering, Table},
    {"PTextureCubeMapBase", "PTextureCommonBase", Concrete, N::PRendering, Table},
    {"PTextureCubeMap", "PTextureCubeMapD3D11", Concrete, N::PRendering, Table},
    {"PShadowSplit", "PBase", Concrete, N::PRendering, Table},
    {"PShadowCaster", "PBase", Concrete, N::PRendering, Table},
    // Physics.
    {"PPhysicsBoxBase", "PPhysicsShape", Concrete, N::PPhysics, Table},
    {"PPhysicsBox", "PPhysicsBoxBullet", Concrete, N::PPhysics, Table},
    {"PPhysicsCapsuleBase", "PPhysicsShape", Concrete, N::PPhysics, Table},
    {"PPhysicsCapsule", "PPhysicsCapsuleBullet", Concrete, N::PPhysics, Table},
    {"PPhysicsCharacterCamera", "PBase", Concrete, N::PPhysics, Table},
    {"PPhysicsCharacterControllerBase", "PBase", Concrete, N::PPhysics, Table},
    {"PPhysicsCharacterController", "PPhysicsCharacterControllerBullet", Concrete, N::PPhysics, Table},
    {"PPhysicsCylinderBase", "PPhysicsShape", Concrete, N::PPhysics, Table},
    {"PPhysicsCylinder", "PPhysicsCylinderBullet", Concrete, N::PPhysics, Table},
    {"PPhysicsInterfaceBase", "PBase", Concrete, N::PPhysics, Table},
    {"PPhysicsInterface", "PPhysicsInterfaceBullet", Abstract, N::PPhysics, Table},
    {"PPhysicsMaterial", "PBase", Concrete, N::PPhysics, Table},
    {"PPhysicsMeshBase", "PPhysicsShape", Concrete, N::PPhysics, Table},
    {"PPhysicsMesh", "PPhysicsMeshBullet", Concrete, N::PPhysics, Table},
    {"PPhysicsModel", "PBase", Concrete, N::PPhysics, Table},
    {"PPhysicsPlaneBase", "PPhysicsShape", Concrete, N::PPhysics, Table},
    {"PPhysicsPlane", "PPhysicsPlaneBullet", Concrete, N::PPhysics, Table},
    {"PPhysicsRigidBodyBase", "PBase", Concrete, N::PPhysics, Table},
    {"PPhysicsCallbackData", "PBase", NoDefault, N::PPhysics, Table},
    {"PPhysicsRigidBody", "PPhysicsRigidBodyBullet", Concrete, N::PPhysics, Table},
    {"PPhysicsShapeBase", "PBase", Abstract, N::PPhysics, Table},
    {"PPhysicsShape", "PPhysicsShapeBullet", Concrete, N::PPhysics, Table},
    {"PPhysicsSphereBase", "PPhysicsShape", Concrete, N::PPhysics, Table},
    {"PPhysicsSphere", "PPhysicsSphereBullet", Concrete, N::PPhysics, Table},
    {"PPhysicsTaperedCapsule", "PPhysicsShape", Concrete, N::PPhysics, Table},
    {"PPhysicsTaperedCylinder", "PPhysicsShape", Concrete, N::PPhysics, Table},
    {"PPhysicsWorldBase", "PBase", Concrete, N::PPhysics, Table},
    {"PRaycastResult", "PBase", Concrete, N::PPhysics, Table},
    {"PPhysicsWorld", "PPhysicsWorldBullet", Concrete, N::PPhysics, Table},
    {"PPhysicsShapeBullet", "PPhysicsShapeBase", Concrete, N::PPhysics, Table},
    {"PPhysicsBoxBullet", "PPhysicsBoxBase", Concrete, N::PPhysics, Table},
    {"PPhysicsCapsuleBullet", "PPhysicsCapsuleBase", Concrete, N::PPhysics, Table},
    {"PPhysicsCylinderBullet", "PPhysicsCylinderBase", Concrete, N::PPhysics, Table},
    {"PPhysicsMeshBullet", "PPhysicsMeshBase", Concrete, N::PPhysics, Table},
    {"PPhysicsPlaneBullet", "PPhysicsPlaneBase", Concrete, N::PPhysics, Table},
    {"PPhysicsSphereBullet", "PPhysicsSphereBase", Concrete, N::PPhysics, Table},
    {"PPhysicsRigidBodyBullet", "PPhysicsRigidBodyBase", Concrete, N::PPhysics, Table},
    {"PPhysicsWorldBullet", "PPhysicsWorldBase", Concrete, N::PPhysics, Table},
    {"PPhysicsInterfaceBullet", "PPhysicsInterfaceBase", Concrete, N::PPhysics, Table},
    {"PPhysicsCharacterControllerBullet", "PPhysicsCharacterControllerBase", Concrete, N::PPhysics, Table},
    // Scene node, level of detail, gameplay components, morph modifiers.
    {"PNode", "PBase", Concrete, N::PScene, Table},
    {"PLODLevel", "PBase", Concrete, N::PLOD, Table},
    {"PLODGroup", "PBase", Concrete, N::PLOD, Table},
    {"PCameraControllerComponent", "PScriptedComponent", Concrete, N::PGameplay, Table},
    {"PAttachableComponent", "PComponent", Concrete, N::PGameplay, Table},
    {"PMorphModifierWeightsUserDataObject", "PBase", Concrete, N::PDynamicGeometry, Table},
    {"PModifierNetworkInstanceInput", "PRenderStreamInput", Concrete, N::PDynamicGeometry, Table},
    {"PModifierNetworkInstancePacketInput", "PBase", Concrete, N::PDynamicGeometry, Table},
    {"PModifierNetworkInstance", "PBase", Concrete, N::PDynamicGeometry, Table},
    // Animation.
    {"PBlendableAnimationSource", "PBase", Concrete, N::PAnimation, Table},
    {"PAnimatableComponent", "PComponent", Concrete, N::PAnimation, Table},
    {"PAnimationAdditiveBlenderController", "PAnimationBlenderController", Concrete, N::PAnimation, Table},
    {"PAnimationBlenderController", "PAnimationDataSource", Abstract, N::PAnimation, Table},
    {"PAnimationChannel", "PAnimationChannelBase", Concrete, N::PAnimation, Table},
    {"PAnimationChannelBase", "PAnimationChannelTarget", Concrete, N::PAnimation, Table},
    {"PAnimationChannelTarget", "PBase", Concrete, N::PAnimation, Table},
    {"PAnimationChannelTimes", "PBase", Concrete, N::PAnimation, Table},
    {"PAnimationClip", "PBase", Concrete, N::PAnimation, Table},
    {"PAnimationClipBindingChannelMap", "PBase", Concrete, N::PAnimation, Table},
    {"PAnimationClipBindingDataBlockCache", "PBase", Concrete, N::PAnimation, Table},
    {"PAnimationClipBinding", "PBase", Header, N::PAnimation, Table},
    {"PAnimationConstantChannel", "PAnimationChannelBase", Concrete, N::PAnimation, Table},
    {"PAnimationController", "PAnimationDataSource", Concrete, N::PAnimation, Table},
    {"PAnimationDataSource", "PAnimationHierarchyNode", Abstract, N::PAnimation, Table},
    {"PAnimationEventController", "PAnimationDataSource", Concrete, N::PAnimation, Table},
    {"PAnimationEvent", "PBase", Concrete, N::PAnimation, Table},
    {"PAnimationEventList", "PBase", Concrete, N::PAnimation, Table},
    {"PAnimationHierarchyNode", "PBase", Abstract, N::PAnimation, Table},
    {"PAnimationDataSourceListEntry", "PBase", Concrete, N::PAnimation, Table},
    {"PAnimationNetworkInstanceTarget", "PBase", Concrete, N::PAnimation, Table},
    {"PAnimationNetworkInstance", "PBase", Concrete, N::PAnimation, Table},
    {"PAnimationSet", "PBase", Concrete, N::PAnimation, Table},
    {"PAnimationSlotListIndex", "PBase", Concrete, N::PAnimation, Table},
    {"PAnimationSlotArray", "PBase", Concrete, N::PAnimation, Table},
    {"PAnimationSlotFilterDeferredLoad", "PBase", Concrete, N::PAnimation, Table},
    {"PAnimationSlotFilter", "PAnimationDataSource", Concrete, N::PAnimation, Table},
    {"PAnimationSpuTargetBlenderController", "PAnimationDataSource", Concrete, N::PAnimation, Table},
    {"PAnimationTargetBlenderController", "PAnimationDataSource", Concrete, N::PAnimation, Table},
    {"PAnimationWeightedBlenderController", "PAnimationBlenderController", Concrete, N::PAnimation, Table},
    {"PTimeController", "PAnimationHierarchyNode", Concrete, N::PAnimation, Table},
    {"PTimeIntervalController", "PTimeController", Concrete, N::PAnimation, Table},
    {"PTimeScaleOffsetController", "PTimeController", Concrete, N::PAnimation, Table},
    // Post-processing.
    {"PPostEffectBase", "PBase", Concrete, N::PPostProcessing, Table},
    {"PDeferredLightingBase", "PPostEffectBase", Concrete, N::PPostProcessing, Table},
    {"PDeferredLighting", "PDeferredLightingD3D11", Concrete, N::PPostProcessing, Table},
    {"PDeferredLightingD3D11", "PDeferredLightingBase", Concrete, N::PPostProcessing, Table},
    {"PDepthOfFieldBase", "PPostEffectBase", Concrete, N::PPostProcessing, Table},
    {"PDepthOfField", "PDepthOfFieldD3D11", Concrete, N::PPostProcessing, Table},
    {"PDepthOfFieldD3D11", "PDepthOfFieldBase", Concrete, N::PPostProcessing, Table},
    {"PMotionBlurBase", "PPostEffectBase", Concrete, N::PPostProcessing, Table},
    {"PMotionBlur", "PMotionBlurD3D11", Concrete, N::PPostProcessing, Table},
    {"PMotionBlurD3D11", "PMotionBlurBase", Concrete, N::PPostProcessing, Table},
    {"PScreenSpaceAmbientOcclusionBase", "PPostEffectBase", Concrete, N::PPostProcessing, Table},
    {"PScreenSpaceAmbientOcclusion", "PScreenSpaceAmbientOcclusionD3D11", Concrete, N::PPostProcessing, Table},
    {"PScreenSpaceAmbientOcclusionD3D11", "PScreenSpaceAmbientOcclusionBase", Concrete, N::PPostProcessing, Table},
    {"PMLAABase", "PPostEffectBase", Concrete, N::PPostProcessing, Table},
    {"PMLAA", "PMLAAD3D11", Concrete, N::PPostProcessing, Table},
    {"PMLAAD3D11", "PMLAABase", Concrete, N::PPostProcessing, Table},
    {"PMeshParticleSystemBase", "PPostEffectBase", Concrete, N::PPostProcessing, Table},
    {"PGlowBase", "PPostEffectBase", Concrete, N::PPostProcessing, Table},
    {"PGlowGPUBase", "PGlowBase", Concrete, N::PPostProcessing, Table},
    {"PGlow", "PGlowD3D11", Concrete, N::PPostProcessing, Table},
    {"PGlowD3D11", "PGlowGPUBase", Concrete, N::PPostProcessing, Table},
    {"PFXAABase", "PPostEffectBase", Concrete, N::PPostProcessing, Table},
    {"PFXAA", "PFXAAD3D11", Concrete, N::PPostProcessing, Table},
    {"PFXAAD3D11", "PFXAABase", Concrete, N::PPostProcessing, Table},
    {"PCelShadingBase", "PPostEffectBase", Concrete, N::PPostProcessing, Table},
    {"PCelShading", "PCelShadingD3D11", Concrete, N::PPostProcessing, Table},
    {"PCelShadingD3D11", "PCelShadingBase", Concrete, N::PPostProcessing, Table},
    {"PScreenSpaceReflectionBase", "PPostEffectBase", Concrete, N::PPostProcessing, Table},
    {"PScreenSpaceReflection", "PScreenSpaceReflectionD3D11", Concrete, N::PPostProcessing, Table},
    {"PScreenSpaceReflectionD3D11", "PScreenSpaceReflectionBase", Concrete, N::PPostProcessing, Table},
    {"PAtmosphericsBase", "PPostEffectBase", Concrete, N::PPostProcessing, Table},
    {"PAtmospherics", "PAtmosphericsD3D11", Concrete, N::PPostProcessing, Table},
    {"PAtmosphericsD3D11", "PAtmosphericsBase", Concrete, N::PPostProcessing, Table},
    {"PLowResParticles", "PPostEffectBase", Concrete, N::PPostProcessing, Table},
    {"PPostEffectManager", "PBase", Concrete, N::PPostProcessing, Table},
    // World matrix, perspective camera.
    {"PWorldMatrix", "PBase", Concrete, N::Plinth, Table},
    {"PCameraPerspective", "PCameraProjection", Concrete, N::Plinth, Table},
    // Serialization.
    {"PClusterHeaderD3D11", "PClusterHeaderBase", Concrete, N::PSerialization, Code},
    {"PInstanceListHeader", "PBase", Concrete, N::PSerialization, Code},
    {"PClusterHeaderBase", "PBase", Concrete, N::PSerialization, Code},
    {"PClusterHeader", "PClusterHeaderD3D11", Concrete, N::PSerialization, Code},
    // Typed objects, strings, components.
    {"PTypedObject", "PBase", NoDefault, N::Plinth, Code},
    {"PString", "PBase", Concrete, N::Plinth, Code},
    {"PComponent", "PBase", Concrete, N::Plinth, Code},
    {"PScriptableComponent", "PComponent", Abstract, N::PGameplay, Table},
    // Dynamic meshes, mesh segment contexts, occluder instances.
    {"PModifierNetworkDynamicMeshSegment", "PBase", Concrete, N::PDynamicGeometry, Table},
    {"PModifierNetworkDynamicMesh", "PDynamicMesh", Concrete, N::PDynamicGeometry, Table},
    {"PMeshSegmentContext", "PBase", Concrete, N::PRendering, Table},
    {"POccluderGeometryInstance", "PBase", NoDefault, N::POccluderGeometry, Table},
    // Modifier networks, sprites, particles.
    {"PScriptedComponent", "PScriptableComponent", Concrete, N::PGameplay, Table},
    {"PRenderStreamInput", "PBase", Concrete, N::PDynamicGeometry, Table},
    {"PRenderStream", "PBase", Concrete, N::PDynamicGeometry, Table},
    {"PModifierNetworkBuffer", "PBase", Concrete, N::PDynamicGeometry, Table},
    {"PModifierAndInputs", "PBase", Concrete, N::PDynamicGeometry, Table},
    {"PModifierNetworkInfoPacket_ModifierCode", "PBase", Concrete, N::PDynamicGeometry, Table},
    {"PModifierNetworkInfoPacket_ModifierInstance", "PBase", Concrete, N::PDynamicGeometry, Table},
    {"PModifierNetworkInfoPacket_Buffer", "PBase", Concrete, N::PDynamicGeometry, Table},
    {"PModifierNetworkInfoPacket", "PBase", Header, N::PDynamicGeometry, Table},
    {"PModifierNetwork", "PBase", Concrete, N::PDynamicGeometry, Table},
    {"PSpriteAttributes", "PBase", Concrete, N::PSprite, Table},
    {"PSpriteCollection", "PBase", Concrete, N::PSprite, Table},
    {"PSubTextureInfo", "PBase", Concrete, N::PSprite, Table},
    {"PTextureAtlasInfo", "PBase", Concrete, N::PSprite, Table},
    {"PSpriteAnimationInfo", "PBase", Concrete, N::PSprite, Table},
    {"PEmitterInstancePortion", "PBase", Concrete, N::PParticle, Table},
    {"PParticleBudgetBlock", "PBase", Concrete, N::PParticle, Table},
    {"PParticleElementConfig", "PBase", Concrete, N::PParticle, Table},
    {"PParticleElementConfigs", "PBase", Concrete, N::PParticle, Table},
    {"PEmitBoxPositionVelocityLifetimeState", "PBase", Concrete, N::PParticle, Table},
    {"PEmitColorState", "PBase", Concrete, N::PParticle, Table},
    {"PEmitConePositionVelocityLifetimeState", "PBase", Concrete, N::PParticle, Table},
    {"PEmitHemispherePositionVelocityLifetimeState", "PBase", Concrete, N::PParticle, Table},
    {"PEmitLinePositionVelocityLifetimeState", "PBase", Concrete, N::PParticle, Table},
    {"PEmitOrientation2DState", "PBase", Concrete, N::PParticle, Table},
    {"PEmitSizeState", "PBase", Concrete, N::PParticle, Table},
    {"PEmitSpherePositionVelocityLifetimeState", "PBase", Concrete, N::PParticle, Table},
    {"PEmitTexCoordTileState", "PBase", Concrete, N::PParticle, Table},
    {"PParticleEmission", "PBase", Concrete, N::PParticle, Table},
    {"PParticleUpdate", "PBase", Concrete, N::PParticle, Table},
    {"PParticleGeomGen", "PBase", Concrete, N::PParticle, Table},
    {"PEmitter", "PDynamicMesh", Concrete, N::PParticle, Table},
    {"PEmitterInstance", "PDynamicMeshInstance", NoDefault, N::PParticle, Table},
    {"PParticleFx", "PBase", Concrete, N::PParticle, Table},
    {"PParticleFxAnimationNetworkInstance", "PAnimationNetworkInstance", Concrete, N::PParticle, Table},
    {"PParticleFxKey", "PBase", Concrete, N::PParticle, Table},
    {"PParticleFxEmitter", "PBase", Concrete, N::PParticle, Table},
    {"PParticleFxEmitterInstance", "PBase", Concrete, N::PParticle, Table},
    {"PParticleFxFactory", "PBase", Concrete, N::PParticle, Table},
    {"PGenerateCameraAlignedQuadsState", "PBase", Concrete, N::PParticle, Table},
    {"PGenerateConstantNormalsState", "PBase", Concrete, N::PParticle, Table},
    {"PGenerateConstantTangentsState", "PBase", Concrete, N::PParticle, Table},
    {"PGenerateTiledTexCoordsOverLifetimeState", "PBase", Concrete, N::PParticle, Table},
    {"PGenerateVelocityAlignedQuadsState", "PBase", Concrete, N::PParticle, Table},
    {"PParticleProcessHeader", "PBase", Header, N::PParticle, Table},
    {"PParticleProcessUpdateOperation", "PBase", Concrete, N::PParticle, Table},
    {"PParticleProcessEmissionOperation", "PBase", Concrete, N::PParticle, Table},
    {"PStateObjectEntry", "PBase", Concrete, N::PParticle, Table},
    {"PStateObjects", "PBase", Header, N::PParticle, Table},
    {"PUpdateAngularVelocity2DFromSplineState", "PBase", Concrete, N::PParticle, Table},
    {"PUpdateAngularVelocity2DFromSplineEnvelopeState", "PBase", Concrete, N::PParticle, Table},
    {"PUpdateBallisticPositionVelocityState", "PBase", Concrete, N::PParticle, Table},
    {"PUpdateColorFromSplineState", "PBase", Concrete, N::PParticle, Table},
    {"PUpdateColorFromSplineEnvelopeState", "PBase", Concrete, N::PParticle, Table},
    {"PUpdateOrientation2DFromSplineState", "PBase", Concrete, N::PParticle, Table},
    {"PUpdateOrientation2DFromSplineEnvelopeState", "PBase", Concrete, N::PParticle, Table},
    {"PUpdatePlaneCollisionState", "PBase", Concrete, N::PParticle, Table},
    {"PUpdateSizeFromSplineState", "PBase", Concrete, N::PParticle, Table},
    {"PUpdateSizeFromSplineEnvelopeState", "PBase", Concrete, N::PParticle, Table},
    // Cloning, cameras, gameplay, random numbers, occluders, framework.
    {"PCloneHistoryBase", "PBase", Abstract, N::PCloning, Code},
    {"PCloneHistory", "PCloneHistoryBase", NoDefault, N::PCloning, Code},
    {"PCameraOrthographic", "PCameraProjection", Concrete, N::Plinth, Table},
    {"PLocator", "PBase", Concrete, N::PGameplay, Table},
    {"PSpline", "PBase", Concrete, N::PGameplay, Table},
    {"PTrigger", "PBase", Concrete, N::PGameplay, Table},
    {"PQuarryComponent", "PComponent", Concrete, N::PGameplay, Table},
    {"PTriggerReceiverTypeCallbackData", "PBase", NoDefault, N::PGameplay, Table},
    {"PTriggerReceiverComponent", "PComponent", Concrete, N::PGameplay, Table},
    {"PSpriteAnimationInfoInstance", "PBase", Concrete, N::PSprite, Table},
    {"PRandomGenerator", "PBase", NoDefault, N::PRandom, Code},
    {"POccluderGeometryObject", "PBase", Header, N::POccluderGeometry, Table},
    {"PDebugUtils", "PBase", Concrete, N::PFramework, Table},
    {"PApplication", "PBase", Abstract, N::PFramework, Table},
    {"PApplicationViewport", "PBase", NoDefault, N::PFramework, Table},
    {"PInputMapper", "PBase", Concrete, N::PFramework, Table},
    // Vision, audio, hierarchy, game, gameplay.
    {"PVisionMoveTrackerBase", "PBase", Abstract, N::PVision, Table},
    {"PVisionMoveTracker", "PVisionMoveTrackerWin32", Concrete, N::PVision, Table},
    {"PVisionMoveTrackerWin32", "PVisionMoveTrackerBase", Abstract, N::PVision, Table},
    {"PVisionTrackerBase", "PBase", Abstract, N::PVision, Table},
    {"PVisionTracker", "PVisionTrackerWin32", Concrete, N::PVision, Table},
    {"PVisionTrackerWin32", "PVisionTrackerBase", Abstract, N::PVision, Table},
    {"PAudioInterfaceBase", "PBase", Concrete, N::PAudio, Table},
    {"PAudioInterface", "PAudioInterfaceFMOD", Concrete, N::PAudio, Table},
    {"PAudioBankBase", "PBase", Concrete, N::PAudio, Table},
    {"PAudioBank", "PAudioBankFMOD", Concrete, N::PAudio, Table},
    {"PAudioEventBase", "PBase", Concrete, N::PAudio, Table},
    {"PAudioEvent", "PAudioEventFMOD", Concrete, N::PAudio, Table},
    {"PAudioInterfaceFMOD", "PAudioInterfaceBase", Concrete, N::PAudio, Table},
    {"PAudioEventFMOD", "PAudioEventBase", Concrete, N::PAudio, Table},
    {"PAudioBankFMOD", "PAudioBankBase", Concrete, N::PAudio, Table},
    {"PAudioEmitterComponent", "PComponent", Concrete, N::PAudio, Table},
    {"PAudioListenerComponent", "PComponent", Concrete, N::PAudio, Table},
    {"POctree", "PBase", NoDefault, N::PHierarchy, Table},
    {"POctreeData", "PBase", NoDefault, N::PHierarchy, Table},
    {"POctreeWorld", "PBase", NoDefault, N::PHierarchy, Table},
    {"POctreeChildren", "PBase", NoDefault, N::PHierarchy, Table},
    {"PGameSettings", "PBase", Concrete, N::PGame, Table},
    {"PSpawner", "PBase", NoDefault, N::PGameplay, Table},
    {"PTimerComponent", "PScriptableComponent", Concrete, N::PGameplay, Table},
    {"PSplineFollowerComponent", "PComponent", Concrete, N::PGameplay, Table},
};

// Taken from the list itself, so a new row needs no number changed by hand: slots, parent links
// and image offsets are all worked out again at compile time.
constexpr size_t ClassCount = std::size(EngineClasses);
// One past the last row, so it can never be a real row. layoutClassOf returns it too, which works
// because LayoutClasses is far shorter than the class list. Using it as an index would read past
// either array, so callers compare with it first.
constexpr size_t NotFound = ClassCount;
// Marks a row without a descriptor of its own. It is the largest uint16_t, and the assertion after
// TableCount keeps real slots below it.
constexpr uint16_t NoSlot = 0xFFFF;

// The classes with code from which table classes derive. A table class adds no bytes, so its
// objects are objects of its nearest ancestor with code: that ancestor's size, alignment and
// descriptor stand for its layout.
struct LayoutClass {
    // Must be spelled exactly as in the class list, since layoutClassOf finds the entry by
    // comparing text.
    const char* m_name;
    // A function instead of a descriptor's address: a function's address is a constant, so the
    // table can be constexpr, and the descriptor itself is only asked for when TableDescriptors is
    // constructed at run time.
    PClassDescriptor& (*m_descriptor)();
    // Used twice, and both uses must agree: Plan reserves image space from it, and the descriptor
    // built over that space receives the same number.
    uint32_t m_size;
    // Only handed on to the descriptor. Plan does not look at it when it places the images, so
    // their placing rests on the alignment of s_images and on what imageSize returns.
    uint32_t m_alignment;
};

// The entries may stand in any order, because Plan stores an index found by name. A table class
// whose nearest ancestor with code is not listed here does not build: a row deriving from PString,
// for example, would need a PString entry with its size and alignment first.
constexpr LayoutClass LayoutClasses[] = {
    // PBase adds no bytes to any class.
    {"PBase", &PClassDescriptorSource<PBase>::get, 0, 1},
    {"PClassMember", &PClassDescriptorSource<PClassMember>::get, sizeof(PClassMember), alignof(PClassMember)},
    {"PComponent", &PClassDescriptorSource<PComponent>::get, sizeof(PComponent), alignof(PComponent)},
};

// Stands in for strcmp, which cannot be relied on in constant expressions, so that parents can be
// resolved while compiling. Neither pointer may be null; PBase's null parent must therefore never
// be passed in.
constexpr bool sameName(const char* a, const char* b)
{
    // Stops at the first difference or at the end of a. When b is the shorter text, its terminator
    // already differs from a's character, so the loop does not run past the end of b either.
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    // Equal only if both texts ended together. For "PCamera" and "PCameraProjection" the loop
    // stops at the terminator of the first, which is then compared with 'P' and gives false.
    return *a == *b;
}

// Turns a parent's name into its row by a linear search from the top. The cost falls on the
// compiler, since the callers in this unit run during constant evaluation.
constexpr size_t rowOf(const char* name)
{
    // The first match wins. Were a name listed twice, children would be tied to the upper row and
    // the lower one could not be found by name, so names have to stay unique.
    for (size_t row = 0; row < ClassCount; ++row) {
        if (sameName(EngineClasses[row].m_name, name))
            return row;
    }
    return NotFound;
}

// The index is a position in LayoutClasses, not a row of the class list: "PComponent" gives 2
// here, while rowOf gives its much later place in EngineClasses. A name without an entry gives
// NotFound.
constexpr size_t layoutClassOf(const char* name)
{
    for (size_t i = 0; i < std::size(LayoutClasses); ++i) {
        if (sameName(LayoutClasses[i].m_name, name))
            return i;
    }
    return NotFound;
}

// The row of the nearest ancestor with code; NotFound when a parent is missing on the way.
constexpr size_t codeAncestorOf(size_t row)
{
    // The body runs before the test because the search starts at the parent, not at the class
    // itself. PNameComponent stops after one step at PComponent. PCameraControllerComponent goes
    // through PScriptedComponent and PScriptableComponent, both table classes, and reaches
    // PComponent at the third step.
    do {
        // The starting row must have a parent, which holds for the table rows this is called with;
        // PBase, the one row without, has code and ends the climb before its null parent could be
        // read. The parents must not form a ring, or the climb would not end and the constant
        // evaluation would fail.
        row = rowOf(EngineClasses[row].m_parent);
    } while (row != NotFound && EngineClasses[row].m_source == Table);
    return row;
}

// Building a table class needs its parent's address and its layout class.
constexpr bool tableClassesResolve()
{
    // Checks each table row by the same climb that Plan uses later, so a row that passes here
    // gives Plan usable indices. Rows with code are skipped, as no descriptor is built for them
    // here and their parents do not matter to the plan.
    for (size_t row = 0; row < ClassCount; ++row) {
        if (EngineClasses[row].m_source != Table)
            continue;
        // Intermediate table parents need no check of their own at this point: they are rows too,
        // and the loop reaches them in their turn.
        const size_t ancestor = codeAncestorOf(row);
        // The order of the two tests matters: NotFound is one past the last row, so looking up the
        // ancestor's name is only valid once the first test has ruled it out.
        if (ancestor == NotFound || layoutClassOf(EngineClasses[ancestor].m_name) == NotFound)
            return false;
    }
    return true;
}
// Stands before Plan on purpose. Plan indexes with the results of codeAncestorOf and rowOf without
// testing them, so a wrong parent name would otherwise surface there as a failed constant
// evaluation with no hint of the cause.
static_assert(tableClassesResolve(), "a table class derives from a class outside the vocabulary or from a class "
                                     "with code that is not a layout class");

// Needed as a constant of its own because it sets the length of the slot array and of the
// descriptor storage. It counts with the same test, source equal to Table, by which Plan hands out
// slots; the two must stay alike, or Plan would fill too few slots or run past the end of the
// array.
constexpr size_t TableCount = [] {
    size_t count = 0;
    for (const PEngineClass& engineClass : EngineClasses)
        count += engineClass.m_source == Table;
    return count;
}();
// Strictly less, so that the highest slot, TableCount - 1, and also the final value of Plan's
// uint16_t counter stay clear of the NoSlot mark.
static_assert(TableCount < NoSlot);

// Where each table class's descriptor and images go.
struct TableSlot {
    // The way back from a slot to its class. It undoes m_slotOfRow: slot 5 holds row 15, PCamera,
    // and row 15 maps to slot 5.
    uint16_t m_row;
    // When the parent has code, the climb in codeAncestorOf ends at that parent after one step,
    // which is why the layout class can stand for it. PInstancesComponent has NoSlot here and
    // takes PComponent from the layout entry; PCameraProjection has slot 5, that of PCamera.
    uint16_t m_parentSlot; // NoSlot: the parent has code and is the layout class
    // An index into LayoutClasses, shared by every table class with the same nearest ancestor with
    // code. For PCameraPerspective it is 0, PBase, although its direct parent is
    // PCameraProjection.
    uint16_t m_layoutClass;
    // Byte offset in s_images of the first of this class's images; the others follow it directly,
    // up to the offset of the next slot.
    uint32_t m_imageOffset;
};

struct TablePlan {
    // Has an entry for each row, code rows included, so a position in the class list can be used
    // as the index without a search. findTableDescriptor depends on this.
    std::array<uint16_t, ClassCount> m_slotOfRow;
    // In table order with the code rows left out. This order is also the order in which
    // descriptors are built and registered.
    std::array<TableSlot, TableCount> m_slots;
    // While the plan is being made this is the next free offset; afterwards it is the total, which
    // sets the size of s_images.
    uint32_t m_imageBytes;
};

// Worked out entirely by the compiler, so the plan is ready before any static constructor runs and
// costs nothing at start-up. The empty braces matter: the image offset is accumulated from zero.
constexpr TablePlan Plan = [] {
    TablePlan plan{};
    uint16_t slot = 0;
    // The first pass only numbers the table rows, since the second needs the parent's slot and a
    // parent may stand lower in the list. Rows 0 to 8 have code and get NoSlot,
    // PClassCallableMethodScript in row 9 gets slot 0, PEntity in row 14 gets NoSlot, and PCamera
    // in row 15 gets slot 5.
    for (size_t row = 0; row < ClassCount; ++row)
        plan.m_slotOfRow[row] = EngineClasses[row].m_source == Table ? slot++ : NoSlot;
    for (size_t row = 0; row < ClassCount; ++row) {
        const uint16_t own = plan.m_slotOfRow[row];
        // Leaves out the code rows. This has to come before the ancestor lookup, because PBase has
        // no parent name to look up.
        if (own == NoSlot)
            continue;
        // Neither lookup is tested for NotFound; tableClassesResolve has already shown that both
        // succeed for each table row.
        const uint16_t layoutClass = uint16_t(layoutClassOf(EngineClasses[codeAncestorOf(row)].m_name));
        // For PMeshSegmentD3D11 this stores the slot of PMeshSegmentBase, which stands further
        // down the list and is already numbered by the first pass. The current m_imageBytes
        // becomes the class's offset, so it has to be stored before the addition that follows.
        plan.m_slots[own] = {uint16_t(row), plan.m_slotOfRow[rowOf(EngineClasses[row].m_parent)], layoutClass,
                             plan.m_imageBytes};
        // Moves on by three images of equal size. If imageSize gave 64 bytes for a layout, a class
        // at offset 0 would fill bytes 0 to 191 and the next would start at 192. Offsets stay
        // multiples of 16 only as long as imageSize returns multiples of 16, because the plan does
        // no rounding itself.
        plan.m_imageBytes += 3 * PClassDescriptorVocabulary::imageSize(LayoutClasses[layoutClass].m_size);
    }
    return plan;
}();

// Every table class's three images, 16-aligned one after the other.
alignas(16) unsigned char s_images[Plan.m_imageBytes ? Plan.m_imageBytes : 16];

// Builds the table classes' descriptors in table order and destroys them in reverse at exit. A
// parent's address is taken before the parent is built when it comes later in the table.
class TableDescriptors {
public:
    // Runs during static construction and needs nothing but the constant plan, the constant tables
    // and the descriptors of the layout classes. After it, each slot holds a live descriptor, but
    // none is registered yet; that waits for registerNamespaceClasses.
    TableDescriptors()
    {
        for (size_t slot = 0; slot < TableCount; ++slot) {
            const TableSlot& place = Plan.m_slots[slot];
            const PEngineClass& engineClass = EngineClasses[place.m_row];
            const LayoutClass& layout = LayoutClasses[place.m_layoutClass];
            // Fetched through the function in the layout entry at this moment. The result serves
            // as the layout of the new class and, if the direct parent has code, as its parent as
            // well.
            const PClassDescriptor& layoutDescriptor = layout.m_descriptor();
            // A parent further down the table is still raw storage here: slot 38,
            // PMeshSegmentD3D11, is built while its parent in slot 54, PMeshSegmentBase, does not
            // exist yet. The constructor called below may therefore keep the parent's address but
            // must not read the parent. The address itself is final, since the storage never
            // moves.
            const PClassDescriptor& parent =
                place.m_parentSlot == NoSlot ? layoutDescriptor : *address(place.m_parentSlot);
            // Constructs in place, so nothing is allocated and the descriptor's address is fixed
            // by its slot. The images passed last belong to this class alone; the plan gives no
            // two slots the same bytes.
            new (m_storage[slot]) PClassDescriptorVocabulary(
                engineClass.m_name, parent, layoutDescriptor, layout.m_size, layout.m_alignment,
                PEngineClassVocabulary::getKindFlags(engineClass.m_kind), s_images + place.m_imageOffset);
        }
    }
    // Objects made by placement new are not destroyed along with the bytes that hold them, so each
    // destructor has to be called by hand.
    ~TableDescriptors()
    {
        // The test compares before it decrements, so the body sees TableCount - 1 down to 0 and
        // the unsigned counter does not wrap inside it. Reverse table order does not mean children
        // before parents: slot 54, PMeshSegmentBase, goes before its child in slot 38. A
        // descriptor's destructor must therefore not reach into its parent.
        for (size_t slot = TableCount; slot-- > 0;)
            get(slot).~PClassDescriptorVocabulary();
    }
    // A copy would duplicate only the raw bytes, without constructing descriptors, and its
    // destructor would then destroy objects that were never built. The parent addresses handed out
    // during construction also point into this one object's storage.
    TableDescriptors(const TableDescriptors&) = delete;
    TableDescriptors& operator=(const TableDescriptors&) = delete;

    // For slots whose descriptor has been built. The launder is needed because the storage is
    // declared as bytes: the cast pointer does not formally refer to the object that placement new
    // created there.
    PClassDescriptorVocabulary& get(size_t slot) { return *std::launder(address(slot)); }

private:
    // Gives only the place of a slot, whether or not a descriptor lives there, and so is free to
    // be used during construction. For access to a finished descriptor use get.
    PClassDescriptorVocabulary* address(size_t slot)
    {
        return reinterpret_cast<PClassDescriptorVocabulary*>(m_storage[slot]);
    }

    // One alignas is enough for all slots: the array starts aligned, and the size of a type is a
    // multiple of its alignment, so each following slot is aligned too.
    alignas(PClassDescriptorVocabulary) unsigned char m_storage[TableCount][sizeof(PClassDescriptorVocabulary)];
};

// Has no init_priority, so it is constructed after the module objects below, which have one, even
// though it stands above them. Their constructors must not touch a descriptor. At exit the order
// is reversed and the descriptors go first, so the modules' destructors must not use them either.
TableDescriptors s_tableDescriptors;

// The utility object of a module whose classes have no code yet: its start registers them, and
// it has nothing to release.
class PUtilityVocabularyModule final : public PUtility {
public:
    // Only records the namespace and hands the name to the base class. It cannot register classes
    // yet, because the descriptors of this unit do not exist when the module objects are
    // constructed. The modules here all pass the same EnginePriority, so that value does not tell
    // them apart.
    PUtilityVocabularyModule(const char* name, PEngineNamespace engineNamespace)
        : PUtility(name, EnginePriority), m_namespace(engineNamespace)
    {
    }

    // Called when the engine starts its modules, by which time static construction is over and the
    // descriptors can be used. It reports success in every case, because registerNamespaceClasses
    // returns nothing that could be passed on.
    PResult initialize() override
    {
        PEngineClassVocabulary::registerNamespaceClasses(m_namespace);
        return PE_OK;
    }

private:
    // Selects the rows by their namespace column, not by the name given to the base class; the two
    // are separate arguments and have to be kept matching by hand in the definitions below.
    PEngineNamespace m_namespace;
};

using enum PEngineModule;
// Has to be constexpr, since init_priority accepts only a constant. A lower number is constructed
// earlier, and this holds across translation units, where the order would otherwise be undefined.
// Within this unit the numbers count as well, not the order in which the definitions are written.
constexpr int order(PEngineModule module) { return utilityConstructionPriority(module); }

// The serialization module's utility object is its own (PUtilitySerialization).
PUtilityVocabularyModule s_scripting [[gnu::init_priority(order(Scripting))]] ("Scripting", N::PScripting);
// Registers parents that other modules derive from: PEmitter in the particle namespace has
// PDynamicMesh of this one as its parent. The link between the two descriptors is made at static
// construction and does not wait for either module to start.
PUtilityVocabularyModule s_geometry [[gnu::init_priority(order(Geometry))]] ("Geometry", N::PGeometry);
PUtilityVocabularyModule s_rendering [[gnu::init_priority(order(Rendering))]] ("Rendering", N::PRendering);
PUtilityVocabularyModule s_physics [[gnu::init_priority(order(Physics))]] ("Physics", N::PPhysics);
PUtilityVocabularyModule s_animation [[gnu::init_priority(order(Animation))]] ("Animation", N::PAnimation);
PUtilityVocabularyModule s_postProcessing [[gnu::init_priority(order(PostProcessing))]] ("PostProcessing", N::PPostProcessing);
PUtilityVocabularyModule s_dynamicGeometry [[gnu::init_priority(order(DynamicGeometry))]] ("DynamicGeometry", N::PDynamicGeometry);
// A small case that shows the whole path: starting this module registers PLODLevel and PLODGroup,
// the two rows with N::PLOD, and nothing else.
PUtilityVocabularyModule s_lod [[gnu::init_priority(order(LOD))]] ("LOD", N::PLOD);
PUtilityVocabularyModule s_scene [[gnu::init_priority(order(Scene))]] ("Scene", N::PScene);
PUtilityVocabularyModule s_particle [[gnu::init_priority(order(Particle))]] ("Particle", N::PParticle);
PUtilityVocabularyModule s_inputs [[gnu::init_priority(order(Inputs))]] ("Inputs", N::PInputs);
PUtilityVocabularyModule s_game [[gnu::init_priority(order(Game))]] ("Game", N::PGame);
PUtilityVocabularyModule s_audio [[gnu::init_priority(order(Audio))]] ("Audio", N::PAudio);
// The rows of this namespace are scattered over the class list, from PCameraControllerComponent to
// PSplineFollowerComponent. That does no harm, because registration filters the full table and
// does not expect a namespace to be contiguous.
PUtilityVocabularyModule s_gameplay [[gnu::init_priority(order(Gameplay))]] ("Gameplay", N::PGameplay);
// The last of the modules with classes. Plinth, PSprite, PVision, PFramework and POccluderGeometry
// also have table classes but no object in this unit, so those classes are registered only when
// other code passes their namespace to registerNamespaceClasses.
PUtilityVocabularyModule s_hierarchy [[gnu::init_priority(order(Hierarchy))]] ("Hierarchy", N::PHierarchy);
// A module with no classes: its start and stop do nothing.
PUtility s_developerExtensions [[gnu::init_priority(order(DeveloperExtensions))]] ("DeveloperExtensions",
                                                                                   PUtility::EnginePriority);

} // namespace

// Covers the whole list, including classes with code, in construction order. The span refers to
// constant data that lives as long as the program, so it may be kept and may be used before main.
std::span<const PEngineClass> PEngineClassVocabulary::getClasses() { return EngineClasses; }

// The run-time counterpart of rowOf. It compares the full text with case, and it returns a pointer
// into EngineClasses itself, never to a copy; findTableDescriptor relies on that to work out the
// row.
const PEngineClass* PEngineClassVocabulary::findClass(const char* name)
{
    // A null name counts as unknown. The test has to come first, because strcmp must not be given
    // a null pointer.
    if (!name)
        return nullptr;
    // A linear search, with a text comparison for each row up to the match. Code that looks names
    // up often should keep the pointer, which stays valid.
    for (const PEngineClass& engineClass : EngineClasses) {
        if (strcmp(engineClass.m_name, name) == 0)
            return &engineClass;
    }
    return nullptr;
}

// Used while the static descriptors are being constructed, so it must depend on nothing but its
// argument.
uint32_t PEngineClassVocabulary::getKindFlags(PEngineClassKind kind)
{
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // here when a kind is added. Without a case of its own, a new kind would end at the final
    // return and its classes would look like ordinary ones.
    switch (kind) {
    // Sets the one flag only. NoDefaultConstructor is not added, so code that wants to know
    // whether a class can be made by default has to look at both flags.
    case PEngineClassKind::Abstract:
        return PClassDescriptor::Abstract;
    case PEngineClassKind::WithoutDefaultConstructor:
        return PClassDescriptor::NoDefaultConstructor;
    case PEngineClassKind::Header:
        return PClassDescriptor::HeaderClass;
    // The only kind that carries two flags. PParameterBuffer uses it and gets both, whereas
    // PStateObjects, a plain Header, gets HeaderClass alone.
    case PEngineClassKind::HeaderWithoutDefaultConstructor:
        return PClassDescriptor::HeaderClass | PClassDescriptor::NoDefaultConstructor;
    // Both give no flags, so a descriptor cannot tell them apart by this value; the difference
    // exists only in the class list.
    case PEngineClassKind::Base:
    case PEngineClassKind::Concrete:
        break;
    }
    // Reached by the two kinds that break out of the switch, and by a value that matches none of
    // the cases.
    return 0;
}

// Null has three causes that the caller cannot tell apart: a null name, an unknown name, and a
// class whose descriptor comes from code. The descriptor is returned whether or not it has been
// registered. It stays valid until static destruction, and the caller does not own it.
PClassDescriptor* PEngineClassVocabulary::findTableDescriptor(const char* name)
{
    const PEngineClass* engineClass = findClass(name);
    if (!engineClass)
        return nullptr;
    // The distance from the start of the list is the row, which works only because findClass
    // returns a pointer into that same array. "PCamera" is at distance 15 and gives slot 5;
    // "PEntity" at distance 14 gives NoSlot and so null.
    const uint16_t slot = Plan.m_slotOfRow[size_t(engineClass - EngineClasses)];
    return slot == NoSlot ? nullptr : &s_tableDescriptors.get(slot);
}

// Adds only classes described by the table. A namespace whose rows all have code, such as
// PSerialization, PCloning or PRandom, matches no slot, and the call does nothing. It must not run
// before s_tableDescriptors is constructed or after it is destroyed.
void PEngineClassVocabulary::registerNamespaceClasses(PEngineNamespace engineNamespace)
{
    // Goes through the slots, not the rows, so classes with code are left out without a test. Slot
    // order is list order, which means a class can be registered before its parent:
    // PCameraControllerComponent comes before PScriptedComponent. Registering a class must
    // therefore not require that its parent is registered already.
    for (size_t slot = 0; slot < TableCount; ++slot) {
        // The slot leads back to its row through the plan, because the namespace is kept only in
        // the class list.
        if (EngineClasses[Plan.m_slots[slot].m_row].m_namespace == engineNamespace)
            s_tableDescriptors.get(slot).registerClass();
    }
}

} // namespace Plinth
