#pragma once
// A screen's fixed rows (the line-up's nine batting rows and five bench rows) made at set-up as
// clones of the one template row its layout holds, named base name + index under the parent.
// Afterwards the template and the layout's root are hidden; the caller shows the layout when the
// screen opens.
#include <cstdint>
#include <span>

namespace Vornak::Gui {
class Layout;
class Window;
} // namespace Vornak::Gui

namespace Vornak::dov {

// A row is null where the template or the parent is missing.
void cloneWindowRows(Gui::Layout& layout, const char* templateName, const char* parentName, const char* baseName,
                     std::span<Gui::Window*> rows);

template <uint32_t N>
void cloneWindowRows(Gui::Layout& layout, const char* templateName, const char* parentName, const char* baseName,
                     Gui::Window* (&rows)[N])
{
    cloneWindowRows(layout, templateName, parentName, baseName, std::span<Gui::Window*>(rows));
}

} // namespace Vornak::dov
