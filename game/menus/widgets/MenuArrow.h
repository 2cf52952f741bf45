#pragma once
// The pointer arrow that marks a menu's chosen button: it sits at the button's left edge, half way
// down, kept at the distance it had from the first button in the layout, and pulses there. Moving
// a hidden arrow fades it in with sound-effect 14; moving a shown one does not fade or sound again.
#include <CEGUI/UDim.h>
#include <CEGUI/Vector.h>

#include "engine/core/diagnostics/PResult.h"

namespace Vornak::Gui {
class Animation;
class Window;
} // namespace Vornak::Gui

namespace Vornak::dov {

class MenuArrow {
public:
    static constexpr float kPulseSeconds = 0.75f;
    static constexpr float kFadeInSeconds = 0.3f;
    static constexpr float kFadeOutSeconds = 0.15f;
    static constexpr int32_t kFadeInSound = 14;

    // The arrow and the button it is laid out against; PE_NOT_FOUND, leaving the arrow unset, when
    // either window is missing.
    Plinth::PResult setUp(Gui::Window* arrow, const Gui::Window* firstButton);
    // To the front, onto the target, pulsing, and faded in when it was hidden.
    Plinth::PResult moveTo(const Gui::Window& target);
    // Onto the target with the pulse restarted; no fade, no sound (the display was resized).
    void place(const Gui::Window& target);
    // The pointer left the button: a running fade-in stops, the fade-out starts, the pulse stops.
    void fadeOut();

    Gui::Window* mWindow = nullptr;
    Gui::Animation* mPulse = nullptr;
    Gui::Animation* mFadeIn = nullptr;
    Gui::Animation* mFadeOut = nullptr;
    // The arrow's screen position minus the first button's left-edge, half-height point.
    CEGUI::UVector2 mOffset;
};

// The screen point of the window's left edge at half its height.
CEGUI::UVector2 leftEdgeMiddle(const Gui::Window& window);

} // namespace Vornak::dov
