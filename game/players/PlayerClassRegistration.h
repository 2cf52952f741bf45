#pragma once
// Registration of the players' reflected classes, and the set-up through which the match makes one
// player per roster entry. Run after the match's (registerMatchClasses), whose classes they derive
// from.

namespace Vornak::dov {

// Registers the players' classes and installs the player set-up; true when each class is in its
// namespace under its name.
bool registerPlayerClasses();

} // namespace Vornak::dov
