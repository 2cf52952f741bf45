/*
 * Draws a reflection in four full-screen passes that share one working material and therefore one
 * parameter buffer. The input colour goes into a half-size pre-pass and the depth into a half-size
 * copy; the march reads both and writes the result target, which the last pass combines with the
 * input at the output's size. Targets come from initialize and the material from rebindMaterial,
 * and rendering needs the material. PScreenSpaceReflection supplies the module's cluster and the
 * ordering wrappers, while the base class holds the targets, the looked-up parameters and the
 * drawing.
 */
#include "engine/postprocessing/PScreenSpaceReflection.h"

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/postprocessing/PPostProcessingResources.h"
#include "engine/rendering/effects/PSceneRenderPassType.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/materials/PParameterBuffer.h"
#include "engine/rendering/renderer/PRenderer.h"
#include "engine/rendering/resources/PRenderTarget.h"
#include "engine/rendering/resources/PTexture.h"
#include "engine/rendering/resources/PTextureFormatBase.h"

namespace Plinth::PPostProcessing {

using namespace PRendering;

// The second type is the parent, so the three descriptors repeat the C++ inheritance up to
// PPostEffectBase.
PLINTH_CLASS_DESCRIPTOR(s_reflectionBaseDescriptor,
                        PCompiledClassDescriptor<PScreenSpaceReflectionBase, PPostEffectBase>(
                            "PScreenSpaceReflectionBase"));
PLINTH_CLASS_DESCRIPTOR(s_reflectionD3D11Descriptor,
                        PCompiledClassDescriptor<PScreenSpaceReflectionD3D11, PScreenSpaceReflectionBase>(
                            "PScreenSpaceReflectionD3D11"));
PLINTH_CLASS_DESCRIPTOR(s_reflectionDescriptor,
                        PCompiledClassDescriptor<PScreenSpaceReflection, PScreenSpaceReflectionD3D11>(
                            "PScreenSpaceReflection"));

PScreenSpaceReflectionBase::~PScreenSpaceReflectionBase()
{
    // No null test is needed here, and the cluster may already have deleted the targets:
    // releaseRenderTargetData passes over both cases.
    for (PRenderTarget* target : {m_prePassTarget, m_downsampledDepthTarget, m_resultTarget})
        releaseRenderTargetData(target);
}

void PScreenSpaceReflectionBase::reflectRegister()
{
    // Only the two tuning values are bound. The targets, the material and the parameter pointers
    // are run-time state that initialize and attachMaterial fill in.
    PClassDescriptor& d = s_reflectionBaseDescriptor;
    bindMember<"m_minReflectionDirZ", &PScreenSpaceReflectionBase::m_minReflectionDirZ>(d);
    bindMember<"m_marchStepFactor", &PScreenSpaceReflectionBase::m_marchStepFactor>(d);
}

PResult PScreenSpaceReflectionBase::createRenderTargets(PCluster& cluster, uint32_t width, uint32_t height)
{
    // One set target is enough to refuse, since making new ones would overwrite pointers to
    // targets that the cluster still holds.
    if (m_prePassTarget || m_downsampledDepthTarget || m_resultTarget)
        return PE_ALREADY_SET;
    // Holds a reference to the member pointer, so assigning m_target in the loop below sets the
    // effect's own field.
    struct Made {
        PRenderTarget*& m_target;
        const char* m_format;
    };
    const Made made[] = {{m_prePassTarget, "RGBA8"}, {m_downsampledDepthTarget, "R32F"}, {m_resultTarget, "RGBA8"}};
    // Integer division rounds down: 1920 x 1080 gives 960 x 540, and 1365 x 767 gives 682 x 383.
    // resizeRenderTargets must halve in the same way, or a resize to an unchanged size would alter
    // the targets.
    for (const Made& target : made)
        target.m_target = createRenderTarget(cluster, width / 2, height / 2,
                                             PTextureFormatBase::findStaticFormat(target.m_format), 0, 0);
    return PE_OK;
}

PResult PScreenSpaceReflectionBase::resizeRenderTargets(uint32_t width, uint32_t height)
{
    // An early return leaves the targets before the failing one at the new size and those after it
    // at the old. With no target set, the loop does nothing and the result is PE_OK.
    for (PRenderTarget* target : {m_prePassTarget, m_resultTarget, m_downsampledDepthTarget}) {
        if (!target)
            continue;
        if (const PResult resized = target->resize(width / 2, height / 2); resized != PE_OK)
            return resized;
    }
    return PE_OK;
}

PResult PScreenSpaceReflectionBase::attachMaterial(PCluster& cluster, PEffectVariant& effectVariant)
{
    // The old working material is deleted inside this call once its replacement exists, so any
    // pointer to it or its buffer is stale afterwards. m_materials, which the passes draw with,
    // gets the new material as element 0.
    PMaterial* material =
        buildWorkingMaterial(cluster, effectVariant, m_effectMaterial, m_workingMaterial, m_materials);
    // Leaves before the lookups, so the old material, which is kept in this case, stays paired
    // with the definitions found for it.
    if (!material)
        return PE_OUT_OF_MEMORY;
    m_workingMaterial = material;
    struct Lookup {
        const char* m_name;
        const PShaderParameterDefinition*& m_definition;
    };
    // The definitions come from this variant and are looked up again for each new one. A name that
    // the variant lacks stores null, and the write helpers skip a null definition, so a variant
    // may leave out parameters without making render fail.
    const Lookup lookups[] = {
        {"ColorBuffer", m_colorBufferParameter},
        {"DepthBuffer", m_depthBufferParameter},
        {"DownsampledDepthBuffer", m_downsampledDepthBufferParameter},
        {"NormalDepthBuffer", m_normalDepthBufferParameter},
        {"ResultBuffer", m_resultBufferParameter},
        {"MinReflectionDirZ", m_minReflectionDirZParameter},
        {"MarchStepFactor", m_marchStepFactorParameter},
    };
    for (const Lookup& lookup : lookups)
        lookup.m_definition = findShaderParameterDefinition(effectVariant, lookup.m_name);
    // The shared samplers are written once per material; textures and tuning values are written on
    // each render.
    return writeSharedSamplers(*material->m_parameterBuffer, effectVariant);
}

PResult PScreenSpaceReflectionBase::renderReflection(PRenderer& renderer, PRenderTarget* outputTarget,
                                                     PTexture2D* inputTexture, PTexture2D* depthTexture,
                                                     PTexture2D* normalDepthTexture)
{
    if (!m_workingMaterial)
        return PE_NOT_INITIALISED;
    // All four passes read this one buffer, so a value written for one pass stays for the
    // following passes until it is overwritten. The order of writes and draws below matters for
    // that reason.
    PParameterBuffer& buffer = *m_workingMaterial->m_parameterBuffer;
    struct Texture {
        const PShaderParameterDefinition* m_definition;
        PTexture2D* m_texture;
        PSamplerState& m_sampler;
    };
    // Stops at the first refused write; the entries before it remain written.
    auto writeTextures = [&buffer](std::initializer_list<Texture> textures) {
        for (const Texture& texture : textures) {
            if (const PResult written =
                    writeTextureParameter(buffer, texture.m_definition, texture.m_texture, texture.m_sampler);
                written != PE_OK)
                return written;
        }
        return PE_OK;
    };
    // Passes no clear flags, so the target is not cleared before the triangle is drawn.
    auto pass = [&](PRenderTarget* target, const char* passType) {
        return drawFullScreenPass(renderer, target, PSceneRenderPassType::find(passType), m_materials);
    };
    // Depth and normals use the point sampler, which returns stored texels; linear filtering would
    // blend values across an object's edge into depths that belong to no surface. Colour uses the
    // linear one.
    PSamplerState& point = getPointClampSampler();
    PSamplerState& linear = getLinearClampSampler();

    // These serve the pre-pass and the depth down-sample. The normal-and-depth texture is written
    // only here and stays in the buffer for the later passes.
    if (const PResult written = writeTextures({{m_colorBufferParameter, inputTexture, linear},
                                               {m_depthBufferParameter, depthTexture, point},
                                               {m_normalDepthBufferParameter, normalDepthTexture, point}});
        written != PE_OK)
        return written;
    // Written on every render, so a changed tuning value takes effect at the next one without
    // rebinding the material.
    if (const PResult written = writeFloatsParameter(buffer, m_minReflectionDirZParameter, {&m_minReflectionDirZ, 1});
        written != PE_OK)
        return written;
    if (const PResult written = writeFloatsParameter(buffer, m_marchStepFactorParameter, {&m_marchStepFactor, 1});
        written != PE_OK)
        return written;
    if (const PResult drawn = pass(m_prePassTarget, "ScreenSpaceReflectionPrePass"); drawn != PE_OK)
        return drawn;
    if (const PResult drawn = pass(m_downsampledDepthTarget, "DownsampleScreenSpaceReflectionDepth"); drawn != PE_OK)
        return drawn;
    // ColorBuffer changes from the input image to the pre-pass image, so this write must come
    // after the pre-pass has been drawn and before the march.
    if (const PResult written =
            writeTextures({{m_colorBufferParameter, texture2DOf(m_prePassTarget), linear},
                           {m_downsampledDepthBufferParameter, texture2DOf(m_downsampledDepthTarget), point}});
        written != PE_OK)
        return written;
    if (const PResult drawn = pass(m_resultTarget, "RenderScreenSpaceReflection"); drawn != PE_OK)
        return drawn;
    // ColorBuffer goes back to the full-size input; without this the composite would read the
    // half-size pre-pass image as its background.
    if (const PResult written = writeTextures({{m_colorBufferParameter, inputTexture, linear},
                                               {m_depthBufferParameter, depthTexture, point},
                                               {m_resultBufferParameter, texture2DOf(m_resultTarget), linear}});
        written != PE_OK)
        return written;
    return pass(outputTarget, "CompositeScreenSpaceReflection");
}

PScreenSpaceReflection::PScreenSpaceReflection() { m_effectClass = &s_reflectionDescriptor; }

PResult PScreenSpaceReflection::initialize(uint32_t width, uint32_t height)
{
    // The lambda uses the size it is handed, not the outer arguments, which may be zero. Its test
    // matches the one in createRenderTargets, so a repeated call goes to the resize and does not
    // meet PE_ALREADY_SET.
    return initializeWith(width, height, [this](uint32_t targetWidth, uint32_t targetHeight) {
        if (m_prePassTarget || m_downsampledDepthTarget || m_resultTarget)
            return resizeRenderTargets(targetWidth, targetHeight);
        return createRenderTargets(getPostProcessingCluster(), targetWidth, targetHeight);
    });
}

PResult PScreenSpaceReflection::rebindMaterial()
{
    return rebindWith([this](PEffectVariant& variant) { return attachMaterial(getPostProcessingCluster(), variant); });
}

PResult PScreenSpaceReflection::resize(uint32_t width, uint32_t height)
{
    // Only resizes what exists; making targets is left to initialize.
    return resizeWith(width, height, [this](uint32_t newWidth, uint32_t newHeight) {
        return resizeRenderTargets(newWidth, newHeight);
    });
}

bool PScreenSpaceReflection::usesInput(const PSceneRenderPassType* passType, bool withInput) const
{
    // The null test keeps a missing pass type from matching: were find to return null, a null
    // passType would otherwise compare equal to it.
    return withInput && passType && passType == PSceneRenderPassType::find("DeferredRender");
}

PResult PScreenSpaceReflection::render(PRenderer& renderer, PRenderTarget* outputTarget, PTexture2D* inputTexture,
                                       PTexture2D* depthTexture, PTexture2D* auxiliaryTexture)
{
    // Only the auxiliary texture is tested in this lambda, before anything is written or drawn. A
    // null depth texture is not refused and is written to the buffer as null.
    return renderInOrder(inputTexture, [&] {
        if (!auxiliaryTexture)
            return PE_INVALID_ARGUMENT;
        return renderReflection(renderer, outputTarget, inputTexture, depthTexture, auxiliaryTexture);
    });
}

PResult PScreenSpaceReflection::reflectFixupInstance(PInstanceList& instanceList)
{
    return initialiseLoadedEffects(instanceList);
}

} // namespace Plinth::PPostProcessing
