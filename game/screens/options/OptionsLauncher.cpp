#include "game/screens/options/OptionsLauncher.h"

#include "application/ApplicationAccess.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/menus/MenuEntity.h"
#include "game/menus/MenuHost.h"
#include "game/screens/options/OpenOptionsMenu.h"
#include "game/screens/options/OptionsMenu.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sOptionsLauncherClass,
                        Plinth::PCompiledClassDescriptor<OptionsLauncher, UISimulationLogic,
                                                         Plinth::PClassDescriptorConstructedInPlace>("OptionsLauncher"));

void OptionsLauncher::activate()
{
    if (mOpened) {
        Plinth::PError::report(Plinth::PChannel::Information, "OptionsLauncher: the options returned\n");
        return;
    }
    // The screens of the level finish their set-up in this step; the options open at the next.
    if (Game::SimulationComponent* component = getOwner())
        component->connectOnce(0.0f, &OptionsLauncher::openOptions, this, false);
}

void OptionsLauncher::openOptions(float)
{
    if (mOpened || openOptionsMenu(nullptr, getClickUser(), true) != Plinth::PE_OK)
        return;
    mOpened = true;
    if (OptionsMenu* menu = Application::findLogicByEntityName<OptionsMenu>(OptionsMenu::kEntityName))
        menu->mReturnEntity = entityOf(*this);
    Plinth::PError::report(Plinth::PChannel::Information, "OptionsLauncher: the options opened\n");
}

} // namespace Vornak::dov
