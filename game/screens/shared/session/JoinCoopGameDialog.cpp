/*
 * Seats a joining user in a free slot of a side's record and lets them choose its egos. The show
 * checks for room, holds the record and opens the dialog before the user is seated, and seating
 * claims the slot at once, so an accept has nothing left to write while a cancel has to empty the
 * slot again.
 */
#include "game/screens/shared/session/JoinCoopGameDialog.h"

#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/screens/shared/session/SlotUsers.h"
#include "game/season/records/SeasonRecords.h"

namespace Vornak::dov {

// The outcome's connections, the ego control and the prompts are the object's own: made by the
// constructor only.
PLINTH_CLASS_DESCRIPTOR(sJoinCoopGameDialogClass,
                        Plinth::PCompiledClassDescriptor<JoinCoopGameDialog, EgoSlotDialog,
                                                         Plinth::PClassDescriptorConstructedInPlace>(
                            "JoinCoopGameDialog"));

const EgoSlotDialog::Description JoinCoopGameDialog::kDescription{
    .mLayout = "JoinCoopGameOverlay",
    .mOpenStory = "JoinCoopGameDialog_Open",
    .mCancelStory = "JoinCoopGameDialog_Cancel",
    .mAcceptStory = "JoinCoopGameDialog_Ok",
    .mAcceptWindow = "JoinCoopGame/Content/LowerBox_Container/ButtonOkay",
    .mCancelWindow = "JoinCoopGame/Content/LowerBox_Container/ButtonCancel",
    .mEgoControl = "JoinCoopGame/Content/DialogBox/EgoControl",
    .mEgoModeButton = "JoinCoopGame/Content/LowerBox_Container/ButtonEgoMode",
    .mWarningBox = "JoinCoopGame/Content/WarningBox",
    .mWarning = coopJoinWarning,
};

void JoinCoopGameDialog::release()
{
    mResultConnections.disconnectAll();
    EgoSlotDialog::release();
}

// A null record counts as full, so show returns before it holds a record or connects the caller.
bool JoinCoopGameDialog::hasFreeSlot(const MatchTeam* record)
{
    return record && (record->mSlots[0].isEmpty() || record->mSlots[1].isEmpty());
}

// Relies on show having found a record with a free slot. The claimed index is kept because
// onCancel needs it to undo the claim.
void JoinCoopGameDialog::seat(Input::InputOwner* owner)
{
    // The joining player starts from the first player's egos.
    mSlotIndex = uint32_t(mRecord->claimUserSlot(slotUserWord(owner), mRecord->mSlots[0].mEgos));
    present(owner, mSlotIndex, mRecord->mSeasonSide, InputOwnerMode::Open);
}

void JoinCoopGameDialog::onCancel(const ButtonEvent* event)
{
    EgoSlotDialog::onCancel(event);
    // Closing drops the record, so a cancel that comes after it has no slot to clear.
    if (mRecord)
        mRecord->mSlots[mSlotIndex].mUser = 0;
}

} // namespace Vornak::dov
