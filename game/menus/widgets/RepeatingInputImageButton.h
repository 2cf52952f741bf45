#pragma once
// A glowing button that keeps telling its owner while it is held: every simulation update while
// the left mouse button is down on it (paced by the owner's simulation component), or every value
// of a bound axis on its side; then once on release, or when the pointer leaves it (the end of the
// game button's hover, which also comes while the button is held). The ego control's plus and
// minus arrows are these.
#include <CEGUI/EventArgs.h>

#include "base/ConnectionManager.h"
#include "base/ImmediateSource.h"
#include "engine/core/diagnostics/PResult.h"
#include "game/menus/widgets/GlowingButton.h"

namespace Vornak::Input {
class InputOwner;
} // namespace Vornak::Input

namespace Vornak::Game {
class InputComponent;
class SimulationComponent;
} // namespace Vornak::Game
namespace Vornak::Input {
struct DeviceEvent;
}

namespace Vornak::dov {

struct RepeatingInputImageButtonEvent {
    Input::InputOwner* mUser;
    // +1 or -1 by the button's side while the mouse holds it, the axis value for an axis, 0 on
    // release.
    float mValue;
};

class RepeatingInputImageButton : public GlowingButton {
public:
    template <class Owner, class HeldResult, class HeldDeclarer, class ReleasedResult, class ReleasedDeclarer>
    void initialise(Gui::Window* window, Event::ConnectionManager& connections,
                    HeldResult (HeldDeclarer::*heldHandler)(const RepeatingInputImageButtonEvent*),
                    ReleasedResult (ReleasedDeclarer::*releasedHandler)(const RepeatingInputImageButtonEvent*),
                    Owner* owner, bool positive, bool connectAgain)
    {
        GlowingButton::initialise(window, connections);
        if (connectAgain || !connections.isConnected(heldHandler, owner))
            connections.add(mHeld.connect(heldHandler, owner));
        if (connectAgain || !connections.isConnected(releasedHandler, owner))
            connections.add(mReleased.connect(releasedHandler, owner));
        subscribeMouse(connections);
        mPositive = positive;
    }

    // The axis action's values and its release, replacing the button's earlier axis bindings; the
    // first failing binding's result.
    Plinth::PResult bindInputAxis(Game::InputComponent& input, const char* actionName, Input::InputOwner* user = nullptr);
    // Drops the button's axis bindings from the component.
    void unbindInputAxis(Game::InputComponent& input);
    // Values on the button's side only.
    void onAxisValue(const Input::DeviceEvent* event);
    void onAxisReleased(const Input::DeviceEvent* event);
    // Without an update source the press is ignored.
    void onMouseDown(const CEGUI::EventArgs* args);
    void onMouseUp(const CEGUI::EventArgs* args);
    void onUpdate(float seconds);

    Event::ImmediateSource<const RepeatingInputImageButtonEvent*> mHeld;
    Event::ImmediateSource<const RepeatingInputImageButtonEvent*> mReleased;
    // The owner's entity's component; set by the owner after set-up.
    Game::SimulationComponent* mUpdateSource = nullptr;
    bool mPositive = true;

private:
    void subscribeMouse(Event::ConnectionManager& connections);
};

} // namespace Vornak::dov
