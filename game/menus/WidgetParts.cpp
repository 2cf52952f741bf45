/*
 * Finds one part of a named widget by its path: "Grid" with "Row%d" and 3 looks up "Grid/Row3".
 */
#include "game/menus/WidgetParts.h"

#include <cstdarg>
#include <cstdio>

namespace Vornak::dov {

Gui::Window* findWidgetPart(Gui::Layout& layout, const char* widgetName, const char* partFormat, ...)
{
    if (!widgetName)
        return nullptr;
    char part[256];
    va_list arguments;
    va_start(arguments, partFormat);
    // A longer part name is cut to 255 characters.
    std::vsnprintf(part, sizeof part, partFormat, arguments);
    va_end(arguments);
    return layout.getWindowFormatted("%s/%s", widgetName, part);
}

} // namespace Vornak::dov
