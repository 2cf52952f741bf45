#include "game/screens/frontend/ButtonHover.h"

#include "game/gui/GameButton.h"
#include "game/gui/Window.h"

namespace Vornak::dov {

void hoverButton(Gui::Window* window)
{
    auto* button = window ? dynamic_cast<Gui::GameButton*>(window->getWindow()) : nullptr;
    if (!button)
        return;
    // A button that still looks hovered from an earlier visit tells its array again.
    if (button->isHovering())
        button->setHovering(false);
    button->setHovering(true);
}

bool isWindowShown(const Gui::Window* window)
{
    return window && window->getWindow() && window->getWindow()->isVisible();
}

} // namespace Vornak::dov
