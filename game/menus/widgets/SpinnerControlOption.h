#pragma once
// The ready-made settings row: a spinner that steps the setting through a fixed list of labelled
// values with wrap-around, left with sound 7 and right with sound 8, shows the value's label,
// tells its group and plays the pressed arrow's animation. The setting is an index into the
// labels held as T (a plain index, or one of the graphics options' fields).
#include <cstdint>
#include <string>
#include <vector>

#include "base/ConnectionManager.h"
#include "game/menus/widgets/MenuOption.h"
#include "game/menus/widgets/SpinnerControl.h"

namespace Vornak::Gui {
class Layout;
}

namespace Vornak::dov {

template <class T>
class SpinnerControlOption : public MenuOption {
public:
    static constexpr int32_t kLeftSound = 7;
    static constexpr int32_t kRightSound = 8;

    // The spinner on the layout's window of that name, its arrows stepping the row.
    void initialise(Gui::Layout& layout, const char* spinnerName, Event::ConnectionManager& connections);

    // step; PE_OK. The group told is the row's own.
    Plinth::PResult onInput(MenuOptionGroup& group, NavigationDirection direction) override;
    // Left and right step the value; every direction shows it, tells the group and animates an
    // arrow (the left one for Left, else the right one).
    void step(NavigationDirection direction);
    Gui::Window* getWindow() override { return mRowWindow; }

    void onLeftArrow(const ButtonEvent* event);
    void onRightArrow(const ButtonEvent* event);

    MenuOptionGroup* mGroup = nullptr;
    Gui::Window* mRowWindow = nullptr;
    Gui::Window* mLabelWindow = nullptr;
    SpinnerControl mSpinner;
    T* mValue = nullptr;
    std::vector<std::string> mLabels;
};

} // namespace Vornak::dov
