/*
 * Moves a 0 to 100 value while an arrow or direction is held. start takes the first step and
 * connects tick, each tick asks the acceleration for the next value, and stop disconnects it. Both
 * start and tick pass their value through takeValue, which plays the sound, shows the number and
 * informs the owner, whereas showValue only updates the display. setup has to come first, since
 * start does nothing until mValues is set.
 */
#include "game/screens/options/NumericAccelerationSlider.h"

#include <cstdio>

#include <CEGUI/InputEvent.h>

#include "game/SimulationComponent.h"
#include "game/gui/Animation.h"
#include "game/gui/CEGUIEventWrapper.h"
#include "game/gui/Window.h"
#include "game/menus/framework/MenuHost.h"

namespace Vornak::dov {

namespace {

// Missing arguments count as not handled, so a null event still starts or stops a hold.
bool isHandled(const CEGUI::EventArgs* args) { return args && args->handled != 0; }

void colourArrow(Gui::Window* arrow, const char* colours)
{
    if (arrow)
        arrow->setProperty("ImageColours", colours);
}

} // namespace

// The connections carry this object's address and the value owner is kept as a pointer, so neither
// object may move or go away while they are in use.
void NumericAccelerationSlider::setup(Gui::Layout& layout, const char* windowName,
                                      Game::SimulationComponent* timerOwner, const char* format, uint32_t index,
                                      Values& values, Event::ConnectionManager& connections)
{
    mTimerOwner = timerOwner;
    mFormat = format ? format : "%d";
    mIndex = index;
    mValues = &values;
    // Clicks are ignored because the button-down handler already takes the first step; acting on
    // both would move the value twice.
    mSpinner.initialise(layout, windowName, connections, &NumericAccelerationSlider::ignoreClick,
                        &NumericAccelerationSlider::ignoreClick, this);
    if (mSpinner.mLeftArrowWindow) {
        connections.add(Gui::subscribeEvent(*mSpinner.mLeftArrowWindow, "MouseButtonDown",
                                            &NumericAccelerationSlider::onLeftArrowDown, this));
        connections.add(Gui::subscribeEvent(*mSpinner.mLeftArrowWindow, "MouseButtonUp",
                                            &NumericAccelerationSlider::onArrowUp, this));
    }
    if (mSpinner.mRightArrowWindow) {
        connections.add(Gui::subscribeEvent(*mSpinner.mRightArrowWindow, "MouseButtonDown",
                                            &NumericAccelerationSlider::onRightArrowDown, this));
        connections.add(Gui::subscribeEvent(*mSpinner.mRightArrowWindow, "MouseButtonUp",
                                            &NumericAccelerationSlider::onArrowUp, this));
    }
}

Plinth::PResult NumericAccelerationSlider::onInput(MenuOptionGroup&, NavigationDirection direction)
{
    if (direction == NavigationDirection::Right)
        start(1);
    else if (direction == NavigationDirection::Left)
        start(-1);
    else if (direction == NavigationDirection::None)
        stop();
    return Plinth::PE_OK;
}

void NumericAccelerationSlider::start(int32_t direction)
{
    // Repeated input in the running direction must not restart the hold, or its build-up of speed
    // would be lost. The opposite direction passes and takes over without a stop.
    if (direction == mAcceleration.getDirection() || !mValues)
        return;
    if (mTimerOwner) {
        // On a reversal the tick is already connected; disconnecting first keeps it from being
        // registered twice.
        mTimerOwner->disconnectTick(&NumericAccelerationSlider::tick, this);
        mTimerOwner->connectEveryTick(&NumericAccelerationSlider::tick, this);
    }
    Gui::Window* pressed = direction > 0 ? mSpinner.mRightArrowWindow : mSpinner.mLeftArrowWindow;
    Gui::Window* other = direction > 0 ? mSpinner.mLeftArrowWindow : mSpinner.mRightArrowWindow;
    if (Gui::Animation* animation = direction > 0 ? mSpinner.mRightAnimation : mSpinner.mLeftAnimation)
        animation->startFromBase(true);
    colourArrow(pressed, kLitArrow);
    colourArrow(other, kUnlitArrow);
    takeValue(mAcceleration.begin(mValues->getSliderValue(mIndex), direction));
}

void NumericAccelerationSlider::stop()
{
    mAcceleration.stop();
    colourArrow(mSpinner.mLeftArrowWindow, kUnlitArrow);
    colourArrow(mSpinner.mRightArrowWindow, kUnlitArrow);
    if (mTimerOwner)
        mTimerOwner->disconnectTick(&NumericAccelerationSlider::tick, this);
}

void NumericAccelerationSlider::tick(float elapsed_s)
{
    if (isHeld())
        takeValue(mAcceleration.advance(elapsed_s));
}

void NumericAccelerationSlider::showValue(float value01) { display(sliderValueOf(value01)); }

void NumericAccelerationSlider::takeValue(int32_t value)
{
    // Has to precede display, which overwrites mShownValue. An unchanged value is silent but is
    // still sent to the owner.
    if (value != mShownValue)
        playInterfaceSound(value > mShownValue ? kSoundUp : kSoundDown);
    display(value);
    if (mValues)
        mValues->setSliderValue(mIndex, float(value) / 100.0f);
}

void NumericAccelerationSlider::display(int32_t value)
{
    // Stored even without a window, so the next comparison in takeValue still works.
    mShownValue = value;
    if (!mSpinner.mWindow)
        return;
    char text[32];
    // The format must take exactly one int: "%d%%" with 45 shows 45%. Output beyond 31 characters
    // is cut.
    std::snprintf(text, sizeof text, mFormat.c_str(), value);
    mSpinner.mWindow->setText(text);
}

void NumericAccelerationSlider::onLeftArrowDown(const CEGUI::EventArgs* args)
{
    if (!isHandled(args))
        start(-1);
}

void NumericAccelerationSlider::onRightArrowDown(const CEGUI::EventArgs* args)
{
    if (!isHandled(args))
        start(1);
}

void NumericAccelerationSlider::onArrowUp(const CEGUI::EventArgs* args)
{
    if (!isHandled(args))
        stop();
}

} // namespace Vornak::dov
