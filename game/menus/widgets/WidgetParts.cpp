/*
 * Small helpers that look up a widget's parts by path, play a window's animation by name and set
 * text without markup. The animation and text helpers accept a null window and then do nothing.
 */
#include "game/menus/widgets/WidgetParts.h"

#include <cstdarg>
#include <cstdio>

#include "game/gui/Animation.h"
#include "game/gui/GuiText.h"
#include "game/gui/Window.h"

namespace Vornak::dov {

Gui::Window* findWidgetPart(Gui::Layout& layout, const char* widgetName, const char* partFormat, ...)
{
    if (!widgetName)
        return nullptr;
    // The part name is cut to 255 characters if the filled format is longer.
    char part[256];
    va_list arguments;
    va_start(arguments, partFormat);
    std::vsnprintf(part, sizeof part, partFormat, arguments);
    va_end(arguments);
    // Both names go in as arguments, so a percent sign in either is not read as a format.
    return layout.getWindowFormatted("%s/%s", widgetName, part);
}

void playAnimationFor(Gui::Window* window, const char* animation, float seconds)
{
    if (Gui::Animation* played = window ? window->getAnimation(animation) : nullptr) {
        played->setDuration(seconds);
        played->start();
    }
}

void playAnimationAtSpeed(Gui::Window* window, const char* animation, float speed)
{
    if (Gui::Animation* played = window ? window->getAnimation(animation) : nullptr) {
        played->setSpeed(speed);
        played->start();
    }
}

void setPlainText(Gui::Window* window, const std::string& text)
{
    // Converted from UTF-8 first, since the escaping works on the converted text.
    if (window)
        window->setText(Gui::escapeMarkup(Gui::fromUtf8(text.c_str())).c_str());
}

} // namespace Vornak::dov
