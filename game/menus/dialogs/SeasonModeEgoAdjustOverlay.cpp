/*
 * Fits the shared ego slot dialog to season mode by giving it a table of windows, stories and a
 * warning rule, and by undoing the edit on a cancel.
 */
#include "game/menus/dialogs/SeasonModeEgoAdjustOverlay.h"

#include "engine/core/reflection/PClassDescriptorForType.h"

namespace Vornak::dov {

// The ego control and the prompts are the object's own: made by the constructor only.
PLINTH_CLASS_DESCRIPTOR(sSeasonModeEgoAdjustOverlayClass,
                        Plinth::PCompiledClassDescriptor<SeasonModeEgoAdjustOverlay, EgoSlotDialog,
                                                         Plinth::PClassDescriptorConstructedInPlace>(
                            "SeasonModeEgoAdjustOverlay"));

// The warning is for a season that would drop out of trophy range: one at kTrophyEgo set to
// kTrophyEgo - 1 warns, one already below it does not. The text takes the season's ego first, then
// the new one.
const EgoSlotDialog::Description SeasonModeEgoAdjustOverlay::kDescription{
    .mLayout = "SeasonEgoAdjust",
    .mOpenStory = "SeasonModeEgoAdjustmentOverlay_Open",
    .mCancelStory = "SeasonModeEgoAdjustmentOverlay_Cancel",
    .mAcceptStory = "SeasonModeEgoAdjustmentOverlay_Ok",
    .mAcceptWindow = "EgoAdjust/Content/LowerBox_Container/ButtonOkay",
    .mCancelWindow = "EgoAdjust/Content/LowerBox_Container/ButtonCancel",
    .mEgoControl = "EgoAdjust/Content/DialogBox/EgoControl",
    .mEgoModeButton = "EgoAdjust/Content/LowerBox_Container/ButtonEgoMode",
    .mWarningBox = "EgoAdjust/Content/WarningBox",
    .mWarns = [](uint32_t seasonEgo, uint32_t ego) { return ego < kTrophyEgo && seasonEgo >= kTrophyEgo; },
    .mWarning = "warning: season is currently being played at ego %d. Changing ego to %d will lower the average ego "
                "of the season and may prevent the unlocking of the DOV Master Trophy!",
};

void SeasonModeEgoAdjustOverlay::onCancel(const ButtonEvent* event)
{
    // The base handles the cancel first, so the egos from the opening are written to slot 0 last.
    EgoSlotDialog::onCancel(event);
    if (mRecord)
        setSlotEgos(mRecord->mSlots[0], mEgosAtOpen);
}

} // namespace Vornak::dov
