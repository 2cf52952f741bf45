/*
 * Runs a dialog that edits the egos of one slot in place. Holding the record seeds the ego modes;
 * presenting then builds the control, gives it input and the slot, and binds the navigation, so a
 * concrete dialog holds first, opens, and presents last. Accept and cancel both just stop a
 * running adjustment here, and closing lets go of the slot and the record.
 */
#include "game/screens/shared/session/EgoSlotDialog.h"

#include <string>

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/gui/Layout.h"
#include "game/gui/Window.h"
#include "game/input/InputBinding.h"
#include "game/input/InputComponent.h"
#include "game/menus/framework/MenuEntity.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sEgoSlotDialogClass,
                        Plinth::PCompiledClassDescriptor<EgoSlotDialog, DialogOverlay,
                                                         Plinth::PClassDescriptorAbstract>("EgoSlotDialog"));

void EgoSlotDialog::initialise()
{
    DialogOverlay::initialise();
    setUp(mDescription.mOpenStory, mDescription.mCancelStory, mDescription.mAcceptStory, mDescription.mCancelWindow,
          mDescription.mAcceptWindow, false);
    // The prompt only keeps the control's address, so it can be tied to it before present sets the
    // control up; until the control has a slot, switchMode does nothing.
    if (Gui::Layout* layout = getDialogLayout())
        mEgoModeButton.initialise(*layout, mDescription.mEgoModeButton, getButtonConnections(), mEgoControl);
}

Gui::Layout* EgoSlotDialog::getDialogLayout() { return layoutOf(*this, mDescription.mLayout); }

void EgoSlotDialog::hold(MatchTeamRef record)
{
    mRecord = record;
    // The first slot is the seed whichever slot is presented later. The join dialog claims its
    // slot with these same egos, so the stored modes match what its control shows.
    if (mRecord)
        mEgoModeButton.begin(mRecord->mSlots[0].mEgos);
}

void EgoSlotDialog::present(Input::InputOwner* owner, uint32_t slotIndex, bool warn, InputOwnerMode mode)
{
    Game::InputComponent* input = componentOf<Game::InputComponent>(*this);
    if (Gui::Layout* layout = getDialogLayout()) {
        // Building the control leaves it without a slot, so the setSlot call has to follow.
        mEgoControl.setUp(*layout, mDescription.mEgoControl, EgoLabelMode::Full, EgoLabelStyle::Disciplines,
                          getButtonConnections());
        mEgoControl.setInput(input, getOwner(), EgoControl::kEditable);
        mWarningBox = layout->getWindow(mDescription.mWarningBox);
        if (mWarningBox)
            mWarningBox->hide();
        // No record, or an index of kSlotCount or more, gives the control null instead of an
        // address past the array.
        mEgoControl.setSlot(mRecord && slotIndex < MatchTeam::kSlotCount ? &mRecord->mSlots[slotIndex] : nullptr);
    }
    // A binding that fails leaves the warning unshown and the prompt to the pointer.
    if (input && warn) {
        Event::ConnectionHandle binding;
        Game::InputBinding::connect(*input, binding, "NAVUD", Input::kInputValue, owner,
                                    &EgoSlotDialog::refreshWarning, this);
    }
    if (input)
        mEgoModeButton.bindInput(*input, owner);
    bindNavigation(owner, mode);
    holdInputUntilOpened();
}

void EgoSlotDialog::onInputAction(NavigationDirection direction, Input::InputOwner*)
{
    switch (direction) {
    case NavigationDirection::Left:
    case NavigationDirection::Right:
        // The result is dropped: a step refused at the end leaves the highlight where it is.
        mEgoControl.stepDiscipline(direction);
        break;
    case NavigationDirection::Up:
    case NavigationDirection::Down:
        // The control's own "NAVUD" binding moves the ego.
        mEgoModeButton.noteEgoChanged();
        break;
    default:
        break;
    }
}

void EgoSlotDialog::onAccept(const ButtonEvent*) { mEgoControl.stopAdjusting(); }

void EgoSlotDialog::onCancel(const ButtonEvent*) { mEgoControl.stopAdjusting(); }

void EgoSlotDialog::onClosed()
{
    // The control holds a plain pointer into the record, so it lets go before the reference that
    // may keep the record alive is dropped.
    mEgoControl.setSlot(nullptr);
    mRecord = nullptr;
}

void EgoSlotDialog::refreshWarning(const Input::DeviceEvent*)
{
    const UserSlot* slot = editedSlot();
    if (!mWarningBox || !slot)
        return;
    // The smallest ego stands for the whole slot: 85, 70, 90 and 60 are judged as 60.
    const uint32_t ego = smallestEgo(slot->mEgos);
    std::string text;
    if (!mDescription.mWarning(mSeasonEgo, ego, text)) {
        mWarningBox->hide();
        return;
    }
    mWarningBox->setChildText(kWarningLabel, text.c_str());
    mWarningBox->show();
}

} // namespace Vornak::dov
