/*
 * Draws colour correction as full-screen passes, either in one step or in two with an intermediate
 * target in between. Both variants share the ColorCorrectionPasses code, which owns the mesh
 * instance, the samplers and a working material private to the effect. The order is fixed:
 * createRenderTargets makes the mesh instance, attachWorkingMaterial builds the material and looks
 * up its parameters, and only then can a frame write its inputs and draw. Loading follows that
 * order through setUpLoaded, and rebindMaterial repeats the attach step. The functions at the end
 * find a post effect manager and switch effects on or off by class.
 */
#include "game/graphics/ColorCorrection.h"

#include <algorithm>
#include <cstring>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PClassRegistration.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/world/PCluster.h"
#include "engine/core/world/PInstanceList.h"
#include "engine/core/world/PWorld.h"
#include "engine/d3d11/PD3D11Context.h"
#include "engine/geometry/PMaterialSet.h"
#include "engine/geometry/PMesh.h"
#include "engine/postprocessing/PPostEffectManager.h"
#include "engine/postprocessing/PPostProcessingResources.h"
#include "engine/rendering/effects/PSceneRenderPassType.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/materials/PMaterial.h"
#include "engine/rendering/materials/PMaterialSelector.h"
#include "engine/rendering/materials/PParameterBuffer.h"
#include "engine/rendering/materials/PShaderParameterCapture.h"
#include "engine/rendering/resources/PRenderTarget.h"
#include "engine/rendering/resources/PTexture.h"
#include "engine/rendering/resources/PTextureFormatBase.h"

namespace Vornak::Graphics {

// The final pass of both effects: the plain one draws nothing else, the FXAA one draws it after
// its RenderRGBL pass.
Plinth::PRendering::PSceneRenderPassType ColorCorrectionPass("RenderColorCorrection");

} // namespace Vornak::Graphics

