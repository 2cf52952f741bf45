/*
 * Keeps a highlight window around whichever window is chosen: bind measures the margins between
 * the box and its template once, and moveTo adds them to the screen area of each new target.
 */
#include "game/menus/widgets/SelectionBox.h"

#include "game/gui/Animation.h"
#include "game/gui/Window.h"

namespace Vornak::dov {

Plinth::PResult SelectionBox::bind(Gui::Window* box, const Gui::Window* templateWindow)
{
    if (!box || !templateWindow)
        return Plinth::PE_NOT_FOUND;
    CEGUI::URect boxArea;
    CEGUI::URect templateArea;
    box->getScreenArea(boxArea);
    templateWindow->getScreenArea(templateArea);
    // A box from 90 to 310 over a template from 100 to 300 stores -10 and 10; moved onto a target
    // from 100 to 400 it spans 90 to 410.
    mOffset = CEGUI::URect(boxArea.d_min - templateArea.d_min, boxArea.d_max - templateArea.d_max);
    mBox = box;
    mFadeIn = box->getAnimation("AlphaFadeIn");
    mFadeOut = box->getAnimation("AlphaFadeOut");
    if (mFadeIn)
        mFadeIn->setDuration(kFadeInSeconds);
    if (mFadeOut)
        mFadeOut->setDuration(kFadeOutSeconds);
    return Plinth::PE_OK;
}

Plinth::PResult SelectionBox::moveTo(const Gui::Window& target)
{
    // An unbound box is no error, so callers need not check for one.
    if (!mBox)
        return Plinth::PE_OK;
    CEGUI::URect area;
    target.getScreenArea(area);
    mBox->setScreenArea(CEGUI::URect(area.d_min + mOffset.d_min, area.d_max + mOffset.d_max));
    return Plinth::PE_OK;
}

} // namespace Vornak::dov
