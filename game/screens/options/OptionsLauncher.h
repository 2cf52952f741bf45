#pragma once
// A test level's stand-in for the title: as its entity first becomes active it asks for the save
// database, and the first "NAVPROC" opens "OptionsMenu" in the front-end form for the user who
// pressed it, with this entity as the screen to return to; it reports the opening and each return
// ("OptionsLauncher: the options returned"), so that a scripted run can follow the screen without
// the title.
#include "base/Connection.h"
#include "game/menus/UISimulationLogic.h"

namespace Vornak::Input {
struct DeviceEvent;
}

namespace Vornak::dov {

class OptionsLauncher : public UISimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(OptionsLauncher);

    void initialise() override;
    void activate() override;
    void release() override;
    void listen(float elapsed_s);
    void onProceed(const Input::DeviceEvent* event);

private:
    Event::ConnectionHandle mProceed;
    bool mOpened = false;
};

} // namespace Vornak::dov
