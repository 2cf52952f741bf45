#pragma once
// What the between-play overlays share: each shows over the match's cinematic of its kind (its
// activateable component on from the cinematic's start to its end), and Play Ball skips that
// cinematic: the skip goes to the match once per showing and the overlay's input goes off until
// the next. A click on the overlay's root window is a Play Ball too.
#include <cstdint>
#include <vector>

#include <CEGUI/EventArgs.h>

#include "base/Connection.h"
#include "base/ConnectionManager.h"
#include "events/GameEvents.h"
#include "game/menus/framework/UISimulationLogic.h"
#include "game/menus/widgets/ButtonEvent.h"

namespace Vornak::Input {
class InputOwner;
} // namespace Vornak::Input

namespace Vornak::Game {
class InputComponent;
} // namespace Vornak::Game
namespace Vornak::Gui {
class Layout;
}

namespace Vornak::dov {

class ButtonControl;

// The joined users of the match set-up's occupied slots, home side first.
std::vector<Input::InputOwner*> matchInputOwners();
// The action bound to the button for each of the users, or for any user when there are none; the
// button's earlier bindings on that input component go.
void bindButtonForUsers(ButtonControl& button, Game::InputComponent& input, const char* action,
                        const std::vector<Input::InputOwner*>& users);

class CinematicOverlay : public UISimulationLogic {
public:
    PLINTH_REFLECTED_CLASS(CinematicOverlay);

    void onCinematicStarting(CinematicStarting event);
    void onCinematicEnding(CinematicEnding event);
    void skip(const ButtonEvent* event);
    void onClicked(const CEGUI::EventArgs* args);

    int32_t getCinematicKind() const { return mCinematicKind; }

protected:
    explicit CinematicOverlay(int32_t cinematicKind) : mCinematicKind(cinematicKind) {}

    // The match's cinematics, and clicks on the layout's root window of that name.
    void connectCinematics(Gui::Layout* layout, const char* rootName, Event::ConnectionManager& connections);
    void releaseCinematics();
    // A new showing: the next Play Ball skips again, and the overlay's input is on.
    void openForSkip();

private:
    int32_t mCinematicKind;
    bool mSkipped = false;
    Event::ConnectionHandle mCinematicStarting;
    Event::ConnectionHandle mCinematicEnding;
};

} // namespace Vornak::dov
