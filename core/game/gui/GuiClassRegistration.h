#pragma once
// Registration of the GUI layer's reflected classes (layouts, layout collections, schemes,
// imagesets, fonts, window wrappers and the UI animation classes), after the base layer's,
// before the engine starts.

namespace Vornak::Gui {

// True when the last of them is in its namespace.
bool registerGuiClasses();

} // namespace Vornak::Gui
