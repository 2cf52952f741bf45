#pragma once
// A development screen that shows the pad's live state on its layout "InputTest": the left stick's
// and the triggers' values in the window of their direction, and an "X" in the window of each face
// button held down.
#include <cstdint>
#include <vector>

#include "game/menus/framework/StateMachineMenu.h"

namespace Vornak::Gui {
class Window;
}
namespace Vornak::Input {
struct DeviceEvent;
}

namespace Vornak::dov {

class InputTestMenu : public StateMachineMenu {
public:
    PLINTH_REFLECTED_CLASS(InputTestMenu);

    static constexpr const char* kLayout = "InputTest";

    // The read-out windows, in the order the state collects them.
    enum ReadOut : uint32_t {
        kStickDown,
        kStickUp,
        kStickLeft,
        kStickRight,
        kLeftTrigger,
        kRightTrigger,
        kSquare,
        kCircle,
        kCross,
        kTriangle,
        kReadOutCount,
    };
    static constexpr const char* kReadOutWindows[kReadOutCount] = {
        "BG/CONTROLLER/LS_DOWN", "BG/CONTROLLER/LS_UP",  "BG/CONTROLLER/LS_LEFT", "BG/CONTROLLER/LS_RIGHT",
        "BG/CONTROLLER/LT",      "BG/CONTROLLER/RT",     "BG/CONTROLLER/SQUARE",  "BG/CONTROLLER/CIRCLE",
        "BG/CONTROLLER/X",       "BG/CONTROLLER/TRIANGLE",
    };

    class InputTestMenuState final : public State {
    public:
        const char* getName() const override { return "InputTestMenuState"; }
        const char* getLayoutName() const override { return kLayout; }

        // Null where the layout lacks the window: that read-out shows nowhere.
        std::vector<Gui::Window*> mWindows;
    };

    InputTestMenu();

    // The state machine's, its state current, the pad's actions bound for any user and the
    // read-out windows collected.
    void initialise() override;
    void onInputAction(NavigationDirection, Input::InputOwner*) override {}

    // A value v shows as "%f.2" (six decimals, then ".2"): a stick's in its positive window for
    // v > 0, else in its negative one, the other emptied; the triggers' in the left trigger's for
    // v < 0, else in the right trigger's, the other kept. A release empties both of the pair.
    void onVerticalValue(const Input::DeviceEvent* event);
    void onHorizontalValue(const Input::DeviceEvent* event);
    void onTriggerValue(const Input::DeviceEvent* event);
    template <ReadOut Negative, ReadOut Positive>
    void onPairReleased(const Input::DeviceEvent* event);
    // "X" while the button is down.
    template <ReadOut Button, bool Down>
    void onFaceButton(const Input::DeviceEvent* event);

    const InputTestMenuState& getState() const { return mState; }

private:
    void show(ReadOut window, const char* text);
    void showValue(ReadOut window, float value);

    InputTestMenuState mState;
};

} // namespace Vornak::dov
