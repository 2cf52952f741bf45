/*
 * Measures text wrapped at a window's current pixel width and lays a column of windows out again
 * in pixels, so that a line can outgrow the height the layout gave it.
 */
#include "game/gui/WrappedLines.h"

#include <algorithm>

#include <CEGUI/LeftAlignedRenderedString.h>
#include <CEGUI/RenderedStringWordWrapper.h>
#include <CEGUI/Window.h>

#include "game/gui/Window.h"

namespace Vornak::Gui {

float wrappedTextHeight(const Window& window)
{
    const CEGUI::Window* cegui = window.getWindow();
    if (!cegui)
        return 0.0f;
    CEGUI::RenderedStringWordWrapper<CEGUI::LeftAlignedRenderedString> wrapped(cegui->getRenderedString());
    wrapped.format(cegui, cegui->getPixelSize());
    return wrapped.getVerticalExtent(cegui);
}

void stackWrappedLines(std::span<Window* const> lines)
{
    bool first = true;
    float top = 0.0f;
    for (Window* line : lines) {
        CEGUI::Window* cegui = line ? line->getWindow() : nullptr;
        if (!cegui)
            continue;
        // The base area is held in scales of the parent.
        const CEGUI::URect& base = line->getBaseArea();
        const float parentHeight = cegui->getParentPixelSize().d_height;
        // Only a line that has a CEGUI window sets the start; skipped lines leave the flag alone.
        if (first)
            top = base.d_min.d_y.d_scale * parentHeight;
        first = false;
        // In a 400-pixel parent a base height of 0.1 gives 40; text needing 55 wins, and the next
        // line starts 15 pixels lower.
        const float height = std::max(base.getHeight().d_scale * parentHeight, wrappedTextHeight(*line));
        cegui->setArea(CEGUI::URect(base.d_min.d_x, CEGUI::UDim(0.0f, top), base.d_max.d_x,
                                    CEGUI::UDim(0.0f, top + height)));
        top += height;
    }
}

} // namespace Vornak::Gui
