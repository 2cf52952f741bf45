#include "game/menus/SaveSimulationState.h"


#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/ActivateableComponent.h"
#include "game/menus/MenuEntity.h"

namespace Vornak::dov {

// The answer source is the object's own: made by the constructor only.
PLINTH_CLASS_DESCRIPTOR(sSaveSimulationStateClass,
                        Plinth::PCompiledClassDescriptor<SaveSimulationState, UISimulationLogic,
                                                         Plinth::PClassDescriptorConstructedInPlace>(
                            "SaveSimulationState"));

void SaveSimulationState::initialise() { mCompleted.reset(new Event::ImmediateSource<bool>); }

void SaveSimulationState::release()
{
    mSelfConnection.reset();
    mCompleted.reset();
}

void SaveSimulationState::activate()
{
    if (mCompleted)
        mSelfConnection = mCompleted->connect(&SaveSimulationState::deactivateOwnEntity, this);
}

void SaveSimulationState::save()
{
    if (Game::ActivateableComponent* activateable = componentOf<Game::ActivateableComponent>(*this))
        activateable->activate();
    // Nothing of a match is written here yet: a game without a local user on a side has nothing
    // to write, and a season game's results wait for the season's store. The answer comes at once.
    if (mCompleted)
        mCompleted->raise(true);
}

void SaveSimulationState::deactivateOwnEntity(bool)
{
    if (Game::ActivateableComponent* activateable = componentOf<Game::ActivateableComponent>(*this))
        activateable->deactivate();
}

} // namespace Vornak::dov
