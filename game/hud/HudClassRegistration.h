#pragma once
// Registration of the HUD's reflected classes, which the match makes by class. Run after the
// screens' (registerScreenClasses), whose bases they derive from.

namespace Vornak::dov {

// True when each class is in its namespace under its name.
bool registerHudClasses();

} // namespace Vornak::dov
