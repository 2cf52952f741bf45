#pragma once
// How a player at the plate or on the mound feels: the kind chosen from the moment's pressure and
// his mojo, and the label that shows its word with its cue.
#include <cstdint>

#include "game/season/teams/MoodNames.h"

namespace Vornak::Gui {
class Window;
}

namespace Vornak::dov {

// From a pressure and a mojo, both 0..1, with s = 2 mojo - 1: none below 0.6; up to 0.8 worried
// (s < -0.5) or confident (s > 0.5); from 0.8 panicked, nervous, psyched or in the zone as s
// passes -0.5, 0 and 0.5.
MoodKind moodKind(float pressure, float mojo);
// 178 for panicked and nervous, 177 for psyched and in the zone, -1 for the calm kinds.
int32_t moodSound(MoodKind kind);
// The label shows the kind's word; a loud kind plays its sound and pulses the label red for 0.4 s.
void showMood(Gui::Window* label, MoodKind kind);

} // namespace Vornak::dov
