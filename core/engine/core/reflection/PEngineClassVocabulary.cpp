// The engine's class vocabulary, the descriptors of its table-described classes, and the utility
// objects of the modules that have no code of their own yet.
#include "engine/core/reflection/PEngineClassVocabulary.h"

#include "engine/core/reflection/PClassMember.h"
#include "engine/core/memory/PStaticConstruction.h"
#include "engine/core/PUtility.h"

namespace Plinth {

namespace {

using N = PEngineNamespace;

// The classes with code from which table classes derive. A table class adds no bytes, so its
// objects are objects of its nearest ancestor with code: that ancestor's size, alignment and
// descriptor stand for its layout.
constexpr PVocabularyLayoutClass LayoutClasses[] = {
    // PBase adds no bytes to any class.
    {"PBase", &getClassDescriptorFor<PBase>, 0, 1},
    {"PClassMember", &getClassDescriptorFor<PClassMember>, sizeof(PClassMember), alignof(PClassMember)},
};

PClassVocabularyDescriptors<PEngineClassVocabulary::Classes, LayoutClasses> s_tableDescriptors;

using enum PEngineModule;
constexpr int order(PEngineModule module) { return utilityConstructionPriority(module); }

// The serialization, scripting, geometry, rendering, scene, input, game, gameplay, hierarchy, LOD, physics,
// animation, dynamic geometry, post-processing, audio and particle modules' utility objects are their
// own (PUtilitySerialization, PUtilityScripting, PUtilityGeometry, PUtilityRendering, PUtilityScene,
// PUtilityInputs, PUtilityGame, PUtilityGameplay, PUtilityHierarchy, PUtilityLOD, PUtilityPhysics,
// PUtilityAnimation, PUtilityDynamicGeometry, PUtilityPostProcessing, PUtilityAudio, PUtilityParticle).
// A module with no classes: its start and stop do nothing.
PUtility s_developerExtensions [[gnu::init_priority(order(DeveloperExtensions))]] ("DeveloperExtensions",
                                                                                   PUtility::kEnginePriority);

} // namespace

const PEngineClass* PEngineClassVocabulary::findClass(const char* name) { return s_tableDescriptors.findRow(name); }

PClassDescriptor* PEngineClassVocabulary::findTableDescriptor(const char* name) { return s_tableDescriptors.find(name); }

void PEngineClassVocabulary::registerNamespaceClasses(PEngineNamespace engineNamespace)
{
    s_tableDescriptors.registerClasses(
        [engineNamespace](const PEngineClass& engineClass) { return engineClass.m_namespace == engineNamespace; });
}

} // namespace Plinth
