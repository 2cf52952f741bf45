/*
 * Stores the hop flag it is handed; the update returns false for every input.
 */
#include "game/screens/advancement/ExperienceButtonHop.h"

namespace Vornak::dov {

void ButtonHop::set(Gui::Window*, bool hop) { mHopping = hop; }
bool updateExperienceButtonHop(ButtonControl&, ButtonControl&, ButtonHop&, uint32_t, uint32_t, bool) { return false; }

} // namespace Vornak::dov
