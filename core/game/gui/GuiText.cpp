/*
 * Converts and rewrites text and positions for CEGUI; the functions keep no changing state, and
 * only scaleToDisplay needs a running CEGUI system.
 */
#include "game/gui/GuiText.h"

#include <cmath>

#include <CEGUI/Renderer.h>
#include <CEGUI/System.h>

namespace Vornak::Gui {

CEGUI::String fromUtf8(const char* text)
{
    return text ? CEGUI::String(reinterpret_cast<const CEGUI::utf8*>(text)) : CEGUI::String();
}

CEGUI::String escapeMarkup(const CEGUI::String& text)
{
    CEGUI::String escaped;
    for (const CEGUI::utf32 character : text) {
        // "a[b" becomes "a\[b", so CEGUI shows the bracket instead of reading a tag.
        if (character == '[')
            escaped += '\\';
        escaped += character;
    }
    return escaped;
}

CEGUI::Vector2f scaleToDisplay(const CEGUI::Vector2f& point, float referenceWidth, float referenceHeight)
{
    const CEGUI::Sizef display = CEGUI::System::getSingleton().getRenderer()->getDisplaySize();
    // A zero reference gives 0 instead of a division by zero; otherwise 100 of 800 on a display
    // 1024 wide gives 128.
    const float x = referenceWidth != 0.0f ? std::round(point.d_x / referenceWidth * display.d_width) : 0.0f;
    const float y = referenceHeight != 0.0f ? std::round(point.d_y / referenceHeight * display.d_height) : 0.0f;
    return {x, y};
}

CEGUI::String rewriteImageNames(const CEGUI::String& text)
{
    static const CEGUI::String kSet("set:");
    static const CEGUI::String kImage(" image:");
    CEGUI::String result = text;
    for (size_t set = result.find(kSet); set != CEGUI::String::npos; set = result.find(kSet, set)) {
        const size_t image = result.find(kImage, set + kSet.length());
        const size_t end = result.find_first_of("'\"]", set);
        // An image part beyond the closing quote or bracket belongs to other text, so this "set:"
        // is stepped over and left as it is.
        if (image == CEGUI::String::npos || (end != CEGUI::String::npos && end < image)) {
            set += kSet.length();
            continue;
        }
        // "set:X image:Y" -> "X/Y"
        result.replace(image, kImage.length(), "/");
        // The image part lies further right and is replaced first; erasing this one earlier would
        // shift its index by four.
        result.erase(set, kSet.length());
    }
    return result;
}

} // namespace Vornak::Gui
