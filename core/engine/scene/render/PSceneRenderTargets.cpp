/*
 * Holds the off-screen buffers and samplers a scene renderer draws with: full-size colour and
 * depth, half-size particle colour, particle depth and down-sampled depth, plus lists of shadow
 * maps it is handed. initialise copies the description, makes the buffers its flags ask for and
 * binds them to the particle composite material; resize remakes them and renews the reciprocal
 * size that material reads. PSceneRenderBuffer pairs a texture with its target, and its setUp
 * drops the old objects before it sets the new size. getParticleCompositeMaterial falls back to
 * the post-effect manager's material.
 */
#include "engine/scene/render/PSceneRenderTargets.h"

#include "engine/rendering/effects/PEffectVariant.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/materials/PParameterBuffer.h"
#include "engine/rendering/materials/PShaderParameterCapture.h"
#include "engine/rendering/renderer/PRenderer.h"
#include "engine/rendering/resources/PTextureFormatBase.h"
#include "engine/scene/render/PScenePostEffects.h"

namespace Plinth {

using namespace PRendering;

namespace {

constexpr uint8_t kPointFilter = 0;
constexpr uint8_t kLinearFilter = 1;
constexpr uint8_t kClamp = 0;

// Clamping on all three axes keeps a filter at one edge of the texture from reading texels of the
// opposite edge.
void makeClampSampler(PSamplerState& sampler, uint8_t filter)
{
    sampler.setMinFilter(filter);
    sampler.setMagFilter(filter);
    sampler.setWrapS(kClamp);
    sampler.setWrapT(kClamp);
    sampler.setWrapR(kClamp);
}

const PShaderParameterDefinition* findParameter(const PMaterial& material, const char* name)
{
    // A material without an effect variant counts as one that lacks the parameter.
    return material.m_effectVariant ? findShaderParameterDefinition(*material.m_effectVariant, name) : nullptr;
}

// Half of a full-size side; an odd side loses its last texel.
uint32_t half(uint32_t side) { return side >> 1; }

} // namespace

void PSceneRenderBuffer::release()
{
    // Views go before the texture. The two tests let release run on a buffer never made or already
    // released.
    if (m_target.hasViews())
        m_target.releaseViews();
    if (m_texture.isCreated())
        m_texture.releasePlatformData();
}

PResult PSceneRenderBuffer::setUp(uint32_t width, uint32_t height, const PTextureFormatBase* format)
{
    // Tested before release, so a call without a format leaves the present objects alone.
    if (!format)
        return PE_INVALID_ARGUMENT;
    // A size change must not keep objects made at the old size.
    release();
    m_texture.m_memoryType = 0;
    m_texture.m_textureFlags &= ~PTextureCommonBase::kFullMipChain;
    if (const PResult result = m_texture.setDimensions(width, height, format, 0); result != PE_OK)
        return result;
    // The count follows the new size and the mip flag cleared above, so it comes after both.
    m_texture.updateMipCount();
    return PE_OK;
}

PResult PSceneRenderBuffer::resize(uint32_t width, uint32_t height)
{
    // Keeps the format of the last setUp; a buffer that has none gets PE_INVALID_ARGUMENT.
    return setUp(width, height, m_texture.m_format);
}

PResult PSceneRenderBuffer::bindTexture(PMaterial& material, PSamplerState* sampler, const char* name)
{
    const PShaderParameterDefinition* definition = findParameter(material, name);
    if (!definition || !material.m_parameterBuffer)
        return PE_NOT_FOUND;
    PShaderParameterCaptureBufferTexture2D record;
    record.m_samplerState = sampler;
    // Names the texture object itself, which resize changes in place; PSceneRenderTargets::resize
    // therefore binds no textures again.
    record.m_texture = &m_texture;
    return material.m_parameterBuffer->setTexture2DParameter(*definition, &record);
}

PSceneRenderTargets::PSceneRenderTargets(PSceneRenderer* owner) : m_owner(owner)
{
    makeClampSampler(m_pointClamp, kPointFilter);
    makeClampSampler(m_linearClamp, kLinearFilter);
}

PResult PSceneRenderTargets::initialise(const PSceneRenderTargetsDesc& description)
{
    m_flags = description.m_flags;
    m_compositeCallback = description.m_compositeCallback;
    m_compositeUserData = description.m_compositeUserData;
    m_lodViewIndex = description.m_lodViewIndex;
    m_width = description.m_width;
    m_height = description.m_height;
    // Both lists start with the same maps. One that cannot be sized is passed over and does not
    // fail the set-up.
    for (PArray<PRenderTarget*>* list : {&m_splitShadowMaps, &m_lightShadowMaps}) {
        if (list->resize(description.m_shadowMapCount) != PE_OK)
            continue;
        for (uint32_t i = 0; i < description.m_shadowMapCount; ++i)
            (*list)[i] = description.m_shadowMaps[i];
    }
    if (hasFlag(kSceneBuffers)) {
        if (const PResult result = createSceneBuffers(); result != PE_OK)
            return result;
    }
    if (hasFlag(kParticleBuffers)) {
        if (const PResult result = createParticleBuffers(); result != PE_OK)
            return result;
        // Bound after the buffers are set up, because updateInvSceneBufferSize reads the particle
        // colour buffer's size. Without kParticleBuffers the described material is not taken.
        m_particleCompositeMaterial = description.m_particleCompositeMaterial;
        if (m_particleCompositeMaterial)
            return bindToMaterial(*m_particleCompositeMaterial);
    }
    return PE_OK;
}

PResult PSceneRenderTargets::createSceneBuffers()
{
    if (const PResult result = m_sceneDepth.setUp(m_width, m_height, PTextureFormatBase::findStaticFormat("DEPTH24"));
        result != PE_OK)
        return result;
    return m_sceneColour.setUp(m_width, m_height, PTextureFormatBase::findStaticFormat("RGBA8"));
}

PResult PSceneRenderTargets::createParticleBuffers()
{
    const struct {
        PSceneRenderBuffer& buffer;
        const char* format;
    } buffers[] = {{m_particleColour, "RGBA8"}, {m_particleDepth, "DEPTH24"}, {m_downsampledDepth, "R32F"}};
    // A 1280 x 721 scene gets particle buffers of 640 x 360. The first failure ends the loop.
    for (const auto& made : buffers) {
        const PResult result =
            made.buffer.setUp(half(m_width), half(m_height), PTextureFormatBase::findStaticFormat(made.format));
        if (result != PE_OK)
            return result;
    }
    return PE_OK;
}

PResult PSceneRenderTargets::resize(uint32_t width, uint32_t height)
{
    m_width = width;
    m_height = height;
    if (hasFlag(kSceneBuffers)) {
        for (PSceneRenderBuffer* buffer : {&m_sceneColour, &m_sceneDepth}) {
            if (const PResult result = buffer->resize(width, height); result != PE_OK)
                return result;
        }
    }
    if (hasFlag(kParticleBuffers)) {
        for (PSceneRenderBuffer* buffer : {&m_particleColour, &m_particleDepth, &m_downsampledDepth}) {
            if (const PResult result = buffer->resize(half(width), half(height)); result != PE_OK)
                return result;
        }
    }
    // The stored reciprocal is out of date after a resize. A material from the post-effect manager
    // is not renewed here, as getParticleCompositeMaterial binds it anew at each call.
    if (m_particleCompositeMaterial)
        updateInvSceneBufferSize(*m_particleCompositeMaterial);
    return PE_OK;
}

void PSceneRenderTargets::release()
{
    for (PSceneRenderBuffer* buffer :
         {&m_sceneColour, &m_sceneDepth, &m_particleColour, &m_particleDepth, &m_downsampledDepth})
        buffer->release();
    // Drops the pointers alone; the shadow maps themselves are not released here.
    m_splitShadowMaps.resize(0);
    m_lightShadowMaps.resize(0);
    m_pointClamp.releasePlatformData();
    m_linearClamp.releasePlatformData();
}

PMaterial* PSceneRenderTargets::getParticleCompositeMaterial(const PBase* postEffectManager)
{
    // The set's own material wins over the manager's; without a manager it is the answer even when
    // null.
    if (!postEffectManager || m_particleCompositeMaterial)
        return m_particleCompositeMaterial;
    const PScenePostEffects* answers = getScenePostEffects();
    PMaterial* material = answers ? answers->m_lowResParticlesMaterial(*postEffectManager) : nullptr;
    // A buffer the effect's material cannot take is skipped; the path draws all the same.
    if (material)
        bindToMaterial(*material);
    return material;
}

PResult PSceneRenderTargets::bindToMaterial(PMaterial& material)
{
    // A buffer the material does not sample is skipped; a failed setting does not stop the others.
    m_particleColour.bindTexture(material, &m_linearClamp, "ParticleColorBuffer");
    // Depth is point-sampled, since blending depths across an edge gives a value that lies on
    // neither surface.
    m_particleDepth.bindTexture(material, &m_pointClamp, "ParticleDepthBuffer");
    m_sceneColour.bindTexture(material, &m_linearClamp, "SceneColorBuffer");
    m_sceneDepth.bindTexture(material, &m_pointClamp, "SceneDepthBuffer");
    const struct {
        const char* name;
        PSamplerState* sampler;
    } samplers[] = {{"PointClampSampler", &m_pointClamp}, {"LinearClampSampler", &m_linearClamp}};
    for (const auto& sampler : samplers) {
        const PShaderParameterDefinition* definition = findParameter(material, sampler.name);
        if (!definition || !material.m_parameterBuffer)
            continue;
        // Unlike the textures above, a sampler that fails to set ends the call before the
        // reciprocal size is written.
        if (const PResult result = material.m_parameterBuffer->setSamplerStateParameter(*definition, sampler.sampler);
            result != PE_OK)
            return result;
    }
    return updateInvSceneBufferSize(material);
}

PResult PSceneRenderTargets::updateInvSceneBufferSize(PMaterial& material)
{
    const PShaderParameterDefinition* definition = findParameter(material, "InvSceneBufferSize");
    if (!definition || !material.m_parameterBuffer)
        return PE_OK;
    const PTexture2D& texture = m_particleColour.getTexture();
    // A side of 0 counts as 1 to avoid a division by zero. A 640 x 360 particle buffer gives
    // 0.0015625 and about 0.0027778.
    const uint32_t width = texture.m_width ? texture.m_width : 1;
    const uint32_t height = texture.m_height ? texture.m_height : 1;
    const float value[2] = {1.0f / float(double(width)), 1.0f / float(double(height))};
    return material.m_parameterBuffer->setShaderParameterBytes(*definition, value, sizeof(value));
}

PResult PSceneRenderTargets::clearShadowMapDepth(PRenderer& renderer)
{
    if (const PResult result = renderer.setClearDepth(1.0f); result != PE_OK)
        return result;
    // No colour target stays bound while the depth maps are cleared.
    if (const PResult result = renderer.setRenderTarget(nullptr, 0); result != PE_OK)
        return result;
    // Walks one list, as initialise puts the same maps in both.
    for (uint32_t i = 0; i < m_splitShadowMaps.getCount(); ++i) {
        if (!m_splitShadowMaps[i])
            continue;
        const PRenderTargetBinding binding(m_splitShadowMaps[i], 0);
        PResult result = renderer.setDepthRenderTarget(&binding);
        // Nothing is drawn between begin and end; the scene is there for the clear.
        if (result == PE_OK)
            result = renderer.beginScene(PRenderer::kClearDepth);
        if (result == PE_OK)
            result = renderer.endScene();
        if (result != PE_OK)
            return result;
    }
    return renderer.setDepthRenderTarget(nullptr);
}

} // namespace Plinth
