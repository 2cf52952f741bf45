#pragma once
// The windows every staff screen fills the same way: the top bar (the level widget, the player bar
// and the team's logo under "<root>/Background/TOP_BAR") and a staff member's card (his category's
// icon and title, his name, the slots he assigns to and his quality).
#include <cstdint>
#include <string>

#include "game/screens/advancement/TeamAdvancementGridBase.h"

namespace Vornak::Input {
class InputOwner;
} // namespace Vornak::Input
namespace Vornak::Gui {
class Layout;
class Window;
} // namespace Vornak::Gui

namespace Vornak::dov {

class StaffMemberBase;

constexpr const char* kStaffPlayerBarColours = "tl:112b2b2b tr:112b2b2b bl:442b2b2b br:442b2b2b";

// "<root>/Background/TOP_BAR/PlayerXPControl" shows the user's level, "PlayerBar" its colours and
// no centre text, "TeamLogo" the team's logo.
void fillStaffTopBar(Gui::Layout& layout, const char* root, int32_t teamID, const Input::InputOwner* user);
// The card's windows under `card`: "ImageStaffIcon", "LabelStaffType", "LabelStaffName",
// "LabelAssignsTo" and "LabelQuality"; a missing one is left out.
void fillStaffCard(Gui::Layout& layout, const char* card, const StaffMemberBase& member);
// A staff screen's grid: its list window, the arrows "<list>/ArrowUp" and "<list>/ArrowDown", and
// the row and cell colours of its selection.
struct StaffGridWindows {
    explicit StaffGridWindows(const char* list);
    GridSetup setup(Gui::Layout& layout) const;

    std::string mList;
    std::string mUpArrow;
    std::string mDownArrow;
    CEGUI::Colour mRowColour{1.0f, 0.8f, 0.0f, 0.25f};
    CEGUI::Colour mCellColour{0.0f, 0.0f, 1.0f, 0.4f};
};

} // namespace Vornak::dov
