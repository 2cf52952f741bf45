#pragma once
// What the match asks of its pause menu: that its menus are there, and whether a pause holds it.

namespace Vornak::dov {

// True from an accepted pause press until the pause menu, or the help a hold opened, has closed.
bool isMenuPaused();
// The match's menus, made in the world when it has none: the pause menu, which makes the screens it
// opens (the help overlay with its first-time tips among them) as it loads, and the post-game pages.
void createMatchMenus();

} // namespace Vornak::dov
