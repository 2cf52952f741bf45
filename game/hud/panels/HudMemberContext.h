#pragma once
// What each member of the in-game HUD is built from: the HUD's layout, the overlay whose entity
// holds the stories, the component whose timers it runs on and the input it binds actions through.
// The overlay owns every member and calls its handlers from its own event handlers.
#include <cstdint>

namespace Vornak::Game {
class InputComponent;
class SimulationComponent;
} // namespace Vornak::Game

namespace Vornak::Gui {
class Layout;
class Window;
} // namespace Vornak::Gui

namespace Vornak::dov {

class UISimulationLogic;

struct HudMemberContext {
    Gui::Layout& mLayout;
    const UISimulationLogic& mStories;
    Game::SimulationComponent& mTimers;
    Game::InputComponent* mInput = nullptr;
};

// Which variant of a left-and-right element the HUD shows: the overlay's side rule decides.
enum class HudSide : uint32_t { Left = 0, Right = 1 };

// A 0..1 value as the HUD's numbers show it: 0 to 99, cut towards zero.
inline int32_t shownPercent(float fraction) { return int32_t(fraction * 99.99f); }

// Tilts the label by 5 to 23 degrees about its z axis, the amount drawn from the presentation's
// counter, never the game's; `negate` turns it the other way. Nothing is drawn for a null window.
void tiltLabel(Gui::Window* label, bool negate);
// Places the window at the active camera's screen projection of the point plus the offsets
// (fractions of the screen); left where it stands without a camera or behind it.
void placeAtProjection(Gui::Window* window, float x, float y, float z, float offsetX, float offsetY);

} // namespace Vornak::dov
