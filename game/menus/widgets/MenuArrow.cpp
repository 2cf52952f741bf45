/*
 * Keeps the arrow's offset from the first button and adds it to the same point of whichever button
 * is the target. The alpha and the two fades together tell `moveTo` whether the arrow is hidden,
 * appearing or shown. Animations the window lacks stay null and are skipped.
 */
#include "game/menus/widgets/MenuArrow.h"

#include <cmath>

#include "game/gui/Animation.h"
#include "game/gui/Window.h"
#include "game/menus/framework/MenuHost.h"

namespace Vornak::dov {

namespace {

Gui::Animation* timed(Gui::Window& window, const char* name, float seconds)
{
    Gui::Animation* animation = window.getAnimation(name);
    if (animation)
        animation->setDuration(seconds);
    return animation;
}

bool isRunning(const Gui::Animation* animation)
{
    return animation && animation->isRunning();
}

} // namespace

CEGUI::UVector2 leftEdgeMiddle(const Gui::Window& window)
{
    CEGUI::UVector2 point;
    return window.getScreenPoint(point, CEGUI::UVector2({0.0f, 0.0f}, {0.5f, 0.0f}));
}

Plinth::PResult MenuArrow::setUp(Gui::Window* arrow, const Gui::Window* firstButton)
{
    if (!arrow || !firstButton)
        return Plinth::PE_NOT_FOUND;
    mWindow = arrow;
    CEGUI::UVector2 position;
    // For example, an arrow at (90, 195) and a button whose left-edge middle is (100, 200) give
    // (-10, -5); a target at (100, 260) then puts the arrow at (90, 255).
    mOffset = arrow->getScreenPosition(position) - leftEdgeMiddle(*firstButton);
    mPulse = timed(*arrow, "ArrowAnim", kPulseSeconds);
    mFadeIn = timed(*arrow, "AlphaFadeIn", kFadeInSeconds);
    mFadeOut = timed(*arrow, "AlphaFadeOut", kFadeOutSeconds);
    return Plinth::PE_OK;
}

void MenuArrow::place(const Gui::Window& target)
{
    if (!mWindow)
        return;
    mWindow->setScreenPosition(leftEdgeMiddle(target) + mOffset);
    if (mPulse)
        mPulse->start();
}

Plinth::PResult MenuArrow::moveTo(const Gui::Window& target)
{
    if (!mWindow)
        return Plinth::PE_OK;
    mWindow->moveToFront();
    place(target);
    if (isRunning(mFadeIn))
        return Plinth::PE_OK;
    if (std::fabs(mWindow->alpha()) <= 0.0001f) {
        if (mFadeIn)
            mFadeIn->start();
        playInterfaceSound(kFadeInSound);
        return Plinth::PE_OK;
    }
    // The arrow is visible, perhaps on its way out; the fade-out has to stop first, or it would go
    // on lowering the alpha set below.
    if (isRunning(mFadeOut))
        mFadeOut->stop();
    mWindow->setAlpha(1.0f);
    return Plinth::PE_OK;
}

void MenuArrow::fadeOut()
{
    if (isRunning(mFadeIn))
        mFadeIn->stop();
    if (mFadeOut && !mFadeOut->isRunning())
        mFadeOut->start();
    if (mPulse)
        mPulse->stop();
}

} // namespace Vornak::dov
