#pragma once
// The highlight stretched over a menu's chosen row, cell or button. Laid out in the layout over a
// template (usually the first row), it keeps the margins it has there around whatever it is moved
// onto.
#include <CEGUI/Rect.h>
#include <CEGUI/UDim.h>

#include "engine/core/diagnostics/PResult.h"

namespace Vornak::Gui {
class Animation;
class Window;
} // namespace Vornak::Gui

namespace Vornak::dov {

class SelectionBox {
public:
    static constexpr float kFadeInSeconds = 0.3f;
    static constexpr float kFadeOutSeconds = 0.15f;

    // The box and the window it is laid out over; PE_NOT_FOUND, leaving the box unset, when either
    // is missing.
    Plinth::PResult bind(Gui::Window* box, const Gui::Window* templateWindow);
    // The target's screen rectangle with the box's margins.
    Plinth::PResult moveTo(const Gui::Window& target);

    Gui::Window* mBox = nullptr;
    // The box's screen area minus the template's, corner by corner.
    CEGUI::URect mOffset;
    Gui::Animation* mFadeIn = nullptr;
    Gui::Animation* mFadeOut = nullptr;
};

} // namespace Vornak::dov
