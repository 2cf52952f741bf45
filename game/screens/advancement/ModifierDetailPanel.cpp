/*
 * Fills a panel window's properties from a set of ready-made strings and tracks whether it is
 * shown, so that its two animations start only when that state changes. rankDetails prepares the
 * strings from a modifier rank.
 */
#include "game/screens/advancement/ModifierDetailPanel.h"

#include "game/gui/Animation.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/season/advancement/ModifierSystem.h"

namespace Vornak::dov {

namespace {

void startAnimation(Gui::Window& window, const char* name)
{
    if (Gui::Animation* animation = name ? window.getAnimation(name) : nullptr)
        animation->start();
}

} // namespace

void ModifierDetailPanel::initialise(Gui::Layout& layout, const char* windowName, const char* showAnimation,
                                     const char* hideAnimation)
{
    mWindow = layout.getWindow(windowName);
    // The name pointers are kept, not copied, so the strings must outlive the panel.
    mShowAnimation = showAnimation;
    mHideAnimation = hideAnimation;
    mShown = false;
}

void ModifierDetailPanel::show(const ModifierDetails& details)
{
    if (!mWindow)
        return;
    mWindow->setProperty("Title", details.mTitle.c_str());
    mWindow->setProperty("Description", details.mDescription.c_str());
    mWindow->setProperty("Effects", details.mEffects.c_str());
    mWindow->setProperty("ModifierIcon1", details.mIcon.c_str());
    mWindow->setProperty("ModifierStars1", details.mStars.c_str());
    // A second show in a row replaces the texts without replaying the animation.
    if (!mShown)
        startAnimation(*mWindow, mShowAnimation);
    mShown = true;
}

void ModifierDetailPanel::hide()
{
    if (!mWindow || !mShown)
        return;
    startAnimation(*mWindow, mHideAnimation);
    mShown = false;
}

ModifierDetails rankDetails(const ModifierRank& rank, bool shortNames)
{
    // The values fill ModifierDetails by position, so their order must follow its fields.
    return {rank.mName, rank.mDescription, rank.effectsText(true, shortNames), rank.iconImage(true, false),
            rank.starsImage()};
}

} // namespace Vornak::dov
