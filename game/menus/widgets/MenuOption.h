#pragma once
// A page of editable settings as a column of rows: the page (a group, the second base of its
// state) moves the focus between rows on up and down and hands the other directions to the
// focused row. Pages override the group's hooks to restyle rows as the focus moves and to react to
// a changed value.
#include "engine/core/diagnostics/PResult.h"
#include "game/menus/framework/NavigateableMenu.h"

namespace Vornak::Gui {
class Window;
}

namespace Vornak::dov {

class MenuOption;

class MenuOptionGroup {
public:
    virtual ~MenuOptionGroup() = default;

    virtual void onOptionUnfocused(MenuOption* option);
    // Stores the option (null too) as the focused one; PE_OK.
    virtual Plinth::PResult focusOption(MenuOption* option);
    virtual void onOptionChanged(MenuOption* option);

    MenuOption* mFocusedOption = nullptr;
};

class MenuOption {
public:
    virtual ~MenuOption() = default;

    virtual Plinth::PResult onInput(MenuOptionGroup& group, NavigationDirection direction) = 0;
    virtual Gui::Window* getWindow() = 0;
    virtual Gui::Window* getTextWindow() { return getWindow(); }

    // Up and down leave this row for the one above or below (null where there is none); None,
    // Left and Right are the row's own; the alternate stick's directions do nothing (PE_OK).
    Plinth::PResult handleDirection(MenuOptionGroup& group, NavigationDirection direction);

    MenuOption* mNextOption = nullptr;
    MenuOption* mPreviousOption = nullptr;
};

} // namespace Vornak::dov
