/*
 * Holds the framework's class rows and the descriptors built from them. sTableDescriptors is made
 * from the rows together with the layout entries, and row lookup, descriptor lookup and
 * registration all go through it. getClasses hands out the rows themselves, which
 * registerGameClasses walks for its check.
 */
#include "game/GameClassVocabulary.h"

#include "game/PauseableComponent.h"
#include "game/SimulationLogic.h"

namespace Vornak::Game {

namespace {

using N = ClassNamespace;
using namespace Vornak::LayerClassColumns;

// In construction order; the classes with code come first.
constexpr LayerClass FrameworkClasses[] = {
    {"ActivateableComponent", "PComponent", Concrete, N::Game, Code},
    {"DbComponent", "PComponent", Concrete, N::Game, Code},
    {"PauseableComponent", "PComponent", Abstract, N::Game, Code},
    {"SimulationComponent", "PauseableComponent", Concrete, N::Game, Code},
    {"SimulationLogic", "PBase", Abstract, N::Game, Code},
    {"CharacterController", "PBase", NoDefault, N::Physics, Code},
    {"RigidBodyMetadata", "PBase", NoDefault, N::Physics, Code},
    {"InputComponent", "PauseableComponent", Concrete, N::Game, Code},
    {"CharacterComponent", "PauseableComponent", NoDefault, N::Game, Code},
    {"AnimationComponent", "PauseableComponent", Concrete, N::Game, Table},
};

// The sizes follow the classes through sizeof, but the 16 is written by hand and has to agree with
// the alignment given to PauseableComponent's descriptor in FrameworkReflection.cpp.
constexpr Plinth::PVocabularyLayoutClass LayoutClasses[] = {
    // The descriptor keeps the wider stored alignment.
    {"PauseableComponent", &Plinth::getClassDescriptorFor<PauseableComponent>, sizeof(PauseableComponent), 16},
    {"SimulationLogic", &Plinth::getClassDescriptorFor<SimulationLogic>, sizeof(SimulationLogic),
     alignof(SimulationLogic)},
};

// Both arrays are template arguments, so they must remain constexpr objects with static storage.
Plinth::PClassVocabularyDescriptors<FrameworkClasses, LayoutClasses> sTableDescriptors;

} // namespace

// The span refers to the static array, so it stays valid after the call.
std::span<const LayerClass> GameClassVocabulary::getClasses() { return FrameworkClasses; }

const LayerClass* GameClassVocabulary::findClass(const char* name) { return sTableDescriptors.findRow(name); }

Plinth::PClassDescriptor* GameClassVocabulary::findTableDescriptor(const char* name)
{
    return sTableDescriptors.find(name);
}

void GameClassVocabulary::registerTableClasses()
{
    sTableDescriptors.registerClasses([](const LayerClass&) { return true; });
}

} // namespace Vornak::Game
