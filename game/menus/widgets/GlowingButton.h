#pragma once
// A button window that pulses with a glow while the pointer hovers it: the window's
// "HoverRenderEffect" names the UI shader effect, and two sine parameters drive its "GlowRadius"
// (scaled to the display's width) and "GlowBoost". A window without that property, or naming an
// effect that does not exist, gets no glow. The parameters live in the host's object cluster,
// where the application steps them, and are replaced at every set-up.
#include <CEGUI/EventArgs.h>

#include "base/ConnectionManager.h"

namespace Vornak {
class TimedSineFloatParam;
}
namespace Vornak::Gui {
class Window;
}

namespace Vornak::dov {

class GlowingButton {
public:
    // At a 1280-pixel display the radius swings round 7 pixels by 2.8.
    static constexpr float kRadiusPerDisplayPixel = 0.00546875f;
    static constexpr float kRadiusAmplitudeShare = 0.4f;
    static constexpr float kBoostOffset = 1.8f;
    static constexpr float kBoostAmplitude = 0.3f;
    static constexpr float kPeriodSeconds = 2.0f;

    // Null leaves the button without a window; the glow is off afterwards.
    void initialise(Gui::Window* window, Event::ConnectionManager& connections);
    void onHoverStarted(const CEGUI::EventArgs* args);
    void onHoverEnded(const CEGUI::EventArgs* args);

    Gui::Window* mWindow = nullptr;
    TimedSineFloatParam* mGlowRadius = nullptr;
    TimedSineFloatParam* mGlowBoost = nullptr;

private:
    void replaceParameters();
};

} // namespace Vornak::dov
