#include "game/season/SeasonClassRegistration.h"

#include "engine/core/reflection/PClassRegistration.h"
#include "engine/core/reflection/PNamespace.h"
#include "game/season/LineupSaveLogic.h"
#include "game/season/SeasonProgressLogic.h"
#include "game/season/SeasonResultsLogic.h"

namespace Vornak::dov {

namespace {

using Plinth::getClassDescriptorFor;

// Registered in this order.
constexpr Plinth::PClassLookup LogicClasses[] = {
    getClassDescriptorFor<SeasonProgressLogic>,
    getClassDescriptorFor<SeasonResultsLogic>,
    getClassDescriptorFor<LineupSaveLogic>,
};

} // namespace

bool registerSeasonClasses()
{
    Plinth::registerClasses(LogicClasses);
    const Plinth::PNamespace& global = Plinth::PNamespace::GetGlobalNamespace();
    for (Plinth::PClassLookup logicClass : LogicClasses) {
        const Plinth::PClassDescriptor& descriptor = logicClass();
        if (global.getClassDescriptor(descriptor.getName()) != &descriptor)
            return false;
    }
    return true;
}

} // namespace Vornak::dov
