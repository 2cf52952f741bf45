/*
 * Looks up a layout's window by name and answers a failed lookup with one shared static window, so
 * callers get a reference either way.
 */
#include "game/screens/frontend/WindowOrPlaceholder.h"

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"

namespace Vornak::dov {

Gui::Window& getErrorWindow()
{
    static Gui::Window placeholder(nullptr, "errorWindow");
    return placeholder;
}

Gui::Window& findWindowOrPlaceholder(Gui::Layout* layout, const char* name)
{
    if (Gui::Window* window = layout ? layout->findWindow(name) : nullptr)
        return *window;
    // The name may be null as well, and a null must not reach %s.
    Plinth::PError::report(Plinth::PChannel::Error, "Error getting window %s\n", name ? name : "null");
    return getErrorWindow();
}

} // namespace Vornak::dov
