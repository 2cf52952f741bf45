/*
 * Connects the post-processing module to the engine: it registers the module's classes, hands the
 * scene its post effects and empties the module's cluster at the end. At compile time it picks the
 * module's rows out of the engine's class table and marks each as described by code or by table;
 * s_tableDescriptors is built from those rows. initialize registers classes before it installs the
 * scene hook, and terminate removes the hook before it deletes instances. The deferred-lighting
 * switch is separate state that neither of them touches.
 */
#include "engine/postprocessing/PUtilityPostProcessing.h"

#include <cstddef>
#include <span>
#include <utility>

#include "engine/core/memory/PStaticConstruction.h"
#include "engine/core/reflection/PClassDescriptorVocabulary.h"
#include "engine/core/reflection/PClassRegistration.h"
#include "engine/core/reflection/PEngineClassVocabulary.h"
#include "engine/core/world/PCluster.h"
#include "engine/postprocessing/PCelShading.h"
#include "engine/postprocessing/PDeferredLighting.h"
#include "engine/postprocessing/PAtmospherics.h"
#include "engine/postprocessing/PDepthOfField.h"
#include "engine/postprocessing/PFXAA.h"
#include "engine/postprocessing/PGlow.h"
#include "engine/postprocessing/PLowResParticles.h"
#include "engine/postprocessing/PMLAA.h"
#include "engine/postprocessing/PMotionBlur.h"
#include "engine/postprocessing/PPostEffectBase.h"
#include "engine/postprocessing/PPostEffectManager.h"
#include "engine/postprocessing/PPostProcessingResources.h"
#include "engine/postprocessing/PScreenSpaceAmbientOcclusion.h"
#include "engine/postprocessing/PScreenSpaceReflection.h"
#include "engine/scene/render/PScenePostEffects.h"

