#pragma once
// How a module registers the classes whose code it holds: a constexpr table of their descriptor
// lookups in registration order, parents first, walked by one loop.
// `constexpr PClassLookup CodeClasses[] = {getClassDescriptorFor<PCamera>, ...}; registerClasses(CodeClasses);`
#include <span>

#include "engine/core/reflection/PClassDescriptor.h"

namespace Plinth {

using PClassLookup = PClassDescriptor& (*)();

// A class registers once however often it is asked, so a table may repeat another module's class.
inline void registerClasses(std::span<const PClassLookup> classes)
{
    for (PClassLookup lookup : classes)
        lookup().registerClass();
}

} // namespace Plinth
