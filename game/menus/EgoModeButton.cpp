#include "game/menus/EgoModeButton.h"

#include "game/input/InputBinding.h"
#include "game/menus/EgoControl.h"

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

Plinth::PResult EgoModeButton::bindInput(Game::InputComponent& input, Game::Actor* owner)
{
    input.getBindings().disconnect(&ButtonControl::onInputAction, &mButton);
    Event::ConnectionHandle binding;
    return Game::InputBinding::connect(input, binding, kAction, Input::kInputPressed, owner,
                                       &ButtonControl::onInputAction, &mButton);
}

void EgoModeButton::switchMode()
{
    if (!mControl || !mControl->mSlot)
        return;
    UserSlot& slot = *mControl->mSlot;
    const uint32_t mode = mControl->mSplitMode ? 1 : 0;
    if (mModes.mCarryOver) {
        mModes.mValues[1] = slot.mEgos;
        mModes.mCarryOver = false;
    }
    mModes.mValues[mode] = slot.mEgos;
    const Egos& restored = mModes.mValues[1 - mode];
    for (uint32_t ego = 0; ego < restored.size(); ++ego)
        setEgoValue(slot, ego, restored[ego]);
    mControl->setSplitMode(mode == 0);
}

void EgoModeButton::onPressed(const ButtonEvent*)
{
    switchMode();
}

} // namespace Vornak::dov
