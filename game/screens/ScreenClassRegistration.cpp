#include "game/screens/ScreenClassRegistration.h"

#include "engine/core/reflection/PClassRegistration.h"
#include "engine/core/reflection/PNamespace.h"
#include "game/screens/frontend/IntroScreen.h"
#include "game/screens/frontend/MainMenu.h"
#include "game/screens/frontend/TitleMenu.h"

namespace Vornak::dov {

namespace {

// Bases before the classes that derive from them.
constexpr Plinth::PClassRegistration kScreenClasses[] = {
    Plinth::registration<IntroScreen>,
    Plinth::registration<TitleMenu>,
    Plinth::registration<MainMenu>,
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
