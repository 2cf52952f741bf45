#pragma once
// Menu code that needs a window of a layout to exist asks for it here: a missing window (or a
// missing layout) is reported and answered with the one placeholder, on which everything does
// nothing, so that no caller ever holds a null window.
namespace Vornak::Gui {
class Layout;
class Window;
} // namespace Vornak::Gui

namespace Vornak::dov {

// The process-wide wrapper named "errorWindow", with no window behind it: every operation on it
// does nothing. Made on first use, destroyed at exit.
Gui::Window& getErrorWindow();

// The named window of the layout; without one "Error getting window %s\n" is reported and the
// placeholder answers.
Gui::Window& findWindowOrPlaceholder(Gui::Layout* layout, const char* name);

} // namespace Vornak::dov
