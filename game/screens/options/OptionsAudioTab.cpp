/*
 * Runs the volume rows, which write straight into the user options. Each slider is given this tab
 * as its value store, so a held row calls back into setSliderValue, while the tab decides which
 * row receives direction input. highlight moves mHighlighted, the hovered label and the focus
 * together. Holds are stopped on a row change and on exit, since a slider otherwise keeps ticking
 * by itself.
 */
#include <CEGUI/Window.h>

#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/menus/framework/MenuEntity.h"
#include "game/screens/options/OptionsHost.h"
#include "game/screens/options/OptionsMenu.h"

namespace Vornak::dov {

using Audio = OptionsMenu::OptionsMenuStateAudio;

namespace {

// Effects, music, umpire and crowd: the volume groups' order.
constexpr const char* kSliderNames[Audio::kRowCount] = {
    "OptionsMenu/Content/Audio/OptionsBox/EffectsVolume", "OptionsMenu/Content/Audio/OptionsBox/MusicVolume",
    "OptionsMenu/Content/Audio/OptionsBox/UmpireVolume", "OptionsMenu/Content/Audio/OptionsBox/CrowdVolume"};
constexpr const char* kLabelNames[Audio::kRowCount] = {
    "OptionsMenu/Content/Audio/OptionsBox/EffectsVolumeLabel", "OptionsMenu/Content/Audio/OptionsBox/MusicVolumeLabel",
    "OptionsMenu/Content/Audio/OptionsBox/UmpireVolumeLabel", "OptionsMenu/Content/Audio/OptionsBox/CrowdVolumeLabel"};

} // namespace

void Audio::setUp(Gui::Layout& layout)
{
    setUpButtons(layout);
    for (uint32_t i = 0; i < kRowCount; ++i)
        mSliders[i].setup(layout, kSliderNames[i], componentOf<Game::SimulationComponent>(mMenu), "%d%%", i, *this,
                          mStateConnections);
    mLabels.initialise(layout, kLabelNames, &Audio::onLabelPressed, this, mStateConnections);
    // Needs the label windows, so it follows their initialisation; the labels are given the arrow
    // only if its own setup succeeds.
    if (mArrow.setUp(layout.getWindow("OptionsMenu/Content/AudioArrow"), mLabels.mWindows[0]) == Plinth::PE_OK)
        mLabels.mHighlight = &mArrow;
}

Plinth::PResult Audio::enter(StateMachineMenu& menu, float& time_s)
{
    if (const Plinth::PResult result = OptionsMenuStateBase::enter(menu, time_s))
        return result;
    // Volumes take effect as they move: there is nothing to confirm.
    showDone(false);
    // showValue neither sounds nor writes back, so entering the tab leaves the stored volumes
    // alone.
    for (uint32_t i = 0; i < kRowCount; ++i)
        mSliders[i].showValue(getSliderValue(i));
    focusOption(&mSliders[0]);
    mHighlighted = 0;
    return Plinth::PE_OK;
}

Plinth::PResult Audio::exit(StateMachineMenu& menu, float& time_s)
{
    const Plinth::PResult result = State::exit(menu, time_s);
    resetInputRows();
    mArrow.fadeOut();
    return result;
}

void Audio::onInputAction(NavigationDirection direction)
{
    switch (direction) {
    case NavigationDirection::Up:
        // Adding the row count first avoids going below zero in unsigned arithmetic: with four
        // rows, 0 becomes (0 + 4 - 1) % 4 = 3.
        highlight((mHighlighted + kRowCount - 1) % kRowCount);
        break;
    case NavigationDirection::Down:
        highlight((mHighlighted + 1) % kRowCount);
        break;
    case NavigationDirection::None:
    case NavigationDirection::Left:
    case NavigationDirection::Right:
        // None is passed on as well, because it is what ends a hold.
        mSliders[mHighlighted].onInput(*this, direction);
        break;
    default:
        break;
    }
}

void Audio::highlight(uint32_t index)
{
    // Stops the old row first; once mHighlighted changes, None would go to the new row and the old
    // one would keep moving.
    resetInputRows();
    mHighlighted = index % kRowCount;
    hover(mLabels.mWindows[mHighlighted]);
    // The highlighted row's value takes the highlighted label's font.
    for (uint32_t i = 0; i < kRowCount; ++i) {
        Gui::Window* label = mLabels.mWindows[i];
        Gui::Window* value = mSliders[i].getWindow();
        // Comes after hover so that the font copied is the label's present one; the other rows are
        // copied too, so a row just left is updated as well.
        if (label && value && label->getWindow() && value->getWindow())
            value->getWindow()->setFont(label->getWindow()->getFont());
    }
    focusOption(&mSliders[mHighlighted]);
}

void Audio::onLabelPressed(const ButtonEvent* event)
{
    if (event)
        highlight(event->mIndex);
}

void Audio::restoreDefaults()
{
    for (uint32_t i = 0; i < kRowCount; ++i) {
        setSliderValue(i, kDefaultVolume01);
        // setSliderValue changes only the stored volume, so the number is refreshed separately.
        mSliders[i].showValue(kDefaultVolume01);
    }
}

void Audio::resetInputRows()
{
    for (NumericAccelerationSlider& slider : mSliders)
        slider.stop();
}

float Audio::getSliderValue(uint32_t index) const
{
    return index < kRowCount ? getOptionsHost().getUserOptions().mVolumes01[index] : 0.0f;
}

void Audio::setSliderValue(uint32_t index, float value01)
{
    if (index >= kRowCount)
        return;
    OptionsHost& host = getOptionsHost();
    // Edits a copy of the whole record, so the other options are handed back as they were.
    db::Options options = host.getUserOptions();
    options.mVolumes01[index] = value01;
    host.setUserOptions(options);
}

} // namespace Vornak::dov
