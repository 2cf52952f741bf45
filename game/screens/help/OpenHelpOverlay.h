#pragma once
// The help overlay's openers, which the title, the main menu and the pause menu call, and the
// lessons another screen may ask it for.
#include <cstdint>

#include "base/ImmediateSource.h"
#include "engine/core/diagnostics/PResult.h"

namespace Vornak::Input {
class InputOwner;
} // namespace Vornak::Input

namespace Vornak::dov {

class InGameHelpOverlay;
class StateMachineMenu;

namespace help {
// The role summaries the hold-for-help of the pause menu plays.
inline constexpr uint32_t kPitchingSummary = 13;
inline constexpr uint32_t kBattingSummary = 14;
inline constexpr uint32_t kFieldingSummary = 15;
inline constexpr uint32_t kBaserunningSummary = 16;
} // namespace help

// Opens "InGameHelpOverlay" for the user from the calling menu at the help list given, in its
// front-end or in-game form.
Plinth::PResult openHelpOverlay(StateMachineMenu* caller, Input::InputOwner* user, int startList, bool frontEnd);
// The overlay made in the world when it has none; it raises its first-time tips by itself.
void makeHelpOverlay();
// The lesson for the user as a tip of its own (the hold-for-help of the pause menu).
Plinth::PResult showHelpStory(uint32_t story, Input::InputOwner* user);
// Raised as a tip's viewer closes back to the match (not to a menu); null without the overlay.
Event::ImmediateSource<InGameHelpOverlay*>* helpClosedToMatch();

} // namespace Vornak::dov
