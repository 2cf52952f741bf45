#include "game/screens/options/OptionsLauncher.h"

#include "application/ApplicationAccess.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/ActivateableComponent.h"
#include "game/input/DeviceEvent.h"
#include "game/input/InputBinding.h"
#include "game/input/InputComponent.h"
#include "game/menus/MenuEntity.h"
#include "game/menus/MenuHost.h"
#include "game/screens/options/OpenOptionsMenu.h"
#include "game/screens/options/OptionsMenu.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sOptionsLauncherClass,
                        Plinth::PCompiledClassDescriptor<OptionsLauncher, UISimulationLogic,
                                                         Plinth::PClassDescriptorConstructedInPlace>("OptionsLauncher"));

void OptionsLauncher::initialise()
{
    if (Game::InputComponent* input = componentOf<Game::InputComponent>(*this))
        Game::InputBinding::connect(*input, mProceed, "NAVPROC", Input::kInputPressed, nullptr,
                                    &OptionsLauncher::onProceed, this);
}

void OptionsLauncher::activate()
{
    if (mOpened) {
        Plinth::PError::report(Plinth::PChannel::Information, "OptionsLauncher: the options returned\n");
        return;
    }
    // The options are read from and stored in the save database, which a title would have loaded.
    getMenuHost().requestSaveDataLoad(0);
    // Once the entity is fully active, as a screen's input wakes after its enter.
    if (Game::SimulationComponent* component = getOwner())
        component->connectOnce(0.0f, &OptionsLauncher::listen, this, false);
}

void OptionsLauncher::listen(float)
{
    if (Game::InputComponent* input = componentOf<Game::InputComponent>(*this))
        input->activateInput();
}

void OptionsLauncher::release()
{
    mProceed.reset();
    UISimulationLogic::release();
}

void OptionsLauncher::onProceed(const Input::DeviceEvent* event)
{
    if (mOpened || !event || openOptionsMenu(nullptr, event->mUser, true) != Plinth::PE_OK)
        return;
    mOpened = true;
    // Stood down as a title would be, so that going back wakes it.
    if (Game::ActivateableComponent* activateable = componentOf<Game::ActivateableComponent>(*this))
        activateable->deactivate();
    if (OptionsMenu* menu = Application::findLogicByEntityName<OptionsMenu>(OptionsMenu::kEntityName))
        menu->mReturnEntity = entityOf(*this);
    Plinth::PError::report(Plinth::PChannel::Information, "OptionsLauncher: the options opened\n");
}

} // namespace Vornak::dov
