#pragma once
// The array types that the module's data members use, with the names their classes carry. An array
// type is built on first use and keeps the first name it is given, so every class whose member
// uses one names it through getArrayTypeDescriptor before binding the member.
#include "engine/core/containers/PArray.h"
#include "engine/core/containers/PSharray.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"

namespace Plinth::PDynamicGeometry {
class PModifierNetworkInstance;
} // namespace Plinth::PDynamicGeometry

namespace Plinth::PRendering {

class PContextSwitch;
class PContextVariantFoldingTable;
class PEffectVariant;
class PLightType;
class PMaterialSwitch;
class PMeshInstanceSegmentContext;
class PMeshInstanceSegmentStreamBinding;
class PNodeContext;
class PSceneRenderPass;
class PShader;
class PShaderParameterCaptureBufferLocation;
class PShaderParameterCaptureBufferLocationType;
class PShaderParameterCaptureBufferLocationTypeConstantBuffer;
class PShaderParameterDefinition;
class PShaderPass;
class PShaderPassInfo;
class PShaderStreamDefinition;
class PShadowCasterType;

// Only the module's array types have a name here. A PArray is named by its PArrayBase, which can
// be named before its element class is complete; its storage alignment does not change its name.
template <class Key>
constexpr const char* kArrayTypeName = nullptr;

template <class Array>
struct PArrayTypeKey {
    using Type = Array;
};
template <class Element, uint32_t Alignment>
struct PArrayTypeKey<PArray<Element, Alignment>> {
    using Type = PArrayBase<Element>;
};

// clang-format off
template <> inline constexpr const char* kArrayTypeName<PArrayBase<PEffectVariant*>> = "PArray<PEffectVariant *>";
template <> inline constexpr const char* kArrayTypeName<PArrayBase<PDynamicGeometry::PModifierNetworkInstance*>> = "PArray<PModifierNetworkInstance *>";
template <> inline constexpr const char* kArrayTypeName<PArrayBase<PSceneRenderPass*>> = "PArray<PSceneRenderPass *>";
template <> inline constexpr const char* kArrayTypeName<PArrayBase<const PContextSwitch*>> = "PArray<PContextSwitch *>";
template <> inline constexpr const char* kArrayTypeName<PArrayBase<const PLightType*>> = "PArray<PLightType *>";
template <> inline constexpr const char* kArrayTypeName<PArrayBase<const PShadowCasterType*>> = "PArray<PShadowCasterType *>";
template <> inline constexpr const char* kArrayTypeName<PArrayBase<PContextVariantFoldingTable>> = "PArray<PContextVariantFoldingTable>";
template <> inline constexpr const char* kArrayTypeName<PArrayBase<PMaterialSwitch>> = "PArray<PMaterialSwitch>";
template <> inline constexpr const char* kArrayTypeName<PArrayBase<PMeshInstanceSegmentContext>> = "PArray<PMeshInstanceSegmentContext>";
template <> inline constexpr const char* kArrayTypeName<PArrayBase<PNodeContext>> = "PArray<PNodeContext>";
template <> inline constexpr const char* kArrayTypeName<PArrayBase<PSceneRenderPass>> = "PArray<PSceneRenderPass>";
template <> inline constexpr const char* kArrayTypeName<PArrayBase<PShader>> = "PArray<PShader>";
template <> inline constexpr const char* kArrayTypeName<PArrayBase<PShaderParameterCaptureBufferLocation>> = "PArray<PShaderParameterCaptureBufferLocation>";
template <> inline constexpr const char* kArrayTypeName<PArrayBase<PShaderParameterCaptureBufferLocationType>> = "PArray<PShaderParameterCaptureBufferLocationType>";
template <> inline constexpr const char* kArrayTypeName<PArrayBase<PShaderParameterCaptureBufferLocationTypeConstantBuffer>> = "PArray<PShaderParameterCaptureBufferLocationTypeConstantBuffer>";
template <> inline constexpr const char* kArrayTypeName<PArrayBase<PShaderParameterDefinition>> = "PArray<PShaderParameterDefinition>";
template <> inline constexpr const char* kArrayTypeName<PArrayBase<PShaderPass>> = "PArray<PShaderPass>";
template <> inline constexpr const char* kArrayTypeName<PArrayBase<PShaderPassInfo>> = "PArray<PShaderPassInfo>";
template <> inline constexpr const char* kArrayTypeName<PArrayBase<PShaderStreamDefinition>> = "PArray<PShaderStreamDefinition>";
template <> inline constexpr const char* kArrayTypeName<PSharray<unsigned int>> = "PSharray<PUInt32>";
template <> inline constexpr const char* kArrayTypeName<PSharray<const PMeshInstanceSegmentStreamBinding*>> = "PSharray<PMeshInstanceSegmentStreamBinding *>";
// clang-format on

// The array type's class, named, with its members and registered, at the first call.
template <class Array>
PClassDescriptor& getArrayTypeDescriptor()
{
    constexpr const char* name = kArrayTypeName<typename PArrayTypeKey<Array>::Type>;
    static_assert(name != nullptr, "not an array type of the rendering module");
    return getClassDescriptorFor<Array>(name);
}

} // namespace Plinth::PRendering