namespace Vornak::Graphics::PostProcessing {

using namespace Plinth;
using namespace Plinth::PRendering;
using Plinth::PPostProcessing::getPostProcessingCluster;

PLINTH_CLASS_DESCRIPTOR(sColorCorrectionBaseClass,
                        PCompiledClassDescriptor<ColorCorrectionBase, PPostProcessing::PPostEffectBase>(
                            "ColorCorrectionBase"));
// The address of this descriptor is the effect's identity: the constructor stores it in
// m_effectClass and enablePostEffects compares it by pointer.
PLINTH_CLASS_DESCRIPTOR(sColorCorrectionClass,
                        PCompiledClassDescriptor<ColorCorrection, ColorCorrectionBase>("ColorCorrection"));
PLINTH_CLASS_DESCRIPTOR(sColorCorrectionFXAABaseClass,
                        PCompiledClassDescriptor<ColorCorrectionFXAABase, PPostProcessing::PPostEffectBase>(
                            "ColorCorrectionFXAABase"));
PLINTH_CLASS_DESCRIPTOR(sColorCorrectionFXAAClass,
                        PCompiledClassDescriptor<ColorCorrectionFXAA, ColorCorrectionFXAABase>("ColorCorrectionFXAA"));

namespace {

constexpr uint32_t kPointFilter = 0;
constexpr uint32_t kLinearFilter = 1;
constexpr uint32_t kClamp = 2;

// The third axis is clamped as well because the linear sampler also serves the 3D colour table.
void configureSampler(PSamplerState& sampler, uint32_t filter)
{
    sampler.setMinFilter(filter);
    sampler.setMagFilter(filter);
    sampler.setWrapS(kClamp);
    sampler.setWrapT(kClamp);
    sampler.setWrapR(kClamp);
}

const PSceneRenderPassType* rgblPass() { return PSceneRenderPassType::find("RenderRGBL"); }

// The tweakable definition counts without their top (borrowed) bit.
uint32_t definitionCount(const PParameterBuffer* buffer)
{
    // A count of 0x80000003 reads as 3, so a buffer that borrows its definitions compares equal to
    // one that owns the same number. A null buffer counts as 0.
    return buffer ? buffer->m_tweakableShaderParameterDefinitions.getCount() & 0x7fffffffu : 0;
}

// The authored values over the new buffer's: the value area behind the header, no further than
// either buffer reaches, so that neither the header's own pointers nor a shorter buffer's end are
// written over.
void copyAuthoredValues(const PParameterBuffer& authored, PParameterBuffer& working)
{
    // If the header took 96 bytes, an authored buffer of 400 bytes and a working one of 352 would
    // copy 256 bytes, from offset 96 up to 352. The test below also keeps the unsigned subtraction
    // from wrapping when a buffer ends within the header.
    const uint32_t end = std::min(authored.m_parameterBufferSize, working.m_parameterBufferSize);
    if (end > sizeof(PParameterBuffer))
        std::memcpy(reinterpret_cast<unsigned char*>(&working) + sizeof(PParameterBuffer),
                    reinterpret_cast<const unsigned char*>(&authored) + sizeof(PParameterBuffer),
                    end - sizeof(PParameterBuffer));
}

// The load fix-up both public classes share: set up at the back buffer's size, then attached to the
// material's variant when there is one.
template <class Effect>
PResult setUpLoaded(PInstanceList& instanceList)
{
    return instanceList.forEachLiveObject([](void* object) -> PResult {
        auto& effect = *static_cast<Effect*>(static_cast<PBase*>(object));
        // Has to come before the attach, which returns PE_NOT_INITIALISED while there is no mesh
        // instance. An effect without a variant is left set up but with no material;
        // rebindMaterial can attach one later.
        if (const PResult initialized = effect.initialize(0, 0); initialized != PE_OK)
            return initialized;
        PEffectVariant* variant = effect.getEffectVariant();
        return variant ? effect.attachMaterial(getPostProcessingCluster(), *variant) : PE_OK;
    });
}

} // namespace

ColorCorrectionPasses::ColorCorrectionPasses()
{
    // Only the settings are stored here; the platform objects behind the samplers are made when a
    // material is attached.
    configureSampler(mPointClampSampler, kPointFilter);
    configureSampler(mLinearClampSampler, kLinearFilter);
}

ColorCorrectionPasses::~ColorCorrectionPasses() { releasePassResources(); }

PResult ColorCorrectionPasses::createMeshInstance(PCluster& cluster)
{
    // An existing instance is kept, so initialising an effect again does not make a second one.
    if (!mFullScreenMeshInstance)
        mFullScreenMeshInstance = PPostProcessing::createFullScreenMeshInstance(cluster);
    return mFullScreenMeshInstance ? PE_OK : PE_OUT_OF_MEMORY;
}

PResult ColorCorrectionPasses::attachWorkingMaterial(PCluster& cluster, PEffectVariant& variant)
{
    if (!mFullScreenMeshInstance)
        return PE_NOT_INITIALISED;
    // The replacement is made before the old material is deleted, so when creation fails the
    // effect still has the material it was drawing with.
    PMaterial* material = createMaterial(variant, cluster);
    if (!material)
        return PE_OUT_OF_MEMORY;
    PPostProcessing::deleteWorkingMaterial(cluster, mMaterial);
    mMaterial = material;
    const PParameterBuffer* authored = m_effectMaterial ? m_effectMaterial->m_parameterBuffer : nullptr;
    PParameterBuffer* working = material->m_parameterBuffer;
    // Equal definition counts are taken as the sign that both buffers have the same layout;
    // otherwise the working material keeps the values it was created with. The copy has to precede
    // the sampler writes below, which go into the same buffer and would be overwritten by it.
    if (authored && definitionCount(authored) == definitionCount(working))
        copyAuthoredValues(*authored, *working);
    // The definitions belong to the variant, so they are looked up again at each attach. One the
    // variant lacks is null, and the frame code then skips that input.
    mColorBufferParameter = findShaderParameterDefinition(variant, "ColorBuffer");
    mInvColorBufferSizeParameter = findShaderParameterDefinition(variant, "InvColorBufferSize");
    mColorTransformationLUTParameter = findShaderParameterDefinition(variant, "ColorTransformationLUT");

    // The triangle draws through a set of the effect's own, made once.
    PGeometry::PMaterialSet* set = &mFullScreenMeshInstance->getMaterialSet();
    // A mesh instance that still uses its mesh's default materials gets a new set, so that the
    // working material is not put into the defaults. On a later attach the set already differs
    // from the defaults and is reused.
    if (set == &mFullScreenMeshInstance->getMesh().m_defaultMaterials) {
        void* created = cluster.create(1, getClassDescriptorFor<PGeometry::PMaterialSet>());
        if (!created)
            return PE_OUT_OF_MEMORY;
        set = static_cast<PGeometry::PMaterialSet*>(static_cast<PBase*>(created));
        mFullScreenMeshInstance->m_materialSet = set;
    }
    // The set must hold exactly one material, the working one in slot 0; any other size is thrown
    // away and rebuilt.
    if (set->m_materials.getCount() != 1) {
        set->m_materials.destroy();
        if (set->m_materials.resize(1) != PE_OK)
            return PE_OUT_OF_MEMORY;
    }
    set->m_materials[0] = material;

    // Done before the samplers are written into the parameter buffer, so that what is written
    // refers to finished platform data.
    for (PSamplerState* sampler : {&mPointClampSampler, &mLinearClampSampler}) {
        if (const PResult made = sampler->createPlatformData(); made != PE_OK)
            return made;
    }
    struct SamplerParameter {
        const char* m_name;
        PSamplerState& m_sampler;
    };
    for (const SamplerParameter& parameter : {SamplerParameter{"LinearClampSampler", mLinearClampSampler},
                                              SamplerParameter{"PointClampSampler", mPointClampSampler}}) {
        const PShaderParameterDefinition* definition = findShaderParameterDefinition(variant, parameter.m_name);
        // A shader need not use both samplers, so a missing one is not an error.
        if (!definition)
            continue;
        if (const PResult written = PPostProcessing::writeSamplerParameter(*working, *definition, parameter.m_sampler);
            written != PE_OK)
            return written;
    }
    return PE_OK;
}

// Must follow a successful attach, since mMaterial and its buffer are dereferenced directly. Each
// input is optional, and the first write that fails ends the call, leaving the earlier ones in
// place.
PResult ColorCorrectionPasses::writeFrameInputs(PTexture2D& input, PTexture3D* table)
{
    PParameterBuffer& buffer = *mMaterial->m_parameterBuffer;
    if (mColorBufferParameter) {
        if (const PResult written =
                PPostProcessing::writeTextureParameter(buffer, *mColorBufferParameter, &input, mLinearClampSampler);
            written != PE_OK)
            return written;
    }
    if (mInvColorBufferSizeParameter) {
        // For a 1920 by 1080 input this is about 0.000521 and 0.000926, the size of one texel in
        // texture coordinates, which lets a shader step to neighbouring texels.
        const float inverseSize[4] = {1.0f / float(input.m_width), 1.0f / float(input.m_height), 0.0f, 0.0f};
        if (const PResult written =
                PPostProcessing::writeFloatsParameter(buffer, *mInvColorBufferSizeParameter, inverseSize);
            written != PE_OK)
            return written;
    }
    if (mColorTransformationLUTParameter) {
        // The table is a 3D texture and goes through a capture record that pairs it with its
        // sampler, rather than through the 2D helper used above.
        PShaderParameterCaptureBufferTexture3D record;
        record.m_samplerState = &mLinearClampSampler;
        record.m_texture = table;
        if (const PResult written = buffer.setTexture3DParameter(*mColorTransformationLUTParameter, &record);
            written != PE_OK)
            return written;
    }
    return PE_OK;
}

PResult ColorCorrectionPasses::drawPass(PRenderer& renderer, PRenderTarget* target,
                                        const PSceneRenderPassType* passType) const
{
    // The selector is given the mesh instance's current set, whose slot 0 attachWorkingMaterial
    // filled, so the pass draws with the working material.
    return PPostProcessing::drawFullScreenPass(renderer, target, passType, *mFullScreenMeshInstance,
                                               PMaterialSelectorMaterialSet(&mFullScreenMeshInstance->getMaterialSet()));
}

void ColorCorrectionPasses::releasePassResources()
{
    // Can be called more than once: a sampler is released only while it has platform data, and the
    // mesh instance pointer is cleared below. An effect that never had a material attached has no
    // sampler data to release.
    for (PSamplerState* sampler : {&mPointClampSampler, &mLinearClampSampler}) {
        if (sampler->m_samplerState)
            sampler->releasePlatformData();
    }
    if (mFullScreenMeshInstance) {
        mFullScreenMeshInstance->getMesh().releaseArrays();
        mFullScreenMeshInstance = nullptr;
    }
}

ColorCorrectionBase::~ColorCorrectionBase() = default;

void ColorCorrectionBase::reflectRegister()
{
    bindMember<"mColorCorrectionLUT", &ColorCorrectionBase::mColorCorrectionLUT>(sColorCorrectionBaseClass);
}

// The size is ignored because the single pass draws straight into the output target and needs no
// target of its own.
PResult ColorCorrectionBase::createRenderTargets(PCluster& cluster, uint32_t, uint32_t)
{
    return createMeshInstance(cluster);
}

PResult ColorCorrectionBase::attachMaterial(PCluster& cluster, PEffectVariant& effectVariant)
{
    return attachWorkingMaterial(cluster, effectVariant);
}

PResult ColorCorrectionBase::renderColorCorrection(PRenderer& renderer, PRenderTarget* outputTarget,
                                                   PTexture2D& inputTexture)
{
    // The table is read from the member at every draw, so assigning another one takes effect in
    // the next frame without a new attach.
    if (const PResult written = writeFrameInputs(inputTexture, mColorCorrectionLUT); written != PE_OK)
        return written;
    return drawPass(renderer, outputTarget, &ColorCorrectionPass);
}

ColorCorrection::ColorCorrection() { m_effectClass = &sColorCorrectionClass; }

PResult ColorCorrection::initialize(uint32_t width, uint32_t height)
{
    getD3D11Context();
    // The effect's own resources come first; if they fail, the base class is not initialised.
    if (const PResult created = createRenderTargets(getPostProcessingCluster(), width, height); created != PE_OK)
        return created;
    return PPostEffectBase::initialize(width, height);
}

PResult ColorCorrection::rebindMaterial()
{
    // Without a variant there is nothing to attach, and only the base class's rebind runs.
    if (PEffectVariant* variant = getEffectVariant()) {
        if (const PResult attached = attachMaterial(getPostProcessingCluster(), *variant); attached != PE_OK)
            return attached;
    }
    return PPostEffectBase::rebindMaterial();
}

PResult ColorCorrection::render(PRenderer& renderer, PRenderTarget* outputTarget, PTexture2D* inputTexture,
                                PTexture2D*, PTexture2D*)
{
    // The callback dereferences inputTexture, so it must be non-null whenever renderInOrder runs
    // it.
    return renderInOrder(inputTexture, [&] { return renderColorCorrection(renderer, outputTarget, *inputTexture); });
}

PResult ColorCorrection::reflectFixupInstance(PInstanceList& instanceList)
{
    return setUpLoaded<ColorCorrection>(instanceList);
}

ColorCorrectionFXAABase::~ColorCorrectionFXAABase() { PPostProcessing::releaseRenderTargetData(mRgblTarget); }

void ColorCorrectionFXAABase::reflectRegister()
{
    bindMember<"mColorCorrectionLUT", &ColorCorrectionFXAABase::mColorCorrectionLUT>(sColorCorrectionFXAABaseClass);
}

PResult ColorCorrectionFXAABase::createRenderTargets(PCluster& cluster, uint32_t width, uint32_t height)
{
    // A repeated initialisation resizes the existing target instead of making another in the
    // cluster.
    if (mRgblTarget) {
        if (const PResult resized = resizeRenderTargets(width, height); resized != PE_OK)
            return resized;
    } else {
        mRgblTarget = createRenderTarget(cluster, width, height, PTextureFormatBase::findStaticFormat("RGBA8"), 0, 0);
        if (!mRgblTarget)
            return PE_OUT_OF_MEMORY;
    }
    return createMeshInstance(cluster);
}

PResult ColorCorrectionFXAABase::resizeRenderTargets(uint32_t width, uint32_t height)
{
    // Without a target this is an error, so callers have to make sure that createRenderTargets has
    // run.
    return mRgblTarget ? mRgblTarget->resize(width, height) : PE_NULL_POINTER;
}

PResult ColorCorrectionFXAABase::attachMaterial(PCluster& cluster, PEffectVariant& effectVariant)
{
    return attachWorkingMaterial(cluster, effectVariant);
}

PResult ColorCorrectionFXAABase::renderColorCorrectionFXAA(PRenderer& renderer, PRenderTarget* outputTarget,
                                                           PTexture2D& inputTexture)
{
    if (const PResult written = writeFrameInputs(inputTexture, mColorCorrectionLUT); written != PE_OK)
        return written;
    // The first pass goes into the intermediate target and reads the input texture that
    // writeFrameInputs has just bound.
    if (const PResult drawn = drawPass(renderer, mRgblTarget, rgblPass()); drawn != PE_OK)
        return drawn;
    // Both passes use the same parameter buffer, so the colour input has to be switched between
    // the two draws; without this the final pass would read the original input again. The table
    // and the inverse size keep the values written for the input.
    if (mColorBufferParameter) {
        PTexture2D* intermediate = PPostProcessing::texture2DOf(mRgblTarget);
        if (const PResult written = PPostProcessing::writeTextureParameter(*mMaterial->m_parameterBuffer,
                                                                           *mColorBufferParameter, intermediate,
                                                                           mLinearClampSampler);
            written != PE_OK)
            return written;
    }
    return drawPass(renderer, outputTarget, &ColorCorrectionPass);
}

ColorCorrectionFXAA::ColorCorrectionFXAA() { m_effectClass = &sColorCorrectionFXAAClass; }

PResult ColorCorrectionFXAA::initialize(uint32_t width, uint32_t height)
{
    const PD3D11Context& context = getD3D11Context();
    // Each axis falls back on its own: 0 by 720 with a 1920 by 1080 back buffer makes a 1920 by
    // 720 target. The base class below still receives the values as passed, zeros included.
    const uint32_t targetWidth = width ? width : context.getBackBufferWidth();
    const uint32_t targetHeight = height ? height : context.getBackBufferHeight();
    if (const PResult created = createRenderTargets(getPostProcessingCluster(), targetWidth, targetHeight);
        created != PE_OK)
        return created;
    return PPostEffectBase::initialize(width, height);
}

PResult ColorCorrectionFXAA::rebindMaterial()
{
    if (PEffectVariant* variant = getEffectVariant()) {
        if (const PResult attached = attachMaterial(getPostProcessingCluster(), *variant); attached != PE_OK)
            return attached;
    }
    return PPostEffectBase::rebindMaterial();
}

PResult ColorCorrectionFXAA::resize(uint32_t width, uint32_t height)
{
    // Before initialisation there may be no target yet, and resizing would return PE_NULL_POINTER;
    // the base class is told the new size either way.
    if (m_initialized) {
        if (const PResult resized = resizeRenderTargets(width, height); resized != PE_OK)
            return resized;
    }
    return PPostEffectBase::resize(width, height);
}

PResult ColorCorrectionFXAA::render(PRenderer& renderer, PRenderTarget* outputTarget, PTexture2D* inputTexture,
                                    PTexture2D*, PTexture2D*)
{
    return renderInOrder(inputTexture,
                         [&] { return renderColorCorrectionFXAA(renderer, outputTarget, *inputTexture); });
}

PResult ColorCorrectionFXAA::reflectFixupInstance(PInstanceList& instanceList)
{
    return setUpLoaded<ColorCorrectionFXAA>(instanceList);
}

std::span<const PClassRegistration> getColorCorrectionClasses()
{
    // Static storage keeps the returned span valid after the call.
    static constexpr PClassRegistration kClasses[] = {
        registration<ColorCorrectionBase>,
        registration<ColorCorrection>,
        registration<ColorCorrectionFXAABase>,
        registration<ColorCorrectionFXAA>,
    };
    return kClasses;
}

PPostProcessing::PPostEffectManager* findLastPostEffectManager(const PWorld& world)
{
    // Each manager found replaces the one before, so the last in iteration order wins; a world
    // with none gives null.
    PPostProcessing::PPostEffectManager* last = nullptr;
    for (PWorld::ObjectIterator it(world, getClassDescriptorFor<PPostProcessing::PPostEffectManager>()); it.getObject();
         it.next())
        last = static_cast<PPostProcessing::PPostEffectManager*>(static_cast<PBase*>(it.getObject()));
    return last;
}

void enablePostEffects(PPostProcessing::PPostEffectManager& manager, const PClassDescriptor& effectClass, bool enabled)
{
    for (uint32_t i = 0; i < manager.getPostEffectCount(); ++i) {
        auto* effect = static_cast<PPostProcessing::PPostEffectBase*>(manager.getPostEffect(i));
        // The match is on the exact descriptor, not on inheritance, and every matching effect is
        // changed, not just the first. Null entries are skipped.
        if (effect && effect->m_effectClass == &effectClass)
            effect->m_enabled = enabled;
    }
}

void selectPlainColorCorrection(PPostProcessing::PPostEffectManager& manager)
{
    // Effects of other classes keep their state.
    enablePostEffects(manager, sColorCorrectionClass, true);
    enablePostEffects(manager, sColorCorrectionFXAAClass, false);
}

} // namespace Vornak::Graphics::PostProcessing
