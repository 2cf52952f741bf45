#pragma once
// Lines of wrapped text in a column: a line that wraps takes the height it needs and pushes the
// later lines down, instead of running into the next one.
#include <span>

namespace Vornak::Gui {

class Window;

// The height the window's text takes wrapped at the window's width, in pixels; 0 without a window.
float wrappedTextHeight(const Window& window);

// From the first line's place in its parent, each line one under the other, as tall as its wrapped
// text and never shorter than the layout made it. Null lines are skipped.
void stackWrappedLines(std::span<Window* const> lines);

} // namespace Vornak::Gui
