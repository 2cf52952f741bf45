#pragma once
// The match's overlays made beside its menus when the level carries none: the pre-game overlay and
// the substitution notice.

namespace Vornak::dov {

void createMatchOverlays();

} // namespace Vornak::dov
