#include "game/GameClassVocabulary.h"

#include "base/BaseClassRegistration.h"
#include "engine/core/reflection/PNamespace.h"
#include "game/ActivateableComponent.h"
#include "game/PauseableComponent.h"
#include "game/SimulationComponent.h"
#include "game/SimulationLogic.h"
#include "game/db/DbComponent.h"
#include "game/input/InputComponent.h"
#include "game/physics/CharacterController.h"
#include "game/physics/RigidBodyMetadata.h"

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
    {"AnimationComponent", "PauseableComponent", Concrete, N::Game, Table},
    {"AudibleComponent", "PauseableComponent", Concrete, N::Game, Table},
    {"CharacterComponent", "PauseableComponent", NoDefault, N::Game, Table},
    {"GuiComponent", "PauseableComponent", Concrete, N::Game, Table},
    {"FlyCameraLogic", "SimulationLogic", Concrete, N::Game, Table},
};

constexpr Plinth::PVocabularyLayoutClass LayoutClasses[] = {
    // The descriptor keeps the wider stored alignment.
    {"PauseableComponent", &Plinth::getClassDescriptorFor<PauseableComponent>, sizeof(PauseableComponent), 16},
    {"SimulationLogic", &Plinth::getClassDescriptorFor<SimulationLogic>, sizeof(SimulationLogic),
     alignof(SimulationLogic)},
};

Plinth::PClassVocabularyDescriptors<FrameworkClasses, LayoutClasses> sTableDescriptors;

} // namespace

std::span<const LayerClass> GameClassVocabulary::getClasses() { return FrameworkClasses; }

const LayerClass* GameClassVocabulary::findClass(const char* name) { return sTableDescriptors.findRow(name); }

Plinth::PClassDescriptor* GameClassVocabulary::findTableDescriptor(const char* name)
{
    return sTableDescriptors.find(name);
}

bool registerGameClasses()
{
    const bool layerRegistered = registerLayerClasses();
    Plinth::getClassDescriptorFor<ActivateableComponent>().registerClass();
    Plinth::getClassDescriptorFor<PauseableComponent>().registerClass();
    Plinth::getClassDescriptorFor<SimulationComponent>().registerClass();
    Plinth::getClassDescriptorFor<SimulationLogic>().registerClass();
    Plinth::getClassDescriptorFor<Physics::CharacterController>().registerClass();
    Plinth::getClassDescriptorFor<Physics::RigidBodyMetadata>().registerClass();
    Plinth::getClassDescriptorFor<DbComponent>().registerClass();
    Plinth::getClassDescriptorFor<InputComponent>().registerClass();
    sTableDescriptors.registerClasses([](const LayerClass&) { return true; });
    const Plinth::PNamespace& global = Plinth::PNamespace::GetGlobalNamespace();
    for (const LayerClass& frameworkClass : FrameworkClasses) {
        const Plinth::PClassDescriptor* registered = global.getClassDescriptor(frameworkClass.m_name);
        const Plinth::PClassDescriptor* table = sTableDescriptors.find(frameworkClass.m_name);
        if (!registered || (table && registered != table))
            return false;
    }
    return layerRegistered;
}

} // namespace Vornak::Game
