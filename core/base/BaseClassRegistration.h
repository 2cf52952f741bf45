#pragma once
// Registration of the engine base's reflected classes, run by the application while it configures
// itself, before the engine starts.

namespace Vornak {

// Registers the parameters, the interval, the fixup marker and the descriptor collection; true
// when the last of them is in its namespace.
bool registerBaseClasses();

} // namespace Vornak
