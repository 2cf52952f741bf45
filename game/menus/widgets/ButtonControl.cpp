/*
 * Joins a layout window and its glyph to one press path. Set-up writes the window's properties and
 * subscribes its click; an input action can be bound afterwards. Clicks and actions both check
 * that the button is shown, then meet in pressAndTell, which gives the feedback first and raises
 * `mPressed` second. Every step copes with a window the layout did not have, so an owner may set
 * up and bind a button without testing for it.
 */
#include "game/menus/widgets/ButtonControl.h"

#include <cstdio>
#include <iterator>

#include <CEGUI/Image.h>
#include <CEGUI/ImageManager.h>
#include <CEGUI/Window.h>

#include "game/gui/Animation.h"
#include "game/gui/CEGUIEventWrapper.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/input/DeviceEvent.h"
#include "game/input/InputBinding.h"
#include "game/menus/framework/MenuHost.h"
#include "game/menus/widgets/WidgetParts.h"

namespace Vornak::dov {

namespace {

// Indexed by the enum's value, so the order must follow ControllerButton: index 2 is ButtonY and
// index 3 is ButtonX.
constexpr const char* kImageNames[] = {"ButtonA",      "ButtonB",      "ButtonY",     "ButtonX",      "ShoulderLeft",
                                       "ShoulderRight", "TriggerLeft", "TriggerRight", "ButtonBack", "ThumbStickR"};

constexpr const char* kBlue = "tl:FF1e74ef tr:FF1e74ef bl:FF0f0a55 br:FF0f0a55";
constexpr const char* kRed = "tl:FFed250d tr:FFed250d bl:FF460101 br:FF460101";
constexpr const char* kYellow = "tl:FFfcfa10 tr:FFfcfa10 bl:FF614c00 br:FF614c00";

// Interface sounds of a press.
constexpr int32_t kDisabledSound = 4;
constexpr int32_t kSoundOfA = 0;
constexpr int32_t kSoundOfB = 3;
constexpr int32_t kSoundOfOthers = 1;

} // namespace

const char* ButtonControl::imageName(ControllerButton kind)
{
    // The cast to unsigned leaves one bound to check: value 9 gives "ThumbStickR", value 10 the
    // empty name.
    const auto index = uint32_t(kind);
    return index < std::size(kImageNames) ? kImageNames[index] : "";
}

const char* ButtonControl::backgroundColours(ControllerButton kind)
{
    switch (kind) {
    case ControllerButton::A:
        return kBlue;
    case ControllerButton::B:
        return kRed;
    default:
        return kYellow;
    }
}

void ButtonControl::setUp(Gui::Layout& layout, const char* windowName, ControllerButton kind, bool playSoundOnPress,
                          Event::ConnectionManager& connections, bool ignoreWhileKeysHeld)
{
    mWindow = layout.getWindow(windowName);
    mKind = kind;
    mPlaySoundOnPress = playSoundOnPress;
    // A missing button is reported once, not again for its glyph.
    mImageWindow = mWindow ? findWidgetPart(layout, windowName, "__auto_buttonimage") : nullptr;
    mIgnoreWhileKeysHeld = ignoreWhileKeysHeld;
    // The fields above are already written, so a repeated set-up that finds no window also drops
    // the earlier one.
    if (!mWindow)
        return;
    mWindow->setProperty("BGColor", backgroundColours(kind));
    char image[128];
    // Kind A gives "Xbox360ControllerWidgets/ButtonA".
    std::snprintf(image, sizeof image, "%s/%s", kImageset, imageName(kind));
    showGlyph(image);
    // Every click is a press: quick ones at one point must not turn into double clicks.
    if (CEGUI::Window* window = mWindow->getWindow())
        window->setWantsMultiClickEvents(false);
    // Without this test a second set-up would subscribe again, and one click would press twice.
    if (!connections.isConnected(&ButtonControl::onClicked, this))
        connections.add(Gui::subscribeEvent(*mWindow, "Clicked", &ButtonControl::onClicked, this));
    if (mImageWindow)
        Gui::resetAreasInChain(mImageWindow->getWindow());
}

void ButtonControl::setLabel(const char* text)
{
    if (mWindow)
        mWindow->setProperty("ButtonLabel", text);
}

void ButtonControl::press(bool playSound)
{
    CEGUI::Window* window = mWindow ? mWindow->getWindow() : nullptr;
    if (!window)
        return;
    // Counts disabled parents too. Returning here skips only the push: press reports nothing back,
    // so pressAndTell still raises `mPressed`.
    if (window->isEffectiveDisabled()) {
        if (playSound)
            playInterfaceSound(kDisabledSound);
        return;
    }
    if (mImageWindow) {
        // Comes before the start, so a quick second press begins at the base placement and not
        // wherever an earlier push left the glyph.
        mImageWindow->restoreBaseSpatialData();
        if (Gui::Animation* push = mImageWindow->getAnimation(kPushAnimation)) {
            push->setDuration(kPushSeconds);
            push->start();
        }
    }
    if (!playSound)
        return;
    switch (mKind) {
    case ControllerButton::A:
        playInterfaceSound(kSoundOfA);
        break;
    case ControllerButton::B:
        playInterfaceSound(kSoundOfB);
        break;
    default:
        playInterfaceSound(kSoundOfOthers);
        break;
    }
}

bool ButtonControl::isShown() const
{
    // The effective state covers the parents, so a button on a hidden screen counts as hidden.
    return mWindow && mWindow->getWindow() && mWindow->getWindow()->isEffectiveVisible();
}

void ButtonControl::pressAndTell(Input::InputOwner* user)
{
    press(mPlaySoundOnPress);
    // The event lives on this stack frame: a handler may read it during the call but must not keep
    // the pointer.
    const ButtonEvent event{user, 0};
    mPressed.raise(&event);
}

void ButtonControl::onClicked(const CEGUI::EventArgs*)
{
    if (isShown())
        pressAndTell(getClickUser());
}

// Uses `mWindow` untested, so callers check it first.
void ButtonControl::showGlyph(const char* image)
{
    mWindow->setProperty("ButtonImage", image);
    // A glyph the imageset lacks keeps the window's own aspect ratio.
    const CEGUI::ImageManager& images = CEGUI::ImageManager::getSingleton();
    // Asked first because ImageManager::get throws for an unknown name.
    if (images.isDefined(image)) {
        const CEGUI::Sizef size = images.get(image).getRenderedSize();
        // Keeps the division off a zero height; an image of 64 by 32 gives a ratio of 2.
        if (size.d_height > 0.0f)
            mWindow->setPropertyFloat("IconAspectRatio", size.d_width / size.d_height);
    }
}

Plinth::PResult ButtonControl::bindInputAction(Game::InputComponent& input, const char* actionName, Input::InputOwner* user)
{
    char keyCap[128];
    std::snprintf(keyCap, sizeof keyCap, "%s/%s", kKeyCapImageset, actionName ? actionName : "");
    // When one of these conditions fails, the image already on the button stays.
    if (mWindow && getMenuHost().isKeyboardUser(user) && CEGUI::ImageManager::getSingleton().isDefined(keyCap))
        showGlyph(keyCap);
    if (mImageWindow)
        Gui::resetAreasInChain(mImageWindow->getWindow());
    // Removed before connecting, otherwise binding twice would answer one input with two presses.
    input.getBindings().disconnect(&ButtonControl::onInputAction, this);
    // The handle is not kept: a later call finds this binding by method and object, as the
    // disconnect above does.
    Event::ConnectionHandle binding;
    return Game::InputBinding::connect(input, binding, actionName, Input::kInputPressed, user,
                                       &ButtonControl::onInputAction, this);
}

void ButtonControl::onInputAction(const Input::DeviceEvent* event)
{
    if (!isShown())
        return;
    if (mIgnoreWhileKeysHeld) {
        // One held key is enough to drop the action, with no push, sound or event.
        for (const int32_t key : kTypingKeys) {
            if (getMenuHost().isKeyHeld(key, 0))
                return;
        }
    }
    pressAndTell(event ? event->mUser : nullptr);
}

} // namespace Vornak::dov
