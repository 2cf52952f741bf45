#pragma once
// A one-second CEGUI animation that morphs a window from one area and colour set to another: the
// area ("Area") and the image colours ("ImageColours") move together, easing out. The carousel's
// slots slide into their neighbours' places this way.
#include <CEGUI/String.h>
#include <CEGUI/Rect.h>
#include <CEGUI/UDim.h>

#include "engine/core/diagnostics/PResult.h"

namespace Vornak::Gui {
class Animation;
class Window;
} // namespace Vornak::Gui

namespace Vornak::dov {

struct WindowMorphState {
    Gui::Window* mWindow;
    CEGUI::URect mArea;
    // A colour rectangle as CEGUI writes it.
    CEGUI::String mColours;
};

// The from-window's instance of a new, uniquely named animation into `out` (null when the
// from-window has none); the caller starts it. Always 0.
Plinth::PResult createWindowMorphAnimation(const WindowMorphState& from, const WindowMorphState& to,
                                           Gui::Animation*& out);

} // namespace Vornak::dov
