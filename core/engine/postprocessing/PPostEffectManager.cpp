/*
 * Runs a list of post effects around the scene passes. At the start of a pass the in-place effects
 * draw into the colour target itself; at its end the chained effects pass the image along through
 * two alternating scratch targets, and the last one of the final "Transparent" pass writes the
 * display. The caller's colour target reference is moved to the newest image, so later work must
 * go on from that reference. The scene code reaches all this through a table of functions that
 * take the manager as a plain PBase.
 */
#include "engine/postprocessing/PPostEffectManager.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/reflection/PContainerClassDescriptor.h"
#include "engine/core/reflection/PMemberBinding.h"
#include "engine/core/reflection/PMethodBinding.h"
#include "engine/core/world/PWorld.h"
#include "engine/postprocessing/PLowResParticles.h"
#include "engine/postprocessing/PDeferredLighting.h"
#include "engine/postprocessing/PPostEffectBase.h"
#include "engine/postprocessing/PPostProcessingResources.h"
#include "engine/postprocessing/PUtilityPostProcessing.h"
#include "engine/rendering/effects/PSceneRenderPassType.h"
#include "engine/rendering/renderer/PRenderer.h"
#include "engine/rendering/resources/PRenderTarget.h"
#include "engine/rendering/resources/PTexture.h"
#include "engine/scene/render/PScenePostEffects.h"

