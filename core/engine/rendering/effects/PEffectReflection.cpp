// The class descriptors of effects and everything under them, with their registered members in
// registration order; the rendering module's utility object registers them.
#include <algorithm>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/rendering/effects/PEffect.h"
#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/effects/PSceneRenderPass.h"
#include "engine/rendering/effects/PShader.h"
#include "engine/rendering/effects/PShaderParameterDefinition.h"
#include "engine/rendering/effects/PShaderPassParameterLocationTypes.h"
#include "engine/rendering/effects/PShaderProgram.h"
#include "engine/rendering/effects/PShaderSource_local.h"
#include "engine/rendering/effects/PShaderStreamDefinition.h"

namespace Plinth::PRendering {

// Each descriptor below is filled by the reflectRegister of its class, which binds members into it
// by name.
PLINTH_CLASS_DESCRIPTOR(s_nodeContextDescriptor, PCompiledClassDescriptor<PNodeContext>("PNodeContext"));
PLINTH_CLASS_DESCRIPTOR(s_effectDescriptor, PCompiledClassDescriptor<PEffect>("PEffect"));
PLINTH_CLASS_DESCRIPTOR(s_materialSwitchDescriptor, PCompiledClassDescriptor<PMaterialSwitch>("PMaterialSwitch"));
// This class has no default constructor to offer, so the third argument says so and
// reflectConstruct supplies the effect its constructor needs. The base has to be spelled out only
// because that argument follows it.
PLINTH_CLASS_DESCRIPTOR(s_effectVariantDescriptor,
                        PCompiledClassDescriptor<PEffectVariant, PBase, PClassDescriptorWithoutDefaultConstructor>(
                            "PEffectVariant"));
PLINTH_CLASS_DESCRIPTOR(s_sceneRenderPassDescriptor, PCompiledClassDescriptor<PSceneRenderPass>("PSceneRenderPass"));
PLINTH_CLASS_DESCRIPTOR(s_shaderPassInfoDescriptor, PCompiledClassDescriptor<PShaderPassInfo>("PShaderPassInfo"));
PLINTH_CLASS_DESCRIPTOR(s_foldingTableDescriptor,
                        PCompiledClassDescriptor<PContextVariantFoldingTable>("PContextVariantFoldingTable"));
PLINTH_CLASS_DESCRIPTOR(s_shaderPassBaseDescriptor, PCompiledClassDescriptor<PShaderPassBase>("PShaderPassBase"));
// The second argument names the base class, so the chain runs from PShaderPass through
// PShaderPassD3D11 to PShaderPassBase. Each reflectRegister binds just the members its own class
// adds.
PLINTH_CLASS_DESCRIPTOR(s_shaderPassD3D11Descriptor,
                        PCompiledClassDescriptor<PShaderPassD3D11, PShaderPassBase>("PShaderPassD3D11"));
PLINTH_CLASS_DESCRIPTOR(s_shaderPassDescriptor, PCompiledClassDescriptor<PShaderPass, PShaderPassD3D11>("PShaderPass"));
PLINTH_CLASS_DESCRIPTOR(s_shaderDescriptor, PCompiledClassDescriptor<PShader>("PShader"));
PLINTH_CLASS_DESCRIPTOR(s_parameterDefinitionDescriptor,
                        PCompiledClassDescriptor<PShaderParameterDefinition>("PShaderParameterDefinition"));
PLINTH_CLASS_DESCRIPTOR(s_streamDefinitionDescriptor,
                        PCompiledClassDescriptor<PShaderStreamDefinition>("PShaderStreamDefinition"));
PLINTH_CLASS_DESCRIPTOR(s_locationTypesBaseDescriptor,
                        PCompiledClassDescriptor<PShaderPassParameterLocationTypesBase>(
                            "PShaderPassParameterLocationTypesBase"));
PLINTH_CLASS_DESCRIPTOR(s_locationTypesDescriptor,
                        PCompiledClassDescriptor<PShaderPassParameterLocationTypes,
                                                 PShaderPassParameterLocationTypesBase>(
                            "PShaderPassParameterLocationTypes"));
PLINTH_CLASS_DESCRIPTOR(s_locationTypesConstantBufferDescriptor,
                        PCompiledClassDescriptor<PShaderPassParameterLocationTypesConstantBuffer,
                                                 PShaderPassParameterLocationTypesBase>(
                            "PShaderPassParameterLocationTypesConstantBuffer"));
// Like PEffectVariant, built through its own reflectConstruct, because its constructor wants a
// string.
PLINTH_CLASS_DESCRIPTOR(s_shaderSourceDescriptor,
                        PCompiledClassDescriptor<PShaderSource, PBase, PClassDescriptorWithoutDefaultConstructor>(
                            "PShaderSource"));
PLINTH_CLASS_DESCRIPTOR(s_paramsAndStreamsDescriptor,
                        PCompiledClassDescriptor<PShaderProgramParamsAndStreams>("PShaderProgramParamsAndStreams"));

namespace {

// Passed to bindMember for members that scripts may read but not assign; a binding without it
// carries no such restriction.
constexpr uint32_t kReadOnly = PClassDataMember::ReadOnlyForScripts;

} // namespace

void PNodeContext::reflectRegister()
{
    PClassDescriptor& d = s_nodeContextDescriptor;
    // The result is dropped: the call is made to give the container's descriptor its name, ahead
    // of the member that has this type. The text spells the element PUInt32 where the code says
    // uint32_t.
    getClassDescriptorFor<PSharray<uint32_t>>("PSharray<PUInt32>");
    bindMember<"m_packedSwitches", &PNodeContext::m_packedSwitches>(d);
}

void PEffect::reflectRegister()
{
    PClassDescriptor& d = s_effectDescriptor;
    // The named values its pointer arrays hold are resolved by name when a cluster loads.
    PType::registerType(&getNamedSemanticDescriptorFor<PLightType>());
    PType::registerType(&getNamedSemanticDescriptorFor<PShadowCasterType>());
    PType::registerType(&getNamedSemanticDescriptorFor<PContextSwitch>());
    getClassDescriptorFor<PArray<PEffectVariant*>>("PArray<PEffectVariant *>");
    // The registered name leaves out the const of the element type, here and in the two other
    // lists of named values.
    getClassDescriptorFor<PArray<const PLightType*>>("PArray<PLightType *>");
    getClassDescriptorFor<PArray<const PShadowCasterType*>>("PArray<PShadowCasterType *>");
    getClassDescriptorFor<PArray<const PContextSwitch*>>("PArray<PContextSwitch *>");
    // The elements are PNodeContext objects held by value, so a variant's key lives inside this
    // array and moves with it.
    getClassDescriptorFor<PArray<PNodeContext>>("PArray<PNodeContext>");
    bindMember<"m_supportedLightMask", &PEffect::m_supportedLightMask>(d);
    bindMember<"m_supportedShadowCasterMask", &PEffect::m_supportedShadowCasterMask>(d);
    bindMember<"m_effectFile", &PEffect::m_effectFile>(d);
    bindMember<"m_effectFileFromBasePath", &PEffect::m_effectFileFromBasePath>(d);
    // Bound ahead of the arrays although the class declares it after them: registration order is
    // set by these calls and not by the declaration.
    bindMember<"m_effectSource", &PEffect::m_effectSource>(d);
    bindMember<"m_effectVariants", &PEffect::m_effectVariants>(d);
    bindMember<"m_supportedLightTypes", &PEffect::m_supportedLightTypes>(d);
    bindMember<"m_supportedShadowCasterTypes", &PEffect::m_supportedShadowCasterTypes>(d);
    bindMember<"m_contextSwitches", &PEffect::m_contextSwitches>(d);
    // findVariant searches this array by halving, so whatever fills it has to supply the keys
    // already sorted.
    bindMember<"m_contextVariantSwitches", &PEffect::m_contextVariantSwitches>(d);
    bindMember<"m_maxLightCount", &PEffect::m_maxLightCount>(d);
    bindMember<"m_numSupportedShaderLODLevels", &PEffect::m_numSupportedShaderLODLevels>(d);
}

void PMaterialSwitch::reflectRegister()
{
    PClassDescriptor& d = s_materialSwitchDescriptor;
    bindMember<"m_name", &PMaterialSwitch::m_name>(d);
    bindMember<"m_value", &PMaterialSwitch::m_value>(d);
}

// Builds a variant in memory the caller provides, with the fallback effect as the constructor's
// required argument. Without a fallback nothing is constructed and null is returned, so the caller
// must not treat the memory as an object.
PEffectVariant* PEffectVariant::reflectConstruct(void* place)
{
    void* effect = getClassDescriptorFor<PEffect>().getFallbackObject();
    // The untyped pointer is taken as a PBase first and then cast down, so the compiler applies
    // any offset between PBase and PEffect.
    return effect ? new (place) PEffectVariant(static_cast<PEffect*>(static_cast<PBase*>(effect))) : nullptr;
}

void PEffectVariant::reflectRegister()
{
    using V = PEffectVariant;
    PClassDescriptor& d = s_effectVariantDescriptor;
    getClassDescriptorFor<PArray<PMaterialSwitch>>("PArray<PMaterialSwitch>");
    getClassDescriptorFor<PArray<PSceneRenderPass>>("PArray<PSceneRenderPass>");
    // A separate container type from the one above: the passes themselves are held by value, while
    // the lookup holds pointers to them.
    getClassDescriptorFor<PArray<PSceneRenderPass*>>("PArray<PSceneRenderPass *>");
    getClassDescriptorFor<PArray<PShaderParameterDefinition>>("PArray<PShaderParameterDefinition>");
    bindMember<"m_effect", &V::m_effect>(d);
    bindMember<"m_switches", &V::m_switches>(d);
    bindMember<"m_sceneRenderPasses", &V::m_sceneRenderPasses>(d);
    // The lookup is bound like the other members, but its contents come from
    // buildSceneRenderPassLookup, which points it at storage it does not own.
    bindMember<"m_sceneRenderPassLookup", &V::m_sceneRenderPassLookup>(d);
    bindMember<"m_largestShaderPassCount", &V::m_largestShaderPassCount>(d);
    bindMember<"m_tweakableShaderParameterDefinitions", &V::m_tweakableShaderParameterDefinitions>(d);
    bindMember<"m_untweakableShaderParameterDefinitions", &V::m_untweakableShaderParameterDefinitions>(d);
    bindMember<"m_tweakableParameterBufferSize", &V::m_tweakableParameterBufferSize>(d);
    bindMember<"m_untweakableParameterBufferSize", &V::m_untweakableParameterBufferSize>(d);
}

void PSceneRenderPass::reflectRegister()
{
    using P = PSceneRenderPass;
    PClassDescriptor& d = s_sceneRenderPassDescriptor;
    // Registered before m_passType is bound, as that member refers to a named value of this
    // family.
    PType::registerType(&getNamedSemanticDescriptorFor<PSceneRenderPassType>());
    getClassDescriptorFor<PArray<PShader>>("PArray<PShader>");
    getClassDescriptorFor<PArray<PShaderPassInfo>>("PArray<PShaderPassInfo>");
    getClassDescriptorFor<PArray<PContextVariantFoldingTable>>("PArray<PContextVariantFoldingTable>");
    getClassDescriptorFor<PArray<PString>>("PArray<PString>");
    bindMember<"m_passType", &P::m_passType>(d);
    // The position in this array is the context variant index that getShader takes.
    bindMember<"m_shaders", &P::m_shaders>(d);
    bindMember<"m_entryPoints", &P::m_entryPoints>(d);
    bindMember<"m_variantsFoldingTable", &P::m_variantsFoldingTable>(d);
    bindMember<"m_platforms", &P::m_platforms>(d);
    bindMember<"m_platformsAreInclude", &P::m_platformsAreInclude>(d);
}

void PShaderPassInfo::reflectRegister()
{
    using I = PShaderPassInfo;
    // The entry points and profiles come in pairs, one pair per shader stage: vertex, fragment,
    // geometry and compute.
    PClassDescriptor& d = s_shaderPassInfoDescriptor;
    bindMember<"m_vertexEntryPoint", &I::m_vertexEntryPoint>(d);
    bindMember<"m_vertexProfile", &I::m_vertexProfile>(d);
    bindMember<"m_fragmentEntryPoint", &I::m_fragmentEntryPoint>(d);
    bindMember<"m_fragmentProfile", &I::m_fragmentProfile>(d);
    bindMember<"m_geometryEntryPoint", &I::m_geometryEntryPoint>(d);
    bindMember<"m_geometryProfile", &I::m_geometryProfile>(d);
    bindMember<"m_computeEntryPoint", &I::m_computeEntryPoint>(d);
    bindMember<"m_computeProfile", &I::m_computeProfile>(d);
}

void PContextVariantFoldingTable::reflectRegister()
{
    using F = PContextVariantFoldingTable;
    // One index for the whole variant, then one for each of the four stages.
    PClassDescriptor& d = s_foldingTableDescriptor;
    bindMember<"m_contextVariantIndex", &F::m_contextVariantIndex>(d);
    bindMember<"m_contextVariantVpIndex", &F::m_contextVariantVpIndex>(d);
    bindMember<"m_contextVariantFpIndex", &F::m_contextVariantFpIndex>(d);
    bindMember<"m_contextVariantGsIndex", &F::m_contextVariantGsIndex>(d);
    bindMember<"m_contextVariantCsIndex", &F::m_contextVariantCsIndex>(d);
}

void PShaderPassBase::reflectRegister()
{
    using B = PShaderPassBase;
    PClassDescriptor& d = s_shaderPassBaseDescriptor;
    // The four programs are closed to scripts, while the stream locations below stay open.
    bindMember<"m_vertexProgram", &B::m_vertexProgram>(d, kReadOnly);
    bindMember<"m_fragmentProgram", &B::m_fragmentProgram>(d, kReadOnly);
    bindMember<"m_geometryProgram", &B::m_geometryProgram>(d, kReadOnly);
    bindMember<"m_computeProgram", &B::m_computeProgram>(d, kReadOnly);
    // The second template argument, 2, belongs to the C++ type but not to the name. It has to
    // match the member's declaration, or another container type would be named here.
    getClassDescriptorFor<PArray<PShaderParameterCaptureBufferLocation, 2>>(
        "PArray<PShaderParameterCaptureBufferLocation>");
    bindMember<"m_streamLocations", &B::m_streamLocations>(d);
}

void PShaderPassD3D11::reflectRegister()
{
    using P = PShaderPassD3D11;
    // Parameter and texture parameter locations are separate members for each stage, so a new
    // stage needs one of both.
    PClassDescriptor& d = s_shaderPassD3D11Descriptor;
    bindMember<"m_state", &P::m_state>(d);
    bindMember<"m_vertexParameterLocation", &P::m_vertexParameterLocation>(d);
    bindMember<"m_fragmentParameterLocation", &P::m_fragmentParameterLocation>(d);
    bindMember<"m_geometryParameterLocation", &P::m_geometryParameterLocation>(d);
    bindMember<"m_computeParameterLocation", &P::m_computeParameterLocation>(d);
    bindMember<"m_vertexTexParameterLocation", &P::m_vertexTexParameterLocation>(d);
    bindMember<"m_fragmentTexParameterLocation", &P::m_fragmentTexParameterLocation>(d);
    bindMember<"m_geometryTexParameterLocation", &P::m_geometryTexParameterLocation>(d);
    bindMember<"m_computeTexParameterLocation", &P::m_computeTexParameterLocation>(d);
}

void PShader::reflectRegister()
{
    using S = PShader;
    PClassDescriptor& d = s_shaderDescriptor;
    // These three containers are named before the first binding, because the members below are
    // arrays of them.
    getClassDescriptorFor<PArray<PShaderParameterDefinition>>("PArray<PShaderParameterDefinition>");
    getClassDescriptorFor<PArray<PShaderStreamDefinition>>("PArray<PShaderStreamDefinition>");
    getClassDescriptorFor<PArray<PShaderPass>>("PArray<PShaderPass>");
    bindMember<"m_passes", &S::m_passes>(d);
    bindMember<"m_parameterDefinitionsForPasses", &S::m_parameterDefinitionsForPasses>(d);
    bindMember<"m_streamDefinitionsForPasses", &S::m_streamDefinitionsForPasses>(d);
    bindMember<"m_parameterBufferSize", &S::m_parameterBufferSize>(d);
    bindMember<"m_parameterBufferFrequenciesRequired", &S::m_parameterBufferFrequenciesRequired>(d);
}

void PShaderParameterDefinition::reflectRegister()
{
    using P = PShaderParameterDefinition;
    PClassDescriptor& d = s_parameterDefinitionDescriptor;
    bindMember<"m_name", &P::m_name>(d);
    bindMember<"m_parameterType", &P::m_parameterType>(d);
    bindMember<"m_dataType", &P::m_dataType>(d);
    bindMember<"m_arrayElementCount", &P::m_arrayElementCount>(d);
    bindMember<"m_bufferLoc", &P::m_bufferLoc>(d);
    bindMember<"m_constantBufferLocation", &P::m_constantBufferLocation>(d);
}

void PShaderStreamDefinition::reflectRegister()
{
    using S = PShaderStreamDefinition;
    PClassDescriptor& d = s_streamDefinitionDescriptor;
    // The family behind m_renderType, registered first as PEffect does for its own named values.
    PType::registerType(&getNamedSemanticDescriptorFor<PGeometry::PRenderDataType>());
    // All six members are read-only for scripts, unlike those of PShaderParameterDefinition.
    bindMember<"m_name", &S::m_name>(d, kReadOnly);
    bindMember<"m_dataType", &S::m_dataType>(d, kReadOnly);
    bindMember<"m_renderType", &S::m_renderType>(d, kReadOnly);
    bindMember<"m_bufferLoc", &S::m_bufferLoc>(d, kReadOnly);
    bindMember<"m_nameHash", &S::m_nameHash>(d, kReadOnly);
    bindMember<"m_index", &S::m_index>(d, kReadOnly);
}

// Tries the table indexed by pass type id first and falls back to a scan of the passes. The scan
// serves a type whose id is negative or beyond the table, an empty slot, and a variant whose
// lookup was not built. Null comes back when no pass has the type.
const PSceneRenderPass* PEffectVariant::getSceneRenderPass(const PSceneRenderPassType* passType) const
{
    // The sign is tested before the conversion to unsigned. A null type skips the table and can
    // only match a pass whose own type is null.
    if (passType && passType->getId() >= 0 && uint32_t(passType->getId()) < m_sceneRenderPassLookup.getCount()) {
        if (const PSceneRenderPass* pass = m_sceneRenderPassLookup[uint32_t(passType->getId())])
            return pass;
    }
    for (uint32_t i = 0; i < m_sceneRenderPasses.getCount(); ++i) {
        if (m_sceneRenderPasses[i].m_passType == passType)
            return &m_sceneRenderPasses[i];
    }
    return nullptr;
}

// Gives each of count variants, stride bytes apart, a row of one pointer per pass type id, all cut
// from a single block. The block must hold count x ids pointers: 3 variants and 5 ids take 15. It
// has to outlive the variants, since their arrays only borrow it.
PResult PEffectVariant::buildSceneRenderPassLookup(uint32_t count, void* first, uint32_t stride, void* extraBlock)
{
    // Locked before counting, because the count fixes the row length and an id handed out later
    // would have no slot.
    PSceneRenderPassType::lockIds();
    const uint32_t slots = PSceneRenderPassType::getIdCount();
    // With no ids no storage is needed, so a null block is an error only when there are slots to
    // place.
    if (slots && !extraBlock)
        return PE_INSUFFICIENT_INFORMATION;
    auto* cursor = static_cast<PSceneRenderPass**>(extraBlock);
    for (uint32_t i = 0; i < count; ++i) {
        // Steps by the given stride rather than by the size of PEffectVariant. Widening the index
        // first keeps a large product from overflowing 32 bits.
        auto* variant = reinterpret_cast<PEffectVariant*>(static_cast<unsigned char*>(first) + size_t(i) * stride);
        PArray<PSceneRenderPass*>& lookup = variant->m_sceneRenderPassLookup;
        if (!slots) {
            // An empty table makes getSceneRenderPass go straight to its scan.
            lookup.setBorrowedStorage(nullptr, 0);
            continue;
        }
        lookup.setBorrowedStorage(cursor, int32_t(slots));
        // The row is cleared first because the block's contents are not assumed to be null, and a
        // leftover value would be returned as a pass.
        std::fill_n(cursor, slots, nullptr);
        cursor += slots;
        for (uint32_t p = 0; p < variant->m_sceneRenderPasses.getCount(); ++p) {
            PSceneRenderPass& pass = variant->m_sceneRenderPasses[p];
            // A pass without a type gets -1 and so no slot; the scan can still find it.
            const int32_t id = pass.m_passType ? pass.m_passType->getId() : -1;
            // The slot points into m_sceneRenderPasses, so that array must not be reallocated
            // afterwards without building the table again. If two passes share a type, the later
            // one takes the slot.
            if (id >= 0 && uint32_t(id) < slots)
                lookup[uint32_t(id)] = &pass;
        }
    }
    return PE_OK;
}

// Handles the whole list in one call and not a single object, taking the rows from the list's
// extra block. That block must therefore be sized for the list's capacity times the number of pass
// type ids.
PResult PEffectVariant::reflectFixupInstance(PInstanceList& instanceList)
{
    return buildSceneRenderPassLookup(instanceList.m_capacity, instanceList.m_firstObject,
                                      instanceList.getClassSize(), instanceList.getInstanceExtraBlock());
}

void PShaderPassParameterLocationTypesBase::reflectRegister()
{
    using B = PShaderPassParameterLocationTypesBase;
    // The start and count are shared by both derived classes; each adds its own array of
    // locations.
    PClassDescriptor& d = s_locationTypesBaseDescriptor;
    bindMember<"m_parameterStart", &B::m_parameterStart>(d);
    bindMember<"m_parameterCount", &B::m_parameterCount>(d);
}

void PShaderPassParameterLocationTypes::reflectRegister()
{
    PClassDescriptor& d = s_locationTypesDescriptor;
    getClassDescriptorFor<PArray<PShaderParameterCaptureBufferLocationType, 2>>(
        "PArray<PShaderParameterCaptureBufferLocationType>");
    // The same member name is bound again in the constant buffer class with another element type.
    // They do not clash, since each goes into its own descriptor.
    bindMember<"m_parameterLocations", &PShaderPassParameterLocationTypes::m_parameterLocations>(d);
}

void PShaderPassParameterLocationTypesConstantBuffer::reflectRegister()
{
    PClassDescriptor& d = s_locationTypesConstantBufferDescriptor;
    getClassDescriptorFor<PArray<PShaderParameterCaptureBufferLocationTypeConstantBuffer>>(
        "PArray<PShaderParameterCaptureBufferLocationTypeConstantBuffer>");
    bindMember<"m_parameterLocations", &PShaderPassParameterLocationTypesConstantBuffer::m_parameterLocations>(d);
}

// Works as PEffectVariant's does, with the fallback string as the code the constructor requires;
// no fallback means null and no object.
PShaderSource* PShaderSource::reflectConstruct(void* place)
{
    void* code = getClassDescriptorFor<PString>().getFallbackObject();
    return code ? new (place) PShaderSource(static_cast<PString*>(static_cast<PBase*>(code))) : nullptr;
}

void PShaderSource::reflectRegister()
{
    PClassDescriptor& d = s_shaderSourceDescriptor;
    getClassDescriptorFor<PArray<PString>>("PArray<PString>");
    bindMember<"m_code", &PShaderSource::m_code>(d, kReadOnly);
    bindMember<"m_entry", &PShaderSource::m_entry>(d, kReadOnly);
    // The one member here that scripts may change; code, entry point and profile are read-only.
    bindMember<"m_compileOptions", &PShaderSource::m_compileOptions>(d);
    bindMember<"m_profile", &PShaderSource::m_profile>(d, kReadOnly);
}

void PShaderProgramParamsAndStreams::reflectRegister()
{
    using P = PShaderProgramParamsAndStreams;
    PClassDescriptor& d = s_paramsAndStreamsDescriptor;
    // The same two containers are named in PShader::reflectRegister with the same texts, so a
    // renamed element type has to be changed in both places.
    getClassDescriptorFor<PArray<PShaderStreamDefinition>>("PArray<PShaderStreamDefinition>");
    getClassDescriptorFor<PArray<PShaderParameterDefinition>>("PArray<PShaderParameterDefinition>");
    bindMember<"m_streamDefinitions", &P::m_streamDefinitions>(d);
    bindMember<"m_parameterDefinitions", &P::m_parameterDefinitions>(d);
}

// A new pass starts with the type registered under the name "NULL" until a real one is assigned.
PSceneRenderPass::PSceneRenderPass() : m_passType(PSceneRenderPassType::findByName("NULL")) {}

const PShader* PSceneRenderPass::getShader(int32_t contextVariantIndex) const
{
    // Accepts the result of PEffect::findVariant directly: its -1 for no match gives null, as does
    // an index past the last shader. The pointer returned belongs to m_shaders and lasts only as
    // long as that array stays in place.
    if (contextVariantIndex < 0 || uint32_t(contextVariantIndex) >= m_shaders.getCount())
        return nullptr;
    return &m_shaders[uint32_t(contextVariantIndex)];
}

} // namespace Plinth::PRendering
