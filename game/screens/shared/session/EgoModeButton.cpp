/*
 * Swaps a slot's four egos between two stored sets as its ego control changes mode. Beginning
 * fills both sets, a noted change marks the split set as outdated, and a switch saves the slot's
 * egos, writes the other set into the slot and flips the control.
 */
#include "game/screens/shared/session/EgoModeButton.h"

#include "game/screens/shared/session/EgoControl.h"

namespace Vornak::dov {

void EgoModeButton::initialise(Gui::Layout& layout, const char* windowName, Event::ConnectionManager& connections,
                               EgoControl& control)
{
    mControl = &control;
    mButton.initialise(layout, windowName, ControllerButton::X, true, connections, &EgoModeButton::onPressed, this);
}

void EgoModeButton::begin(const Egos& egos)
{
    const uint32_t smallest = smallestEgo(egos);
    mModes.mCarryOver = false;
    mModes.mValues[0] = Egos{smallest, smallest, smallest, smallest};
    mModes.mValues[1] = egos;
}

void EgoModeButton::noteEgoChanged()
{
    if (mControl && !mControl->mSplitMode)
        mModes.mCarryOver = true;
}

Plinth::PResult EgoModeButton::bindInput(Game::InputComponent& input, Input::InputOwner* owner)
{
    return mButton.bindInputAction(input, kAction, owner);
}

void EgoModeButton::switchMode()
{
    if (!mControl || !mControl->mSlot)
        return;
    UserSlot& slot = *mControl->mSlot;
    const uint32_t mode = mControl->mSplitMode ? 1 : 0;
    // With a split set of 30, 50, 60, 70 and the single ego moved to 40, the flag turns the split
    // set into four 40s; without it the old four would return.
    if (mModes.mCarryOver) {
        mModes.mValues[1] = slot.mEgos;
        mModes.mCarryOver = false;
    }
    // Has to precede setSlotEgos, which replaces the egos saved here.
    mModes.mValues[mode] = slot.mEgos;
    setSlotEgos(slot, mModes.mValues[1 - mode]);
    mControl->setSplitMode(mode == 0);
}

void EgoModeButton::onPressed(const ButtonEvent*)
{
    switchMode();
}

} // namespace Vornak::dov
