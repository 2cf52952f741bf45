/*
 * Registers the season's logic classes from one table, then looks each of them up by name to
 * confirm the result. A new logic class needs a row in that table to be covered by both steps.
 */
#include "game/season/SeasonClassRegistration.h"

#include "engine/core/reflection/PClassRegistration.h"
#include "engine/core/reflection/PNamespace.h"
#include "game/season/advancement/ModifierSystem.h"
#include "game/season/advancement/XPDbInteraction.h"
#include "game/season/records/SeasonProgressLogic.h"
#include "game/season/records/SeasonResultsLogic.h"
#include "game/season/teams/LineupSaveLogic.h"

namespace Vornak::dov {

namespace {

using Plinth::registration;

// Registered in this order.
constexpr Plinth::PClassRegistration LogicClasses[] = {
    registration<SeasonProgressLogic>,
    registration<SeasonResultsLogic>,
    registration<LineupSaveLogic>,
    registration<XPDbInteraction>,
    registration<ModifierActivations>,
};

} // namespace

bool registerSeasonClasses()
{
    Plinth::registerClasses(LogicClasses);
    const Plinth::PNamespace& global = Plinth::PNamespace::GetGlobalNamespace();
    for (const Plinth::PClassRegistration& row : LogicClasses) {
        const Plinth::PType& type = row.getType();
        // Comparing addresses also catches another descriptor that holds the same name. A false
        // answer undoes nothing: the classes registered above stay registered.
        if (global.getClassDescriptor(type.getName()) != &type)
            return false;
    }
    return true;
}

} // namespace Vornak::dov
