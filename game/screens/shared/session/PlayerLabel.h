#pragma once
// The player label an ego control draws: the name of the slot's player, the ego as a number and a
// difficulty word, the word's colour on the control's gradient, and a background tinted with the
// player's colour; the split form shows the four disciplines' egos in sub-labels and points the
// difficulty marker at the selected one. Only the label window's properties are written; the
// look lays them out.
#include <cstdint>
#include <string>

#include <CEGUI/Colour.h>
#include <CEGUI/ColourRect.h>

#include "game/screens/shared/session/EgoControl.h"

namespace Vornak::Input {
class InputOwner;
} // namespace Vornak::Input

namespace Vornak::dov {

// "easy" below 10, "casual" below 20, ... "good luck" below 90, "impossible" from 90.
const char* difficultyName(uint32_t ego);
// The discipline's word of the split label's marker: "Batting" to "Fielding"; empty beyond.
const char* disciplineName(uint32_t discipline);
// Local user number 1 to 4 (1 blue, 2 red, 3 green, 4 yellow); grey for any other.
CEGUI::Colour userColour(uint32_t userNumber);
// Top corners the colour's red, green and blue times 0.75, bottom corners times 0.2, alpha kept.
CEGUI::ColourRect labelBackgroundColours(const CEGUI::Colour& colour);
// "join" without a user; the plain style "P%d" of the user's number; the discipline style the
// account user's name, or "Player %d".
std::string playerSlotName(const Input::InputOwner* user, EgoLabelStyle style);
// The label's properties from the control's slot and modes; nothing without a label window.
void buildPlayerLabel(EgoControl& control);

} // namespace Vornak::dov
