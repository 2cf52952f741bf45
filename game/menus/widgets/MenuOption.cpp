/*
 * Turns a direction into a focus move along the linked rows or into input for the row itself.
 */
#include "game/menus/widgets/MenuOption.h"

namespace Vornak::dov {

void MenuOptionGroup::onOptionUnfocused(MenuOption*) {}

Plinth::PResult MenuOptionGroup::focusOption(MenuOption* option)
{
    mFocusedOption = option;
    return Plinth::PE_OK;
}

void MenuOptionGroup::onOptionChanged(MenuOption*) {}

Plinth::PResult MenuOption::handleDirection(MenuOptionGroup& group, NavigationDirection direction)
{
    switch (direction) {
    case NavigationDirection::Up:
    case NavigationDirection::Down:
        // The old row is told first, while the group still has it as focused. At the column's end
        // the neighbour is null, and that is passed on.
        group.onOptionUnfocused(this);
        return group.focusOption(direction == NavigationDirection::Up ? mPreviousOption : mNextOption);
    case NavigationDirection::None:
    case NavigationDirection::Left:
    case NavigationDirection::Right:
        return onInput(group, direction);
    default:
        return Plinth::PE_OK;
    }
}

} // namespace Vornak::dov
