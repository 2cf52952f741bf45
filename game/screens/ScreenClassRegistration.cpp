#include "game/screens/ScreenClassRegistration.h"

#include <span>

#include "engine/core/reflection/PClassRegistration.h"
#include "engine/core/reflection/PNamespace.h"

namespace Vornak::dov {

namespace {

// Bases before the classes that derive from them.
constexpr std::span<const Plinth::PClassRegistration> kScreenClasses{};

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
