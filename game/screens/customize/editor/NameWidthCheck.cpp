/*
 * Measures a name as a share of the display's width and turns any excess into a whole percentage
 * for the refusal. When nothing can be measured the ratio is 0, which counts as fitting, so the
 * width check then refuses no name.
 */
#include "game/screens/customize/editor/NameWidthCheck.h"

#include <cmath>

#include <CEGUI/Font.h>
#include <CEGUI/FontManager.h>
#include <CEGUI/Renderer.h>
#include <CEGUI/System.h>

#include "engine/core/containers/PString.h"
#include "game/gui/GuiText.h"

namespace Vornak::dov {

float nameWidthLimit(AppearanceKind kind)
{
    return kind == AppearanceKind::LastName ? kLastNameWidthLimit : kFirstNameWidthLimit;
}

int32_t nameOverWidthPercent(AppearanceKind kind, float widthRatio)
{
    const float limit = nameWidthLimit(kind);
    // A ratio equal to the limit passes, and so does one that is not a number. A last name at 0.1
    // against 0.087 is 114.9 percent, rounded up to 115, so 15 is returned.
    if (!(widthRatio > limit))
        return 0;
    // In single precision, as the card's own measure is.
    return int32_t(std::ceil(widthRatio / limit * 100.0f)) - 100;
}

std::string nameTooWideMessage(int32_t percent)
{
    Plinth::PString message;
    Plinth::PString::format(message, kNameTooWideText, percent);
    // A std::string must not be built from a null pointer, hence the empty text instead.
    return message.getText() ? message.getText() : "";
}

float measureNameWidthRatio(const std::string& name)
{
    CEGUI::System* system = CEGUI::System::getSingletonPtr();
    CEGUI::FontManager* fonts = CEGUI::FontManager::getSingletonPtr();
    if (!system || !fonts || !fonts->isDefined(kNameWidthFont))
        return 0.0f;
    const float displayWidth = system->getRenderer()->getDisplaySize().d_width;
    if (displayWidth <= 0.0f)
        return 0.0f;
    return fonts->get(kNameWidthFont).getTextExtent(Gui::fromUtf8(name.c_str())) / displayWidth;
}

} // namespace Vornak::dov
