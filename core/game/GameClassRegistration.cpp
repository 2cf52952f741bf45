/*
 * Registers the framework's classes in two passes and then checks the outcome. The classes with
 * code go first, from CodeClasses, followed by those the vocabulary describes by table. The
 * closing loop looks up every vocabulary row by name in the global namespace and stops at the
 * first mismatch.
 */
#include "game/GameClassRegistration.h"

#include "engine/core/reflection/PClassRegistration.h"
#include "engine/core/reflection/PNamespace.h"
#include "game/ActivateableComponent.h"
#include "game/CharacterComponent.h"
#include "game/GameClassVocabulary.h"
#include "game/input/InputComponent.h"
#include "game/PauseableComponent.h"
#include "game/physics/CharacterController.h"
#include "game/physics/RigidBodyMetadata.h"
#include "game/SimulationComponent.h"
#include "game/SimulationLogic.h"
#include "game/sql/DbComponent.h"

namespace Vornak::Game {

namespace {

using Plinth::registration;

// Registered in this order, parents first.
constexpr Plinth::PClassRegistration CodeClasses[] = {
    registration<ActivateableComponent>,
    registration<PauseableComponent>,
    registration<SimulationComponent>,
    registration<SimulationLogic>,
    registration<Physics::CharacterController>,
    registration<Physics::RigidBodyMetadata>,
    registration<DbComponent>,
    registration<InputComponent>,
    registration<CharacterComponent>,
};

} // namespace

bool registerGameClasses()
{
    Plinth::registerClasses(CodeClasses);
    // Comes second because a table row can name a class with code as its parent, as
    // AnimationComponent does with PauseableComponent.
    GameClassVocabulary::registerTableClasses();
    const Plinth::PNamespace& global = Plinth::PNamespace::GetGlobalNamespace();
    for (const LayerClass& frameworkClass : GameClassVocabulary::getClasses()) {
        const Plinth::PClassDescriptor* registered = global.getClassDescriptor(frameworkClass.m_name);
        const Plinth::PClassDescriptor* table = GameClassVocabulary::findTableDescriptor(frameworkClass.m_name);
        // A class with code has no table descriptor, so being found is enough. For
        // AnimationComponent the namespace must return the table's own descriptor; a different
        // class under that name makes the result false.
        if (!registered || (table && registered != table))
            return false;
    }
    return true;
}

} // namespace Vornak::Game
