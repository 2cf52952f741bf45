/*
 * Warns a season's player what a lower ego would cost, and undoes the change on cancel. The static
 * description hands the base dialog its window names, its stories and the warning function, so the
 * class itself adds just the cancel step. show() copies the first slot's egos before the dialog
 * opens, and onCancel writes that copy back.
 */
#include "game/screens/shared/session/SeasonModeEgoAdjustOverlay.h"

#include <cstdio>
#include <string>

#include "engine/core/reflection/PClassDescriptorForType.h"

namespace Vornak::dov {

// The ego control and the prompts are the object's own: made by the constructor only.
PLINTH_CLASS_DESCRIPTOR(sSeasonModeEgoAdjustOverlayClass,
                        Plinth::PCompiledClassDescriptor<SeasonModeEgoAdjustOverlay, EgoSlotDialog,
                                                         Plinth::PClassDescriptorConstructedInPlace>(
                            "SeasonModeEgoAdjustOverlay"));

namespace {

// A season played at the top trophy's ego or more loses it to any ego below that.
bool egoChangeWarning(uint32_t seasonEgo, uint32_t ego, std::string& text)
{
    // The warning needs both sides: a season at or above the trophy's ego and a new ego below it.
    // Otherwise the text is left as it was and false is returned.
    if (ego >= EgoSlotDialog::kTrophyEgo || seasonEgo < EgoSlotDialog::kTrophyEgo)
        return false;
    char warning[256];
    std::snprintf(warning, sizeof warning,
                  "warning: season is currently being played at ego %d. Changing ego to %d will lower the average "
                  "ego of the season and may prevent the unlocking of the DOV Master Trophy!",
                  int(seasonEgo), int(ego));
    text = warning;
    return true;
}

} // namespace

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
    .mWarning = egoChangeWarning,
};

void SeasonModeEgoAdjustOverlay::onCancel(const ButtonEvent* event)
{
    EgoSlotDialog::onCancel(event);
    // The write-back follows the base's handling, so the copy taken at open is the last thing
    // written to the slot here. With no record held there is nothing to restore.
    if (mRecord)
        setSlotEgos(mRecord->mSlots[0], mEgosAtOpen);
}

} // namespace Vornak::dov