namespace Plinth::PPostProcessing {

namespace {

using PVocabularyPlanning::sameName;

// The module's classes that have code; the engine's class table lists every class of the module,
// and the module's own table describes the others until they get code.
constexpr const char* ClassesWithCode[] = {
    "PPostEffectBase", "PDeferredLightingBase", "PDeferredLightingD3D11", "PDeferredLighting", "PDepthOfFieldBase", "PDepthOfFieldD3D11", "PDepthOfField", "PFXAABase", "PFXAAD3D11",
    "PFXAA", "PGlowBase", "PGlowGPUBase", "PGlowD3D11", "PGlow", "PMLAABase", "PMLAAD3D11", "PMLAA",
    "PMotionBlurBase", "PMotionBlurD3D11", "PMotionBlur", "PLowResParticles", "PPostEffectManager",
    "PMeshParticleSystemBase",
    "PScreenSpaceAmbientOcclusionBase", "PScreenSpaceAmbientOcclusionD3D11", "PScreenSpaceAmbientOcclusion",
    "PScreenSpaceReflectionBase", "PScreenSpaceReflectionD3D11", "PScreenSpaceReflection", "PCelShadingBase",
    "PCelShadingD3D11", "PCelShading",
    "PAtmosphericsBase", "PAtmosphericsD3D11", "PAtmospherics",
};

// Compares the text of the names, and as a constexpr function it can serve both moduleRow and the
// static_assert in tableClass.
constexpr bool hasCode(const char* name)
{
    for (const char* withCode : ClassesWithCode) {
        if (sameName(withCode, name))
            return true;
    }
    return false;
}

constexpr std::span<const PEngineClass> EngineClasses = PEngineClassVocabulary::getClasses();

constexpr bool isModuleRow(const PEngineClass& row) { return row.m_namespace == PEngineNamespace::PPostProcessing; }

// Each comparison adds 0 or 1. The count must be a constant because it sets the length of the
// index sequence below.
constexpr size_t kModuleClassCount = [] {
    size_t count = 0;
    for (const PEngineClass& row : EngineClasses)
        count += isModuleRow(row);
    return count;
}();

// The module's i-th row of the engine's table, described by code or by the module's table.
constexpr PEngineClass moduleRow(size_t i)
{
    // The && tests the module first, so i goes down only at this module's rows. With i = 2, the
    // first module row takes it to 1, the second to 0, and the third matches; rows of other
    // modules in between change nothing.
    for (const PEngineClass& row : EngineClasses) {
        if (isModuleRow(row) && i-- == 0) {
            // Works on a copy, since the engine's table is constant; only the source mark differs
            // from the original row.
            PEngineClass own = row;
            own.m_source = hasCode(row.m_name) ? PEngineClassSource::Code : PEngineClassSource::Table;
            return own;
        }
    }
    // Reached only when i is not below kModuleClassCount, which the index sequence rules out.
    return {};
}

template <class Indices>
struct ModuleRows;

// The specialisation unpacks the indices into one moduleRow call each: a count of 3 gives
// moduleRow(0), moduleRow(1), moduleRow(2). A static member array has a fixed address, which
// ModuleClasses needs to serve as a template argument.
template <size_t... I>
struct ModuleRows<std::index_sequence<I...>> {
    static constexpr PEngineClass Rows[] = {moduleRow(I)...};
};

constexpr const auto& ModuleClasses = ModuleRows<std::make_index_sequence<kModuleClassCount>>::Rows;

// A table class's objects are post effects without code of their own.
constexpr PVocabularyLayoutClass LayoutClasses[] = {
    {"PPostEffectBase", &getClassDescriptorFor<PPostEffectBase>, sizeof(PPostEffectBase), alignof(PPostEffectBase)},
};

// Takes the row array and the layout array as template arguments, so a change to ClassesWithCode
// or to the engine's table reaches the descriptors by recompiling alone.
PClassVocabularyDescriptors<ModuleClasses, LayoutClasses> s_tableDescriptors;

template <PBindingName Name>
PClassDescriptor& tableClass()
{
    // Once a class is added to ClassesWithCode, using this function for it no longer compiles,
    // which keeps it from being registered with a table descriptor as well.
    static_assert(!hasCode(Name.m_text), "a class with code registers through its own row");
    // The result is dereferenced without a test, so the name has to be one that the module's table
    // describes.
    return *s_tableDescriptors.find(Name.m_text);
}

template <PBindingName Name>
constexpr PClassRegistration tableRow = {&tableClass<Name>, nullptr, 0};

// Classes with members first, then the intermediate, the Direct3D 11 and the public classes.
// The manager's row registers its array type too. PMeshParticleSystemBase has its descriptor but is
// never registered, so it cannot be made by name.
constexpr PClassRegistration Classes[] = {
    registration<PPostEffectBase>,
    registration<PDeferredLightingBase>,
    registration<PDepthOfFieldBase>,
    registration<PFXAABase>,
    registration<PGlowBase>,
    registration<PMLAABase>,
    registration<PMotionBlurBase>,
    registration<PScreenSpaceAmbientOcclusionBase>,
    registration<PScreenSpaceReflectionBase>,
    registration<PCelShadingBase>,
    registration<PAtmosphericsBase>,
    registration<PPostEffectManager>,
    registration<PGlowGPUBase>,
    registration<PDeferredLightingD3D11>,
    registration<PDepthOfFieldD3D11>,
    registration<PFXAAD3D11>,
    registration<PGlowD3D11>,
    registration<PMLAAD3D11>,
    registration<PMotionBlurD3D11>,
    registration<PScreenSpaceAmbientOcclusionD3D11>,
    registration<PScreenSpaceReflectionD3D11>,
    registration<PCelShadingD3D11>,
    registration<PAtmosphericsD3D11>,
    registration<PDeferredLighting>,
    registration<PDepthOfField>,
    registration<PFXAA>,
    registration<PGlow>,
    registration<PMLAA>,
    registration<PMotionBlur>,
    registration<PScreenSpaceAmbientOcclusion>,
    registration<PScreenSpaceReflection>,
    registration<PCelShading>,
    registration<PAtmospherics>,
    registration<PLowResParticles>,
};

// Shared by the whole process and on from the start. Since initialize and terminate leave it
// alone, a value set before start-up survives both.
bool s_deferredLightingEnabled = true;

// Built at the module's place in the engine's utility list.
PUtilityPostProcessing s_utility [[gnu::init_priority(utilityConstructionPriority(PEngineModule::PostProcessing))]];

} // namespace

// Runs during static construction, ahead of globals that carry no priority, such as
// s_tableDescriptors if that needs a run-time constructor. It therefore passes on only a name and
// a priority; work that needs the descriptors waits for initialize.
PUtilityPostProcessing::PUtilityPostProcessing() : PUtility("PostProcessing", kEnginePriority) {}

PUtilityPostProcessing& PUtilityPostProcessing::instance() { return s_utility; }

PResult PUtilityPostProcessing::initialize()
{
    // The array lists parents before children. For reflection that is PPostEffectBase,
    // PScreenSpaceReflectionBase, PScreenSpaceReflectionD3D11, then PScreenSpaceReflection; a new
    // class belongs after its parent.
    registerClasses(Classes);
    setScenePostEffects(&getManagerScenePostEffects());
    return PE_OK;
}

PResult PUtilityPostProcessing::terminate()
{
    // The hook goes first, so the scene no longer holds the manager's post effects while the
    // instances behind them are deleted.
    setScenePostEffects(nullptr);
    // An effect destroyed after this point finds its targets gone, a case that
    // releaseRenderTargetData allows for.
    getPostProcessingCluster().deleteAllInstancesInChain();
    return PE_OK;
}

bool PUtilityPostProcessing::isDeferredLightingEnabled() { return s_deferredLightingEnabled; }

void PUtilityPostProcessing::setDeferredLightingEnabled(bool enabled) { s_deferredLightingEnabled = enabled; }

// Searches the module's table descriptors only. Classes with code define their descriptors in
// their own source files, as PScreenSpaceReflection.cpp does.
PClassDescriptor* PUtilityPostProcessing::findTableDescriptor(const char* name) { return s_tableDescriptors.find(name); }

} // namespace Plinth::PPostProcessing
