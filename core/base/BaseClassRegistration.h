#pragma once
// Registration of the engine base's reflected classes, run by the application while it configures
// itself, before the engine starts.

namespace Vornak {

// Registers the parameters, the interval, the fixup marker and the descriptor collection; true
// when the last of them is in its namespace.
bool registerBaseClasses();

// Registers every reflected class of the layer: the classes above, Point3Param, the raw data block,
// then the classes its class vocabulary describes (ClassVocabulary). True when each of them is in
// its namespace under its name.
bool registerLayerClasses();

} // namespace Vornak
