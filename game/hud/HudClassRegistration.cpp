/*
 * Registers the HUD's reflected classes from one table, then looks each up by name in the global
 * namespace, which must hold the same descriptor.
 */
#include "game/hud/HudClassRegistration.h"

#include "engine/core/reflection/PClassRegistration.h"
#include "engine/core/reflection/PNamespace.h"
#include "game/hud/HudOverlay.h"

namespace Vornak::dov {

namespace {

using Plinth::registration;

constexpr Plinth::PClassRegistration kHudClasses[] = {
    registration<HudOverlay>,
};

} // namespace

bool registerHudClasses()
{
    Plinth::registerClasses(kHudClasses);
    const Plinth::PNamespace& global = Plinth::PNamespace::GetGlobalNamespace();
    for (const Plinth::PClassRegistration& row : kHudClasses) {
        // Comparing addresses also catches another class registered under the same name.
        if (global.getClassDescriptor(row.getType().getName()) != &row.getType())
            return false;
    }
    return true;
}

} // namespace Vornak::dov
