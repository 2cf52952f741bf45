#pragma once
// The dynamic geometry module's utility object: its start registers the module's classes and the
// "PModifier" family, then lists the 14 built-in modifiers; its stop takes the modifiers out again
// (the classes stay registered).
#include <span>

#include "engine/core/diagnostics/PResult.h"
#include "engine/core/PUtility.h"
#include "engine/core/reflection/PClassRegistration.h"

namespace Plinth::PDynamicGeometry {

class PModifier;

class PUtilityDynamicGeometry : public PUtility {
public:
    PUtilityDynamicGeometry();

    // The first failure to list a modifier (PE_DUPLICATE_NAME, PE_INSUFFICIENT_DATA); those after it
    // stay unlisted.
    PResult initialize() override;
    PResult terminate() override;

    // The start's class registrations in order.
    static std::span<const PClassRegistration> getRegistrations();
    // The built-in modifiers in the order they are listed: the nine morphs, then the five skins.
    static std::span<PModifier* const> getBuiltInModifiers();
};

} // namespace Plinth::PDynamicGeometry
