#include "game/screens/ScreenClassRegistration.h"

#include <span>

#include "engine/core/reflection/PClassRegistration.h"
#include "engine/core/reflection/PNamespace.h"
#include "game/screens/help/InGameHelpOverlay.h"
#include "game/screens/pause/PauseMenu.h"

namespace Vornak::dov {

namespace {

// Bases before the classes that derive from them.
constexpr Plinth::PClassRegistration kScreenClasses[] = {
    Plinth::registration<InGameHelpOverlay>,
    Plinth::registration<PauseMenu>,
};

} // namespace

bool registerScreenClasses()
{
    Plinth::registerClasses(kScreenClasses);
    const Plinth::PNamespace& global = Plinth::PNamespace::GetGlobalNamespace();
    for (const Plinth::PClassRegistration& row : kScreenClasses) {
        const Plinth::PType& type = row.getType();
        if (global.getClassDescriptor(type.getName()) != &type)
            return false;
    }
    return true;
}

} // namespace Vornak::dov
