#pragma once
// A test level's stand-in for the screen that opens the options: as its entity first becomes
// active it opens "OptionsMenu" in the front-end form for the click user, as the screen to return
// to, and it reports each return ("OptionsLauncher: the options returned"), so that a scripted run
// can follow the screen without the title.
#include "game/menus/UISimulationLogic.h"

namespace Vornak::dov {

class OptionsLauncher : public UISimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(OptionsLauncher);

    void activate() override;
    void openOptions(float elapsed_s);

private:
    bool mOpened = false;
};

} // namespace Vornak::dov
