#pragma once
// A window that glides from one place and look to another: a one-second CEGUI animation of its area
// and image colours, starting evenly and slowing into the end. The carousel morphs its slots so.
#include <CEGUI/Rect.h>
#include <CEGUI/String.h>
#include <CEGUI/UDim.h>

#include "engine/core/diagnostics/PResult.h"

namespace Vornak::Gui {
class Animation;
class Window;
} // namespace Vornak::Gui

namespace Vornak::dov {

// One end of a morph, owned by the caller. Only the start's window is animated.
struct WindowMorphState {
    Gui::Window* mWindow = nullptr;
    CEGUI::URect mArea;
    // CEGUI colour-rectangle text, as the window's "ImageColours" property takes it.
    CEGUI::String mColours;
};

// Defines a new, unnamed animation from `from` to `to` and gives `out` the from-window's instance of
// it, not started. A start without a window is refused: PE_NULL_POINTER, reported, `out` null and
// nothing defined.
Plinth::PResult createWindowMorphAnimation(const WindowMorphState& from, const WindowMorphState& to,
                                           Gui::Animation*& out);

} // namespace Vornak::dov
