#pragma once
// Registration of the game screens' reflected classes, which the front-end, match and test levels
// name by class. Run after the menu framework's (registerMenuClasses), whose bases they derive from.

namespace Vornak::dov {

// True when each class is in its namespace under its name.
bool registerScreenClasses();

} // namespace Vornak::dov
