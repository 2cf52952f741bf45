#pragma once
// Registration of the menu framework's reflected classes: the menu bases and the logics that
// levels name by class (the background cycle, the two transitions, the dialogs, the
// controller-disconnected overlay, the match-state save and the showcase screen). Run after the
// game framework's (registerGameClasses), whose logic class they derive from.

namespace Vornak::dov {

// True when each class is in its namespace under its name.
bool registerMenuClasses();

} // namespace Vornak::dov
