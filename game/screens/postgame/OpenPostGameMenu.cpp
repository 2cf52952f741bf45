/*
 * Wraps the creation of the post-game menu, so callers need not include its class.
 */
#include "game/screens/postgame/OpenPostGameMenu.h"

#include "game/menus/framework/ScreenEntityBuilder.h"
#include "game/screens/postgame/PostGameMenu.h"

namespace Vornak::dov {

void makePostGameMenu() { ensureScreen<PostGameMenu>(); }

} // namespace Vornak::dov
