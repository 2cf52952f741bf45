/*
 * Fills a modifier group's tile once at construction, then switches its icon as the cursor comes
 * and goes. Stars and lock depend only on the level given to the constructor, so a new level needs
 * a new object.
 */
#include "game/screens/shared/SelectableModifierGroup.h"

#include "game/gui/Animation.h"
#include "game/gui/Window.h"
#include "game/season/teams/PlayerRecord.h"

namespace Vornak::dov {

SelectableModifierGroup::SelectableModifierGroup(const ModifierGroupRecord& group, Gui::Window* cellWindow,
                                                 Gui::Window* tileWindow, SelectionBox* highlight, int32_t level)
    : GridSelectable(cellWindow, highlight), mGroup(&group), mTileWindow(tileWindow), mLevel(level)
{
    if (!mTileWindow)
        return;
    showIcon(false);
    // The stars count to the last tier whose threshold the level reaches.
    int32_t reached = 0;
    // The scan doesn't stop at a tier that is not reached. With thresholds 1, 5 and 10, level 7
    // ends with reached at 2.
    for (uint32_t tier = 0; tier < group.mTiers.size(); ++tier) {
        if (group.mTiers[tier].mLevelThreshold <= level)
            reached = int32_t(tier) + 1;
    }
    mTileWindow->setProperty("Stars", modifierStarsImage(reached > 0 ? reached : 1).c_str());
    mTileWindow->setChildText("LockedLabel", reached > 0 ? "" : "x");
}

void SelectableModifierGroup::onSelected()
{
    // The listener is optional and is set from outside after construction.
    if (mListener && mGroup)
        mListener->onModifierGroupSelected(*mGroup, mLevel);
    showIcon(true);
    // A tile without this animation still gets its active icon.
    if (Gui::Animation* pulse = mTileWindow ? mTileWindow->getAnimation("ModifierIconPulse") : nullptr) {
        pulse->setDuration(kPulseSeconds);
        pulse->startFromBase(true);
    }
}

void SelectableModifierGroup::onDeselected()
{
    showIcon(false);
}

void SelectableModifierGroup::showIcon(bool active)
{
    if (!mTileWindow || !mGroup)
        return;
    // The first tier's modifier stands for the whole group; a group without tiers, or without that
    // modifier, gets an empty icon.
    const ModifierRecord* first = mGroup->mTiers.empty() ? nullptr : mGroup->mTiers.front().mModifier;
    mTileWindow->setProperty("Icon", first ? modifierIconImage(*first, active, false).c_str() : "");
}

} // namespace Vornak::dov