namespace Plinth::PPostProcessing {

using namespace PRendering;

PLINTH_CLASS_DESCRIPTOR(s_postEffectManagerDescriptor,
                        PCompiledClassDescriptor<PPostEffectManager>("PPostEffectManager"));

namespace {

bool isPass(const PSceneRenderPassType* passType, const char* name)
{
    return passType && passType == PSceneRenderPassType::find(name);
}

// An effect without a class descriptor still gets a label, so the marker push and pop in
// endRenderPass stay paired for it.
const char* markerOf(const PPostEffectBase& effect)
{
    return effect.m_effectClass ? effect.m_effectClass->getName() : "PPostEffectBase";
}

PPostEffectManager& asManager(PBase& manager) { return static_cast<PPostEffectManager&>(manager); }

// Some hooks receive the effect as const while the methods they call may need it mutable. Casting
// const away is valid as long as the object itself was not created const, and the downcast needs
// an object that really is a PDeferredLighting.
PDeferredLighting& asDeferred(const PBase& effect)
{
    return const_cast<PDeferredLighting&>(static_cast<const PDeferredLighting&>(effect));
}

// The entries are matched by position, so their order must follow the member order of
// PScenePostEffects. None of the lambdas captures anything; whatever they work on arrives as an
// argument.
const PScenePostEffects s_scenePostEffects = {
    [](const PWorld& world) {
        const PWorld::ObjectIterator first(world, s_postEffectManagerDescriptor);
        return static_cast<PBase*>(first.getObject());
    },
    [](const PBase& manager) { return static_cast<const PPostEffectManager&>(manager).needsSceneInput(); },
    [](PBase& manager, PRenderer& renderer, const PSceneRenderPassType* passType, PRenderTarget*& colourTarget,
       PRenderTarget* depthTarget) {
        return asManager(manager).beginScenePass(renderer, nullptr, passType, colourTarget, depthTarget);
    },
    [](PBase& manager, PRenderer& renderer, const PSceneRenderPassType* passType, PRenderTarget*& colourTarget,
       PRenderTarget* depthTarget, bool final) {
        return asManager(manager).endScenePass(renderer, nullptr, passType, colourTarget, depthTarget, final);
    },
    [](const PBase& manager) { return findLowResParticlesMaterial(static_cast<const PPostEffectManager&>(manager)); },
    getFullScreenMeshInstance,
    [](const PBase& manager) -> PBase* {
        // The global switch is asked before the list, so an enabled effect in the list is still
        // withheld while the switch is off. The hooks below cast their argument without a check
        // and need the non-null object returned here.
        if (!PUtilityPostProcessing::isDeferredLightingEnabled())
            return nullptr;
        return static_cast<const PPostEffectManager&>(manager).findEnabledEffect(
            getClassDescriptorFor<PDeferredLighting>());
    },
    [](const PBase& deferred) { return asDeferred(deferred).capturesEmissive(); },
    [](PBase& deferred, const PWorld& world) { asDeferred(deferred).gatherLights(world); },
    [](PBase& deferred, PRenderer& renderer, PTexture2D* texture) {
        return asDeferred(deferred).compositeToViewport(renderer, nullptr, texture);
    },
    [](const PBase& deferred) { return asDeferred(deferred).getDepthTarget(); },
};

} // namespace

const PScenePostEffects& getManagerScenePostEffects() { return s_scenePostEffects; }

PPostEffectManager::~PPostEffectManager()
{
    for (PRenderTarget* target : m_scratchTargets)
        releaseRenderTargetData(target);
    m_postEffects.destroy();
}

void PPostEffectManager::reflectRegister()
{
    PClassDescriptor& d = s_postEffectManagerDescriptor;
    // The result is dropped on purpose: the call names the array type's descriptor before a member
    // of that type is bound.
    getClassDescriptorFor<PArray<PPostEffectBase*>>("PArray<PPostEffectBase *>");
    bindMember<"m_postEffects", &PPostEffectManager::m_postEffects>(d);
    bindMethod<"getPostEffectForScript", &PPostEffectManager::getPostEffectForScript>(d);
    bindMethod<"getPostEffect", &PPostEffectManager::getPostEffect>(d);
    bindMethod<"getPostEffectClassDescriptor", &PPostEffectManager::getPostEffectClassDescriptor>(d);
    bindMethod<"getObjectAsBase", &PPostEffectManager::getObjectAsBase>(d);
    bindMethod<"getObjectType", &PPostEffectManager::getObjectType>(d);
}

PPostEffectBase* PPostEffectManager::getEntry(uint32_t index) const
{
    // An index past the end and an empty entry both give null, so the accessors built on this need
    // a single test.
    return index < m_postEffects.getCount() ? m_postEffects[index] : nullptr;
}

PBase* PPostEffectManager::getPostEffect(uint32_t index) const { return getEntry(index); }

const PClassDescriptor* PPostEffectManager::getPostEffectClassDescriptor(uint32_t index) const
{
    const PPostEffectBase* effect = getEntry(index);
    return effect ? effect->m_effectClass : nullptr;
}

PTypedObject PPostEffectManager::getPostEffectForScript(uint32_t index) const
{
    PPostEffectBase* effect = getEntry(index);
    // The object travels with its public class descriptor, as the pointer alone does not tell a
    // script which class it has.
    return effect ? PTypedObject(effect, effect->m_effectClass) : PTypedObject(nullptr, nullptr);
}

// Matches the exact descriptor by address, so an effect whose m_effectClass names a derived class
// is not found. The first active match in list order wins, and callers rely on the exact match
// when they downcast the result.
PPostEffectBase* PPostEffectManager::findEnabledEffect(const PClassDescriptor& effectClass) const
{
    for (PPostEffectBase* effect : entries()) {
        if (effect && effect->m_effectClass == &effectClass && effect->isActive())
            return effect;
    }
    return nullptr;
}

bool PPostEffectManager::hasActivePostEffects() const
{
    const PSceneRenderPassType* transparent = PSceneRenderPassType::find("Transparent");
    for (const PPostEffectBase* effect : entries()) {
        // isActive is asked separately because usesInput is virtual and an override need not
        // include that test.
        if (effect && effect->usesInput(transparent, true) && effect->isActive())
            return true;
    }
    return false;
}

bool PPostEffectManager::hasActiveDepthReadingEffect() const
{
    // Holding the names as string_view makes std::find compare text; with plain char pointers it
    // would compare addresses. An effect class that starts reading depth has to be added here to
    // be counted.
    static constexpr std::string_view kDepthReaders[] = {"PMotionBlur", "PDepthOfField", "PMLAA", "PDeferredLighting"};
    for (const PPostEffectBase* effect : entries()) {
        if (!effect || !effect->m_effectClass || !effect->isActive())
            continue;
        const char* name = effect->m_effectClass->getName();
        if (name && std::find(std::begin(kDepthReaders), std::end(kDepthReaders), name) != std::end(kDepthReaders))
            return true;
    }
    return false;
}

// Keeps the order of the entries, which is therefore the order in which the effects run. Once the
// list holds `room` effects, the rest are left out.
uint32_t PPostEffectManager::collectEffects(PPostEffectBase** list, uint32_t room, const PSceneRenderPassType* passType,
                                            bool withInput) const
{
    uint32_t count = 0;
    for (PPostEffectBase* effect : entries()) {
        if (count == room)
            break;
        // An empty entry, which only bad data makes, is passed over rather than run.
        if (effect && effect->isActive() && effect->usesInput(passType, withInput))
            list[count++] = effect;
    }
    return count;
}

void PPostEffectManager::ensureScratchTargets(uint32_t width, uint32_t height, const PTextureFormatBase* format)
{
    for (PRenderTarget*& target : m_scratchTargets) {
        // The size and format matter only when a target is first made; an existing one is kept as
        // it is, and resize changes its dimensions.
        if (!target)
            target = createRenderTarget(getPostProcessingCluster(), width, height, format, 0, 0);
    }
}

PResult PPostEffectManager::beginRenderPass(PRenderer& renderer, void*, const PSceneRenderPassType* passType,
                                            PRenderTarget*& colourTarget, PRenderTarget* depthTarget)
{
    PTexture2D* colour = texture2DOf(colourTarget);
    if (!colour)
        return PE_INVALID_ARGUMENT;
    ensureScratchTargets(colour->m_width, colour->m_height, colour->m_format);
    PPostEffectBase* inPlace[kMaxCollectedEffects];
    const uint32_t count = collectEffects(inPlace, kMaxCollectedEffects, passType, false);
    // The colour target is passed as output and its own texture as input. Results are not
    // examined, so one failing effect does not stop those after it.
    for (uint32_t i = 0; i < count; ++i)
        inPlace[i]->render(renderer, colourTarget, colour, texture2DOf(depthTarget), nullptr);
    m_lastOutputTarget = nullptr;
    return PE_OK;
}

PTexture2D* PPostEffectManager::findChainAuxiliaryTexture() const
{
    // The downcast relies on findEnabledEffect matching the exact class. Without an active
    // deferred effect the chain runs with a null auxiliary texture.
    const auto* deferred =
        static_cast<const PDeferredLighting*>(findEnabledEffect(getClassDescriptorFor<PDeferredLighting>()));
    return deferred ? texture2DOf(deferred->getNormalDepthTarget()) : nullptr;
}

// With three effects ending the frame, the first reads the scene and writes scratch 0, the second
// reads scratch 0 and writes scratch 1, and the third reads scratch 1 and writes the display. In
// any other pass the third writes scratch 0 again, and colourTarget is left pointing there.
PResult PPostEffectManager::endRenderPass(PRenderer& renderer, void*, const PSceneRenderPassType* passType,
                                          PRenderTarget*& colourTarget, PRenderTarget* depthTarget, bool final)
{
    PTexture2D* input = texture2DOf(colourTarget);
    if (!input)
        return PE_INVALID_ARGUMENT;
    ensureScratchTargets(input->m_width, input->m_height, input->m_format);
    PPostEffectBase* chain[kMaxCollectedEffects];
    const uint32_t count = collectEffects(chain, kMaxCollectedEffects, passType, true);
    PTexture2D* depth = texture2DOf(depthTarget);
    PTexture2D* auxiliary = findChainAuxiliaryTexture();
    const bool endsFrame = final && isPass(passType, "Transparent");
    uint32_t index = 0;
    bool displayWritten = false;
    for (uint32_t i = 0; i < count; ++i) {
        PRenderTarget* output = endsFrame && i + 1 == count ? nullptr : m_scratchTargets[index];
        renderer.pushDebugMarker(markerOf(*chain[i]));
        const PResult rendered = chain[i]->render(renderer, output, input, depth, auxiliary);
        renderer.popDebugMarker();
        // Only a success moves the chain on. After a failure the input, colourTarget and index
        // stay put, so the next effect reads the last good image and reuses the output the failed
        // one was given.
        if (rendered == PE_OK && output) {
            input = texture2DOf(output);
            colourTarget = output;
            index ^= 1;
        }
        // Overwritten on each turn, so after the loop it speaks for the last effect alone.
        displayWritten = rendered == PE_OK && !output;
        m_lastOutputTarget = output;
    }
    // A last effect that fails on its way to the display leaves it the last good image instead.
    if (endsFrame && count && !displayWritten)
        return renderer.stretchBlit(PRenderTargetBinding(), PRenderTargetBinding(colourTarget, 0), 0);
    return PE_OK;
}

PResult PPostEffectManager::resize(uint32_t width, uint32_t height)
{
    for (PPostEffectBase* effect : entries()) {
        // Effects already at the new size are skipped, which spares them from rebuilding their
        // targets. An error returns at once, leaving later effects and the scratch targets at
        // their old size.
        if (!effect || (effect->getWidth() == width && effect->getHeight() == height))
            continue;
        if (const PResult resized = effect->resize(width, height); resized != PE_OK)
            return resized;
    }
    for (PRenderTarget* target : m_scratchTargets) {
        if (!target)
            continue;
        if (const PResult resized = target->resize(width, height); resized != PE_OK)
            return resized;
    }
    return PE_OK;
}

} // namespace Plinth::PPostProcessing
