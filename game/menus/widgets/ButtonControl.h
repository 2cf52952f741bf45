#pragma once
// The prompt button of every screen, state, overlay and dialog: a window that shows a controller
// glyph on its colour gradient beside a text label. A click, or an input action its owner binds to
// it, plays a short push and an interface sound and tells the owner through `mPressed`. The owner
// sets it up once its layout is loaded; setting it up again with the same connection manager
// rewrites its properties and adds no connection.
#include <cstdint>

#include <CEGUI/EventArgs.h>

#include "base/ConnectionManager.h"
#include "base/ImmediateSource.h"
#include "engine/core/diagnostics/PResult.h"
#include "game/menus/widgets/ButtonEvent.h"

namespace Vornak::Game {
class InputComponent;
}
namespace Vornak::Gui {
class Layout;
class Window;
} // namespace Vornak::Gui
namespace Vornak::Input {
struct DeviceEvent;
}

namespace Vornak::dov {

// The glyph: Y is 2 and X is 3. Any other value shows no image on the yellow gradient.
enum class ControllerButton : uint32_t {
    A = 0,
    B = 1,
    Y = 2,
    X = 3,
    ShoulderLeft = 4,
    ShoulderRight = 5,
    TriggerLeft = 6,
    TriggerRight = 7,
    Back = 8,
    ThumbStickR = 9,
};

class ButtonControl {
public:
    static constexpr const char* kImageset = "Xbox360ControllerWidgets";
    // The key caps of the input map's actions, each image named after its action.
    static constexpr const char* kKeyCapImageset = "KeyCaps";
    static constexpr const char* kPushAnimation = "ButtonControlButtonPushed";
    // A button that wants the press hops in place (the menus' animations).
    static constexpr const char* kHopAnimation = "ButtonControlButtonHop";
    static constexpr float kPushSeconds = 0.15f;
    // While one of these keys is held (backspace, delete, space: someone is typing), a button set up
    // to ignore them does not answer its input action.
    static constexpr int32_t kTypingKeys[] = {0x4E, 0x64, 0x50};

    // The glyph's image name inside the imageset, empty for a value outside the table.
    static const char* imageName(ControllerButton kind);
    // The "BGColor" colour rectangle: blue for A, red for B, yellow for every other value.
    static const char* backgroundColours(ControllerButton kind);

    // The button on the layout's window of that name, whose glyph is its part "__auto_buttonimage";
    // `handler` on `owner` hears its presses. A missing window
    // is reported by the layout and leaves that part unset.
    template <class Owner, class Result, class Declarer>
    void initialise(Gui::Layout& layout, const char* windowName, ControllerButton kind, bool playSoundOnPress,
                    Event::ConnectionManager& connections, Result (Declarer::*handler)(const ButtonEvent*),
                    Owner* owner, bool ignoreWhileKeysHeld = false)
    {
        setUp(layout, windowName, kind, playSoundOnPress, connections, ignoreWhileKeysHeld);
        if (!connections.isConnected(handler, owner))
            connections.add(mPressed.connect(handler, owner));
    }
    // A glyph prompt that only shows a controller button: a click still pushes and sounds, and tells
    // nobody.
    void initialise(Gui::Layout& layout, const char* windowName, ControllerButton kind, bool playSoundOnPress,
                    Event::ConnectionManager& connections)
    {
        initialise(layout, windowName, kind, playSoundOnPress, connections, &ButtonControl::ignorePress, this);
    }

    // Plain text or markup.
    void setLabel(const char* text);
    // The push and its sound: a disabled button only sounds 4; otherwise the glyph's push
    // animation plays and A sounds 0, B 3, every other kind 1.
    void press(bool playSound);
    // Only while the button is visible: the push, then `mPressed` with the click user.
    void onClicked(const CEGUI::EventArgs* args);
    // The owner's binding of the input action for the user (every user when null) to this button:
    // the glyph's areas are applied again, and the button's earlier binding on that input
    // component goes. While that user plays on the keyboard the glyph shows the action's key cap,
    // when there is one. The binding's result.
    Plinth::PResult bindInputAction(Game::InputComponent& input, const char* actionName, Input::InputOwner* user);
    // The binding an owner makes: only while visible, and not while a typing key is held when the
    // button ignores them; then the push and `mPressed` with the event's user.
    void onInputAction(const Input::DeviceEvent* event);

    Gui::Window* mWindow = nullptr;
    Gui::Window* mImageWindow = nullptr;
    ControllerButton mKind = ControllerButton::A;
    bool mPlaySoundOnPress = true;
    Event::ImmediateSource<const ButtonEvent*> mPressed;
    bool mIgnoreWhileKeysHeld = false;

private:
    void setUp(Gui::Layout& layout, const char* windowName, ControllerButton kind, bool playSoundOnPress,
               Event::ConnectionManager& connections, bool ignoreWhileKeysHeld);
    // The glyph window's image, with the aspect ratio of an image the GUI has.
    void showGlyph(const char* image);
    bool isShown() const;
    void pressAndTell(Input::InputOwner* user);
    void ignorePress(const ButtonEvent*) {}
};

} // namespace Vornak::dov
