#pragma once
// Registration of the match's reflected classes, the logics that the match's entities create by
// class name. Run after the game framework's (registerGameClasses), whose logic class they derive
// from.

namespace Vornak::dov {

// Registers the match's classes; true when each of them is in its namespace under its name.
bool registerMatchClasses();

} // namespace Vornak::dov
