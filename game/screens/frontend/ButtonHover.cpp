#include "game/screens/frontend/ButtonHover.h"

#include "game/gui/GameButton.h"
#include "game/gui/Window.h"

namespace Vornak::dov {

void hoverButton(Gui::Window* window)
{
    if (auto* button = window ? dynamic_cast<Gui::GameButton*>(window->getWindow()) : nullptr)
        button->setHovering(true);
}

bool isWindowShown(const Gui::Window* window)
{
    return window && window->getWindow() && window->getWindow()->isVisible();
}

} // namespace Vornak::dov
