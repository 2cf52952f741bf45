#pragma once
// A widget's parts are the children of its look, found by the widget's window name and a fixed
// name: the glyph of "Menu/Accept" is "Menu/Accept/__auto_buttonimage", the fence of a tab bar
// "Menu/Tabs/__auto_fence". A missing part is reported by the layout, as any missing window.
// Widgets also play their windows' UI animations by name for a given time or at a given speed,
// and show names from the save as written.
#include <string>

#include "game/gui/Layout.h"

namespace Vornak::dov {

// The part `partFormat` (filled with the arguments) of the widget; null for a null widget name.
Gui::Window* findWidgetPart(Gui::Layout& layout, const char* widgetName, const char* partFormat, ...)
    __attribute__((format(printf, 3, 4)));

// The window's animation of that name timed to last `seconds`, started from where it stands;
// nothing for a null window or an animation it does not have.
void playAnimationFor(Gui::Window* window, const char* animation, float seconds);
// The window's animation of that name played from its start at `speed` times its written pace;
// nothing for a null window or an animation it does not have.
void playAnimationAtSpeed(Gui::Window* window, const char* animation, float speed);

// The window's text, its markup escaped so that it shows as written; nothing for a null window.
void setPlainText(Gui::Window* window, const std::string& text);

} // namespace Vornak::dov
