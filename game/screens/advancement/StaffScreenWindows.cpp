/*
 * Fills the windows that staff screens share by putting together window paths under a root or card
 * name, looking each one up in the layout and setting its text or properties. Both fill functions
 * keep nothing between calls, so a screen calls them again when the team or the member changes.
 * StaffGridWindows keeps the paths of one grid and hands them, with the layout and the selection
 * colours, to the grid's fill call.
 */
#include "game/screens/advancement/StaffScreenWindows.h"

#include <cstdio>
#include <string>

#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/screens/shared/PlayerXPControl.h"
#include "game/screens/advancement/StaffScreenTexts.h"
#include "game/screens/shared/SeasonTeamLogo.h"
#include "game/season/advancement/ModifierSystem.h"
#include "game/season/advancement/StaffMember.h"

namespace Vornak::dov {

namespace {

Gui::Window* childOf(Gui::Layout& layout, const char* parent, const char* child)
{
    return layout.getWindowFormatted("%s/%s", parent, child);
}

} // namespace

void fillStaffTopBar(Gui::Layout& layout, const char* root, int32_t teamID, const Input::InputOwner* user)
{
    // Holds 159 characters and the terminator; snprintf cuts a longer path instead of overrunning
    // the buffer.
    char name[160];
    std::snprintf(name, sizeof name, "%s/Background/TOP_BAR", root);
    showExperienceBar(childOf(layout, name, "PlayerXPControl"), user);
    if (Gui::Window* bar = childOf(layout, name, "PlayerBar")) {
        bar->setProperty("BackgroundColours", kStaffPlayerBarColours);
        bar->setProperty("CentreText", "");
    }
    showTeamLogo(childOf(layout, name, "TeamLogo"), teamID);
}

void fillStaffCard(Gui::Layout& layout, const char* card, const StaffMemberBase& member)
{
    const int32_t categoryID = member.getCategoryID();
    // May be null for an ID without a category; the icon and the slot image then get an empty
    // name, while the title is still asked for by ID.
    const ModifierCategoryInfo* category = modifierCategory(categoryID);
    if (Gui::Window* icon = childOf(layout, card, "ImageStaffIcon"))
        icon->setProperty("Image", category ? category->mStaffIcon : "");
    Gui::setText(childOf(layout, card, "LabelStaffType"), staffCategoryTitle(categoryID));
    Gui::setText(childOf(layout, card, "LabelStaffName"), staffFullName(member).c_str());
    const std::string assignsTo =
        std::string("[colour='FFffca37']assigns to:[colour='FFFFFFFF'][image-size='w:28 h:28'][image='") +
        (category ? category->mEmptySlotImageSmall : "") + "']";
    Gui::setText(childOf(layout, card, "LabelAssignsTo"), assignsTo.c_str());
    char quality[32];
    std::snprintf(quality, sizeof quality, "quality: %d", member.getQuality());
    Gui::setText(childOf(layout, card, "LabelQuality"), quality);
}

// The arrow paths are built from mList, which works because mList is declared before them and so
// is initialised first. A list "A/Staff" gives "A/Staff/ArrowUp" and "A/Staff/ArrowDown".
StaffGridWindows::StaffGridWindows(const char* list)
    : mList(list), mUpArrow(mList + "/ArrowUp"), mDownArrow(mList + "/ArrowDown")
{
}

GridSetup StaffGridWindows::setup(Gui::Layout& layout) const
{
    return {&layout, mList.c_str(), mUpArrow.c_str(), mDownArrow.c_str(), mRowColour, mCellColour};
}

} // namespace Vornak::dov
