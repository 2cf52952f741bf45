/*
 * Builds one CEGUI string property for each row of a constant table during static initialisation
 * and hands them out by enum value. The properties are shared objects, so callers get a reference
 * to the same one each time.
 */
#include "base/GuiDefinitions.h"

#include <array>
#include <utility>

namespace Vornak::Gui {

namespace {

struct PropertyText {
    const char* mName;
    const char* mInitialValue;
    const char* mHelp;
};

// In WindowProperty order.
constexpr PropertyText WindowProperties[] = {
    {"OffScreenBottom", "{{0,0},{0,0},{0,0},{0,0}}", "Off Screen"},
    {"OffScreenLeft", "{{0,0},{0,0},{0,0},{0,0}}", "Off Screen"},
    {"OffScreenRight", "{{0,0},{0,0},{0,0},{0,0}}", "Off Screen"},
    {"OffScreenTop", "{{0,0},{0,0},{0,0},{0,0}}", "Off Screen"},
    {"RenderEffect", "", "Custom render effect"},
    {"ZOrder", "0", "ZOrder"},
};

using StringProperty = CEGUI::PropertyDefinition<CEGUI::String>;

StringProperty makeProperty(const PropertyText& text)
{
    // No origin widget look, and no event fired on write.
    return StringProperty(text.mName, text.mInitialValue, text.mHelp, "", false, false, "", "");
}

// Expands to one makeProperty call per index, so the array's elements are built from their rows
// without being default-constructed first.
template <size_t... Index>
std::array<StringProperty, sizeof...(Index)> makeProperties(std::index_sequence<Index...>)
{
    return {makeProperty(WindowProperties[Index])...};
}

std::array<StringProperty, std::size(WindowProperties)> sWindowProperties =
    makeProperties(std::make_index_sequence<std::size(WindowProperties)>());

} // namespace

const CEGUI::String RendererName("Ostrel UI Renderer");

CEGUI::PropertyDefinition<CEGUI::String>& getWindowProperty(WindowProperty property)
{
    // There is no range check: the enum value is the row number, so ZOrder (5) picks the sixth
    // row.
    return sWindowProperties[size_t(property)];
}

} // namespace Vornak::Gui
