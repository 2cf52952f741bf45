#pragma once
// The front end's lists move their highlight as the pointer would: a button window put into its
// hover look raises the hover events its button array follows.
namespace Vornak::Gui {
class Window;
}

namespace Vornak::dov {

// Also when it looks hovered already, so that its array follows again. Nothing for a null window or
// one that is not a game button.
void hoverButton(Gui::Window* window);
// The window itself is visible (its parents aside); false for a null window.
bool isWindowShown(const Gui::Window* window);

} // namespace Vornak::dov
