/*
 * Writes an optional number into a window as text; an absent number clears it.
 */
#include "game/menus/widgets/NumberLabel.h"

#include <string>

#include "base/TextFormatting.h"
#include "game/gui/Window.h"

namespace Vornak::dov {

void NumberLabel::show(std::optional<int32_t> number)
{
    if (!mWindow)
        return;
    if (number && mGrouped) {
        Plinth::PString text;
        const char* grouped = formatIntegerWithSeparators(text, *number).getText();
        mWindow->setText(grouped ? grouped : "");
        return;
    }
    // The temporary string lives until `setText` returns, so its pointer holds for the call.
    mWindow->setText(number ? std::to_string(*number).c_str() : "");
}

} // namespace Vornak::dov
