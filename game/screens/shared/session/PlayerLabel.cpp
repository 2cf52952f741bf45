/*
 * Translates an ego control's state into text properties on its label window. buildPlayerLabel
 * drives it: it leaves without a window, hands an unoccupied slot to showEmptySlot, and otherwise
 * picks the name, ego text, marker place and colours from the style, the label mode and the split
 * flag. The lookups it uses fall back to a fixed result for numbers beyond their tables.
 * Properties stay on the window between calls, so a value one form sets, such as the centre text,
 * has to be overwritten by the other.
 */
#include "game/screens/shared/session/PlayerLabel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include <CEGUI/PropertyHelper.h>
#include <CEGUI/Window.h>

#include "game/gui/Window.h"
#include "game/input/InputOwner.h"
#include "game/screens/shared/session/SlotUsers.h"
#include "game/season/teams/MatchTeam.h"

namespace Vornak::dov {

namespace {

// One word per ten egos.
constexpr const char* kDifficultyNames[] = {"easy",    "casual", "medium",    "tougher",   "serious",
                                            "hard",    "very hard", "extreme", "good luck", "impossible"};
constexpr uint32_t kEgosPerDifficulty = 10;
constexpr const char* kDisciplineNames[] = {"Batting", "Baserunning", "Pitching", "Fielding"};
constexpr CEGUI::argb_t kUserColours[] = {0xFF1E74EF, 0xFFED250D, 0xFF2BB04A, 0xFFFCD210};
constexpr CEGUI::argb_t kOtherUserColour = 0xFF808080;
constexpr float kTopShade = 0.75f;
constexpr float kBottomShade = 0.2f;

constexpr const char* kEmptySlotName = "join";
// Black whose alpha grows from 0x33 (20%) at the top corners to 0x77 (about 47%) at the bottom.
constexpr const char* kEmptyBackground = "tl:33000000 tr:33000000 bl:77000000 br:77000000";
constexpr const char* kEmptySlotFont = "DadizIzero_Medium";
constexpr const char* kNameFont = "DadizIzero_Large";
// The marker's place under an unsplit label.
constexpr const char* kCentredMarker = "{0.5,0}";
// The gradient runs faster towards the hard end.
constexpr float kDifficultyExponent = 1.35f;

// Maps ego 0 to 0 and kLargestEgo to 1. The exponent above 1 keeps middling egos near the easy
// end: half of kLargestEgo lands at 0.5 to the power 1.35, about 0.39.
float gradientPosition(uint32_t ego)
{
    return std::pow(float(ego) / float(kLargestEgo), kDifficultyExponent);
}

void setColours(Gui::Window& window, const char* property, const CEGUI::ColourRect& colours)
{
    window.setPropertyByName(property, CEGUI::PropertyHelper<CEGUI::ColourRect>::toString(colours));
}

void setRelative(Gui::Window& window, const char* property, float scale)
{
    window.setPropertyByName(property, CEGUI::PropertyHelper<CEGUI::UDim>::toString(CEGUI::UDim(scale, 0.0f)));
}

// The marker points at the sub-label: at its horizontal centre and its top edge, as shares of the
// label's width and height.
void pointDifficultyAtDiscipline(const EgoControl::RoleControl& role, Gui::Window& label)
{
    // Both windows are needed for their pixel rectangles; without either, the marker's properties
    // stay as they were.
    if (!role.mLabel || !role.mLabel->getWindow() || !label.getWindow())
        return;
    const CEGUI::Rectf sub = role.mLabel->getWindow()->getUnclippedOuterRect().get();
    const CEGUI::Rectf whole = label.getWindow()->getUnclippedOuterRect().get();
    const float width = whole.getWidth();
    const float height = whole.getHeight();
    // For a label that starts at x 100 and is 400 wide, and a sub-label from 200 to 300, the
    // centre 250 gives (250 - 100) / 400 = 0.375. A label with no width or height gets 0.5 instead
    // of a division by zero.
    setRelative(label, "DifficultyOffset", width > 0.0f ? ((sub.left() + sub.right()) * 0.5f - whole.left()) / width : 0.5f);
    setRelative(label, "DifficultyTopEdge", height > 0.0f ? (sub.top() - whole.top()) / height : 0.5f);
    label.setProperty("DifficultyDescription", disciplineName(role.mDiscipline));
}

// The plain style shows the word in PlayerLabel; otherwise it goes into CentreText, PlayerLabel is
// blanked and the discipline sub-labels are hidden.
void showEmptySlot(EgoControl& control, Gui::Window& label)
{
    label.setProperty("EgoValue", "");
    label.setProperty("DifficultyDescription", "");
    label.setProperty("BackgroundColours", kEmptyBackground);
    if (control.mStyle == EgoLabelStyle::Plain) {
        label.setProperty("PlayerLabel", kEmptySlotName);
        label.setProperty("PlayerLabelFont", kEmptySlotFont);
        return;
    }
    for (EgoControl::RoleControl& role : control.mDisciplineLabels)
        setVisible(role.mLabel, false);
    label.setProperty("PlayerLabel", "");
    label.setProperty("CentreText", kEmptySlotName);
}

} // namespace

const char* difficultyName(uint32_t ego)
{
    // Integer division picks the word and the last one takes the overflow: 34 / 10 = 3 gives
    // "tougher", while 120 / 10 = 12 is held at 9, "impossible".
    return kDifficultyNames[std::min<size_t>(ego / kEgosPerDifficulty, std::size(kDifficultyNames) - 1)];
}

const char* disciplineName(uint32_t discipline)
{
    return discipline < std::size(kDisciplineNames) ? kDisciplineNames[discipline] : "";
}

CEGUI::Colour userColour(uint32_t userNumber)
{
    // The lower bound matters as much as the upper: user number 0 minus 1 would wrap round and
    // read outside the table.
    return CEGUI::Colour(userNumber >= 1 && userNumber <= std::size(kUserColours) ? kUserColours[userNumber - 1]
                                                                                   : kOtherUserColour);
}

CEGUI::ColourRect labelBackgroundColours(const CEGUI::Colour& colour)
{
    const auto shaded = [&colour](float share) {
        return CEGUI::Colour(colour.getRed() * share, colour.getGreen() * share, colour.getBlue() * share,
                             colour.getAlpha());
    };
    // A red of 0.8 becomes 0.6 in the top corners and 0.16 in the bottom ones.
    const CEGUI::Colour top = shaded(kTopShade);
    const CEGUI::Colour bottom = shaded(kBottomShade);
    return CEGUI::ColourRect(top, top, bottom, bottom);
}

std::string playerSlotName(const Input::InputOwner* user, EgoLabelStyle style)
{
    if (!user)
        return kEmptySlotName;
    char name[32];
    const uint32_t number = localUserNumber(*user);
    if (style == EgoLabelStyle::Plain) {
        std::snprintf(name, sizeof name, "P%u", number);
        return name;
    }
    const char* onlineName = user->mName.getText();
    // An account without a usable name falls through to the numbered one, so the label is not left
    // blank.
    if (user->mPlatformUserId != Input::InputOwner::kNoPlatformAccount && onlineName && *onlineName)
        return onlineName;
    std::snprintf(name, sizeof name, "Player %u", number);
    return name;
}

void buildPlayerLabel(EgoControl& control)
{
    Gui::Window* label = control.mLabelWindow;
    if (!label)
        return;
    const Input::InputOwner* user = control.slotUser();
    if (!user) {
        showEmptySlot(control, *label);
        return;
    }
    const UserSlot& slot = *control.mSlot;
    const bool disciplines = control.mStyle == EgoLabelStyle::Disciplines;
    const bool fullLabel = control.mLabelMode == EgoLabelMode::Full;
    const uint32_t ego = control.chosenEgo();
    CEGUI::Colour colour = control.mDifficultyGradient.at(gradientPosition(ego));

    char description[32] = "";
    // The backslash keeps CEGUI from reading the bracket as markup.
    if (fullLabel && !control.mSplitMode)
        std::snprintf(description, sizeof description, "\\[%s]", difficultyName(ego));
    // Written even when empty, to clear an earlier word. In split mode pointDifficultyAtDiscipline
    // may then put the discipline's name here, so this has to come before it.
    label->setProperty("DifficultyDescription", description);

    char egoText[32] = "";
    if (fullLabel || control.mLabelMode == EgoLabelMode::WithoutDifficulty) {
        // The split form leaves the ego text empty because the sub-labels carry the numbers.
        // WithoutDifficulty shows the ego but leaves the marker alone.
        if (!control.mSplitMode) {
            std::snprintf(egoText, sizeof egoText, "ego %u", ego);
            if (fullLabel) {
                label->setProperty("DifficultyOffset", kCentredMarker);
                label->setProperty("DifficultyTopEdge", kCentredMarker);
            }
        } else if (fullLabel && control.isEditable() && control.mSelectedDiscipline < EgoControl::kDisciplineCount) {
            // The marker follows the selection only on an editable control; the text colour then
            // comes from that discipline's own ego, not the chosen one.
            pointDifficultyAtDiscipline(control.mDisciplineLabels[control.mSelectedDiscipline], *label);
            colour = control.mDifficultyGradient.at(gradientPosition(slot.mEgos[control.mSelectedDiscipline]));
        }
    }
    if (disciplines) {
        for (EgoControl::RoleControl& role : control.mDisciplineLabels) {
            setVisible(role.mLabel, control.mSplitMode);
            char value[16];
            std::snprintf(value, sizeof value, "%u", slot.mEgos[role.mDiscipline]);
            if (role.mLabel)
                role.mLabel->setText(value);
        }
    }
    label->setProperty("EgoValue", egoText);
    label->setProperty("PlayerLabel", playerSlotName(user, control.mStyle).c_str());
    // Undoes what showEmptySlot left: the "join" in the centre of the discipline style, or the
    // medium font of the plain one.
    if (disciplines)
        label->setProperty("CentreText", "");
    else
        label->setProperty("PlayerLabelFont", kNameFont);
    setColours(*label, "DifficultyDescriptionColor", CEGUI::ColourRect(colour));
    setColours(*label, "BackgroundColours", labelBackgroundColours(userColour(localUserNumber(*user))));
    if (disciplines) {
        const bool singleArrows = !control.mSplitMode && control.isEditable();
        setVisible(control.mSplitIndicatorA, singleArrows);
        setVisible(control.mSplitIndicatorB, singleArrows);
    }
}

} // namespace Vornak::dov
