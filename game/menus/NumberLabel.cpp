#include "game/menus/NumberLabel.h"

#include <string>

#include "game/gui/Window.h"

namespace Vornak::dov {

void NumberLabel::show(std::optional<int32_t> number)
{
    if (mWindow)
        mWindow->setText(number ? std::to_string(*number).c_str() : "");
}

} // namespace Vornak::dov
