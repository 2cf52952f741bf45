// The class descriptors of effects and everything under them, with their registered members in
// registration order; the rendering module's utility object registers them.
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PEngineClassVocabulary.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/rendering/PEffect.h"
#include "engine/rendering/PEffectVariant.h"
#include "engine/rendering/PSceneRenderPass.h"
#include "engine/rendering/PShader.h"
#include "engine/rendering/PShaderParameterDefinition.h"
#include "engine/rendering/PShaderStreamDefinition.h"

namespace Plinth::PRendering {

// These descriptors start out with a class, its base and a name. The members are added later, when
// the reflectRegister function of the class runs.
PLINTH_CLASS_DESCRIPTOR(s_nodeContextDescriptor, PCompiledClassDescriptor<PNodeContext>("PNodeContext"));
PLINTH_CLASS_DESCRIPTOR(s_effectDescriptor, PCompiledClassDescriptor<PEffect>("PEffect"));
PLINTH_CLASS_DESCRIPTOR(s_materialSwitchDescriptor, PCompiledClassDescriptor<PMaterialSwitch>("PMaterialSwitch"));
// PEffectVariant can only be built around an effect, so its descriptor takes the variant without a
// default constructor. PBase is spelled out because the third template argument cannot be given
// without the second.
PLINTH_CLASS_DESCRIPTOR(s_effectVariantDescriptor,
                        PCompiledClassDescriptor<PEffectVariant, PBase, PClassDescriptorWithoutDefaultConstructor>(
                            "PEffectVariant"));
PLINTH_CLASS_DESCRIPTOR(s_sceneRenderPassDescriptor, PCompiledClassDescriptor<PSceneRenderPass>("PSceneRenderPass"));
PLINTH_CLASS_DESCRIPTOR(s_shaderPassInfoDescriptor, PCompiledClassDescriptor<PShaderPassInfo>("PShaderPassInfo"));
PLINTH_CLASS_DESCRIPTOR(s_foldingTableDescriptor,
                        PCompiledClassDescriptor<PContextVariantFoldingTable>("PContextVariantFoldingTable"));
PLINTH_CLASS_DESCRIPTOR(s_shaderPassBaseDescriptor, PCompiledClassDescriptor<PShaderPassBase>("PShaderPassBase"));
// Names PShaderPassBase as its base, and PShaderPass in turn names this class, so the three
// descriptors form a chain that mirrors the C++ inheritance. Only the first of them binds members.
PLINTH_CLASS_DESCRIPTOR(s_shaderPassD3D11Descriptor,
                        PCompiledClassDescriptor<PShaderPassD3D11, PShaderPassBase>("PShaderPassD3D11"));
PLINTH_CLASS_DESCRIPTOR(s_shaderPassDescriptor, PCompiledClassDescriptor<PShaderPass, PShaderPassD3D11>("PShaderPass"));
PLINTH_CLASS_DESCRIPTOR(s_shaderDescriptor, PCompiledClassDescriptor<PShader>("PShader"));
PLINTH_CLASS_DESCRIPTOR(s_parameterDefinitionDescriptor,
                        PCompiledClassDescriptor<PShaderParameterDefinition>("PShaderParameterDefinition"));
PLINTH_CLASS_DESCRIPTOR(s_streamDefinitionDescriptor,
                        PCompiledClassDescriptor<PShaderStreamDefinition>("PShaderStreamDefinition"));

namespace {

// Passed to bindMember for the members that scripts may read but not set.
constexpr uint32_t kReadOnly = PClassDataMember::ReadOnlyForScripts;

} // namespace

// The functions that bind members follow the same steps: register the type, ask for the
// descriptors of the container types, bind the members and call addToNamespace last, so that the
// descriptor added there already has its members.
void PNodeContext::reflectRegister()
{
    PClassDescriptor& d = s_nodeContextDescriptor;
    PType::registerType(&d);
    // The result is not used; the call is made for its effect on the container's descriptor,
    // before a member of that type is bound.
    getClassDescriptorFor<PSharray<uint32_t>>("PSharray<PUInt32>");
    // The compiler checks the member pointer but not the string beside it. Renaming the field
    // therefore leaves the registered name as it was until the string is edited too.
    bindMember<"m_packedSwitches", &PNodeContext::m_packedSwitches>(d);
    d.addToNamespace();
}

void PEffect::reflectRegister()
{
    PClassDescriptor& d = s_effectDescriptor;
    // The named values its pointer arrays hold are resolved by name when a cluster loads.
    PType::registerType(&getNamedSemanticDescriptorFor<PLightType>());
    PType::registerType(&getNamedSemanticDescriptorFor<PShadowCasterType>());
    // The three named families registered here are the ones that m_supportedLightTypes,
    // m_supportedShadowCasterTypes and m_contextSwitches point into. A new array of named values
    // needs its family added as well.
    PType::registerType(&getNamedSemanticDescriptorFor<PContextSwitch>());
    PType::registerType(&d);
    getClassDescriptorFor<PArray<PEffectVariant*>>("PArray<PEffectVariant *>");
    // The registered name leaves out the const of the element type; the same holds for the shadow
    // caster and context switch arrays below.
    getClassDescriptorFor<PArray<const PLightType*>>("PArray<PLightType *>");
    getClassDescriptorFor<PArray<const PShadowCasterType*>>("PArray<PShadowCasterType *>");
    getClassDescriptorFor<PArray<const PContextSwitch*>>("PArray<PContextSwitch *>");
    getClassDescriptorFor<PArray<PNodeContext>>("PArray<PNodeContext>");
    bindMember<"m_supportedLightMask", &PEffect::m_supportedLightMask>(d);
    bindMember<"m_supportedShadowCasterMask", &PEffect::m_supportedShadowCasterMask>(d);
    bindMember<"m_effectFile", &PEffect::m_effectFile>(d);
    bindMember<"m_effectFileFromBasePath", &PEffect::m_effectFileFromBasePath>(d);
    // Bound here although the class declares it after m_contextVariantSwitches: registration order
    // is set by these calls, not by the order of the fields.
    bindMember<"m_effectSource", &PEffect::m_effectSource>(d);
    bindMember<"m_effectVariants", &PEffect::m_effectVariants>(d);
    bindMember<"m_supportedLightTypes", &PEffect::m_supportedLightTypes>(d);
    bindMember<"m_supportedShadowCasterTypes", &PEffect::m_supportedShadowCasterTypes>(d);
    bindMember<"m_contextSwitches", &PEffect::m_contextSwitches>(d);
    // The position of a key in this array is the index that PSceneRenderPass::getShader takes, so
    // the array and the shaders of each pass have to keep matching order.
    bindMember<"m_contextVariantSwitches", &PEffect::m_contextVariantSwitches>(d);
    bindMember<"m_maxLightCount", &PEffect::m_maxLightCount>(d);
    bindMember<"m_numSupportedShaderLODLevels", &PEffect::m_numSupportedShaderLODLevels>(d);
    d.addToNamespace();
}

// Serves as an element type: PEffectVariant::reflectRegister asks for the descriptor of an array
// of these.
void PMaterialSwitch::reflectRegister()
{
    PClassDescriptor& d = s_materialSwitchDescriptor;
    PType::registerType(&d);
    bindMember<"m_name", &PMaterialSwitch::m_name>(d);
    bindMember<"m_value", &PMaterialSwitch::m_value>(d);
    d.addToNamespace();
}

// Builds a PEffectVariant in memory the caller provides, standing in for the missing default
// constructor. The effect it needs is the fallback object of PEffect; without one, nothing is
// built and the result is null.
PEffectVariant* PEffectVariant::reflectConstruct(void* place)
{
    void* effect = getClassDescriptorFor<PEffect>().getFallbackObject();
    // The fallback object is held as a PBase address in a void pointer, so it goes back to PBase
    // first and only then down to PEffect. A direct cast to PEffect would skip any address
    // adjustment between the two.
    return effect ? new (place) PEffectVariant(static_cast<PEffect*>(static_cast<PBase*>(effect))) : nullptr;
}

void PEffectVariant::reflectRegister()
{
    using V = PEffectVariant;
    PClassDescriptor& d = s_effectVariantDescriptor;
    PType::registerType(&d);
    getClassDescriptorFor<PArray<PMaterialSwitch>>("PArray<PMaterialSwitch>");
    getClassDescriptorFor<PArray<PSceneRenderPass>>("PArray<PSceneRenderPass>");
    // A separate type from the array above: that one holds the passes themselves, this one
    // pointers to passes, so each needs its own descriptor.
    getClassDescriptorFor<PArray<PSceneRenderPass*>>("PArray<PSceneRenderPass *>");
    // PShader::reflectRegister asks for this same type too; keep the name equal in both places.
    getClassDescriptorFor<PArray<PShaderParameterDefinition>>("PArray<PShaderParameterDefinition>");
    bindMember<"m_effect", &V::m_effect>(d);
    bindMember<"m_switches", &V::m_switches>(d);
    bindMember<"m_sceneRenderPasses", &V::m_sceneRenderPasses>(d);
    bindMember<"m_sceneRenderPassLookup", &V::m_sceneRenderPassLookup>(d);
    bindMember<"m_largestShaderPassCount", &V::m_largestShaderPassCount>(d);
    bindMember<"m_tweakableShaderParameterDefinitions", &V::m_tweakableShaderParameterDefinitions>(d);
    bindMember<"m_untweakableShaderParameterDefinitions", &V::m_untweakableShaderParameterDefinitions>(d);
    bindMember<"m_tweakableParameterBufferSize", &V::m_tweakableParameterBufferSize>(d);
    bindMember<"m_untweakableParameterBufferSize", &V::m_untweakableParameterBufferSize>(d);
    d.addToNamespace();
}

void PSceneRenderPass::reflectRegister()
{
    using P = PSceneRenderPass;
    PClassDescriptor& d = s_sceneRenderPassDescriptor;
    // m_passType points to a named value, so its family is registered ahead of the class, as
    // PEffect does for its own.
    PType::registerType(&getNamedSemanticDescriptorFor<PSceneRenderPassType>());
    PType::registerType(&d);
    getClassDescriptorFor<PArray<PShader>>("PArray<PShader>");
    getClassDescriptorFor<PArray<PShaderPassInfo>>("PArray<PShaderPassInfo>");
    getClassDescriptorFor<PArray<PContextVariantFoldingTable>>("PArray<PContextVariantFoldingTable>");
    getClassDescriptorFor<PArray<PString>>("PArray<PString>");
    bindMember<"m_passType", &P::m_passType>(d);
    bindMember<"m_shaders", &P::m_shaders>(d);
    bindMember<"m_entryPoints", &P::m_entryPoints>(d);
    bindMember<"m_variantsFoldingTable", &P::m_variantsFoldingTable>(d);
    bindMember<"m_platforms", &P::m_platforms>(d);
    bindMember<"m_platformsAreInclude", &P::m_platformsAreInclude>(d);
    d.addToNamespace();
}

// Each of the four stages, vertex, fragment, geometry and compute, has an entry point and a
// profile, bound side by side. A further stage would need both.
void PShaderPassInfo::reflectRegister()
{
    using I = PShaderPassInfo;
    PClassDescriptor& d = s_shaderPassInfoDescriptor;
    PType::registerType(&d);
    bindMember<"m_vertexEntryPoint", &I::m_vertexEntryPoint>(d);
    bindMember<"m_vertexProfile", &I::m_vertexProfile>(d);
    bindMember<"m_fragmentEntryPoint", &I::m_fragmentEntryPoint>(d);
    bindMember<"m_fragmentProfile", &I::m_fragmentProfile>(d);
    bindMember<"m_geometryEntryPoint", &I::m_geometryEntryPoint>(d);
    bindMember<"m_geometryProfile", &I::m_geometryProfile>(d);
    bindMember<"m_computeEntryPoint", &I::m_computeEntryPoint>(d);
    bindMember<"m_computeProfile", &I::m_computeProfile>(d);
    d.addToNamespace();
}

// Five index members and no arrays, so no container descriptor is requested here.
// PSceneRenderPass::reflectRegister asks for the array of these tables.
void PContextVariantFoldingTable::reflectRegister()
{
    using F = PContextVariantFoldingTable;
    PClassDescriptor& d = s_foldingTableDescriptor;
    PType::registerType(&d);
    bindMember<"m_contextVariantIndex", &F::m_contextVariantIndex>(d);
    bindMember<"m_contextVariantVpIndex", &F::m_contextVariantVpIndex>(d);
    bindMember<"m_contextVariantFpIndex", &F::m_contextVariantFpIndex>(d);
    bindMember<"m_contextVariantGsIndex", &F::m_contextVariantGsIndex>(d);
    bindMember<"m_contextVariantCsIndex", &F::m_contextVariantCsIndex>(d);
    d.addToNamespace();
}

void PShaderPassBase::reflectRegister()
{
    using B = PShaderPassBase;
    PClassDescriptor& d = s_shaderPassBaseDescriptor;
    PType::registerType(&d);
    // The stage program classes are described by the engine's class table.
    auto program = [](const char* name) { return PEngineClassVocabulary::findTableDescriptor(name); };
    const uint32_t flags = kReadOnly;
    // The descriptor of the program class is passed in explicitly, found by name while this
    // function runs. A misspelt class name would therefore compile without complaint.
    bindMember<"m_vertexProgram", &B::m_vertexProgram>(d, flags, program("PShaderVertexProgram"));
    bindMember<"m_fragmentProgram", &B::m_fragmentProgram>(d, flags, program("PShaderFragmentProgram"));
    bindMember<"m_geometryProgram", &B::m_geometryProgram>(d, flags, program("PShaderGeometryProgram"));
    bindMember<"m_computeProgram", &B::m_computeProgram>(d, flags, program("PShaderComputeProgram"));
    // The 2 in the type is left out of the registered name.
    getClassDescriptorFor<PArray<PShaderParameterCaptureBufferLocation, 2>>(
        "PArray<PShaderParameterCaptureBufferLocation>");
    // Bound without kReadOnly, unlike the four programs above.
    bindMember<"m_streamLocations", &B::m_streamLocations>(d);
    d.addToNamespace();
}

// This class and PShaderPass add no members of their own; what they hold is bound once, on
// PShaderPassBase, and reached through the descriptor chain.
void PShaderPassD3D11::reflectRegister() { registerWithoutMembers(s_shaderPassD3D11Descriptor); }

void PShaderPass::reflectRegister() { registerWithoutMembers(s_shaderPassDescriptor); }

void PShader::reflectRegister()
{
    using S = PShader;
    PClassDescriptor& d = s_shaderDescriptor;
    PType::registerType(&d);
    getClassDescriptorFor<PArray<PShaderParameterDefinition>>("PArray<PShaderParameterDefinition>");
    getClassDescriptorFor<PArray<PShaderStreamDefinition>>("PArray<PShaderStreamDefinition>");
    // The elements are the final PShaderPass, not one of its bases, so an element's descriptor
    // leads up through PShaderPassD3D11 to the program members.
    getClassDescriptorFor<PArray<PShaderPass>>("PArray<PShaderPass>");
    bindMember<"m_passes", &S::m_passes>(d);
    bindMember<"m_parameterDefinitionsForPasses", &S::m_parameterDefinitionsForPasses>(d);
    bindMember<"m_streamDefinitionsForPasses", &S::m_streamDefinitionsForPasses>(d);
    bindMember<"m_parameterBufferSize", &S::m_parameterBufferSize>(d);
    bindMember<"m_parameterBufferFrequenciesRequired", &S::m_parameterBufferFrequenciesRequired>(d);
    d.addToNamespace();
}

// These six members are bound without flags, whereas those of PShaderStreamDefinition are all
// read-only for scripts.
void PShaderParameterDefinition::reflectRegister()
{
    using P = PShaderParameterDefinition;
    PClassDescriptor& d = s_parameterDefinitionDescriptor;
    PType::registerType(&d);
    bindMember<"m_name", &P::m_name>(d);
    bindMember<"m_parameterType", &P::m_parameterType>(d);
    bindMember<"m_dataType", &P::m_dataType>(d);
    bindMember<"m_arrayElementCount", &P::m_arrayElementCount>(d);
    bindMember<"m_bufferLoc", &P::m_bufferLoc>(d);
    bindMember<"m_constantBufferLocation", &P::m_constantBufferLocation>(d);
    d.addToNamespace();
}

void PShaderStreamDefinition::reflectRegister()
{
    using S = PShaderStreamDefinition;
    PClassDescriptor& d = s_streamDefinitionDescriptor;
    // m_renderType refers to a named render data type, so that family is registered before the
    // class.
    PType::registerType(&getNamedSemanticDescriptorFor<PGeometry::PRenderDataType>());
    PType::registerType(&d);
    bindMember<"m_name", &S::m_name>(d, kReadOnly);
    bindMember<"m_dataType", &S::m_dataType>(d, kReadOnly);
    bindMember<"m_renderType", &S::m_renderType>(d, kReadOnly);
    bindMember<"m_bufferLoc", &S::m_bufferLoc>(d, kReadOnly);
    bindMember<"m_nameHash", &S::m_nameHash>(d, kReadOnly);
    bindMember<"m_index", &S::m_index>(d, kReadOnly);
    d.addToNamespace();
}

// A new pass starts with the type named "NULL" instead of an unset pointer. The lookup runs at
// each construction, so the named pass types must be in place before the first pass is made.
PSceneRenderPass::PSceneRenderPass() : m_passType(PSceneRenderPassType::findByName("NULL")) {}

// An index outside the array gives null, not an error: with 3 shaders, 0 to 2 return a shader
// while -1 and 3 return null, so callers must check. The result points into m_shaders and is valid
// only as long as that array keeps its elements.
const PShader* PSceneRenderPass::getShader(int32_t contextVariantIndex) const
{
    if (contextVariantIndex < 0 || uint32_t(contextVariantIndex) >= m_shaders.getCount())
        return nullptr;
    return &m_shaders[uint32_t(contextVariantIndex)];
}

} // namespace Plinth::PRendering
