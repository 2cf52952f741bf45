#pragma once
// Whether a typed name may name a new configuration of a team: names are compared trimmed of
// white space at both ends and without regard to letter case, so that "New", " default " or a
// name the team already uses in another case cannot be made twice.
#include <span>
#include <string>

#include "game/screens/shared/TeamSelectionControl.h"

namespace Vornak::dov {

inline constexpr const char* kBlankConfigurationNameText = "invalid team configuration name, entered value was blank!";
inline constexpr const char* kReservedConfigurationNameText = "invalid team configuration name, '%s' is not a valid name!";
inline constexpr const char* kUsedConfigurationNameText = "invalid team configuration name, '%s' is already used!";

// True when `name` may be used beside the team's `configurations`; otherwise false with the
// message to show (a reserved name as the game writes it, a used one as stored). A null name is
// refused without a message. The name itself is left as it is.
bool checkTeamConfigurationName(std::span<const TeamSelectionControl::Configuration> configurations, const char* name,
                                std::string& message);

} // namespace Vornak::dov
