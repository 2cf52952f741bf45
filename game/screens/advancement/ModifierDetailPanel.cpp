#include "game/screens/advancement/ModifierDetailPanel.h"

namespace Vornak::dov {

void ModifierDetailPanel::initialise(Gui::Layout&, const char*, const char*, const char*) {}
void ModifierDetailPanel::show(const ModifierDetails&) {}
void ModifierDetailPanel::hide() {}
ModifierDetails rankDetails(const ModifierRank&, bool) { return {}; }

} // namespace Vornak::dov
