#pragma once
// Registration of the season's reflected classes, the simulation logics that its screens' entities
// create by class name. Run after the game framework's (registerGameClasses), whose logic class
// they derive from.

namespace Vornak::dov {

// Registers the season logics; true when each of them is in its namespace under its name.
bool registerSeasonClasses();

} // namespace Vornak::dov
