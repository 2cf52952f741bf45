#pragma once
// The season's ego adjustment, on the entity named "SeasonModeEgoAdjustOverlay" (layout
// "SeasonEgoAdjust"): when a season starts or goes on, its player may change the egos of the
// season side's first slot. An accept keeps the change; a cancel puts back the egos the slot had
// when the dialog opened. The warning shows while the slot's smallest ego is below the top
// trophy's ego and the season is played at that ego or more; the owner alone drives the dialog.
#include <cstdint>

#include "base/Connection.h"
#include "game/menus/framework/ScreenEntityBuilder.h"
#include "game/screens/shared/session/EgoSlotDialog.h"
#include "game/season/teams/MatchTeam.h"

namespace Vornak::dov {

class SeasonModeEgoAdjustOverlay : public EgoSlotDialog {
public:
    PLINTH_REFLECTED_CLASS(SeasonModeEgoAdjustOverlay);

    static constexpr const char* kEntityName = "SeasonModeEgoAdjustOverlay";
    static const Description kDescription;
    static constexpr ScreenEntityRow kEntityRow{
        .mEntityName = kEntityName,
        .mLayouts = "harvo/media/gui/front_end_ui.ags#SeasonEgoAdjustLayouts",
        .mStories = "harvo/media/gui/animations/ConfirmationDialogAnimations.ags#"
                    "SeasonModeEgoAdjustmentOverlay_anim_stories",
        .mInput = true,
    };

    SeasonModeEgoAdjustOverlay() : EgoSlotDialog(kDescription) {}

    // The slot's egos at open go back.
    void onCancel(const ButtonEvent* event) override;

    // Opens for the owner on the first slot of the season side's record, in a season played at
    // `seasonEgo`; `outcome` receives the connection of `handler` on `caller`, which the caller
    // keeps to hear the answer, then reads the egos from the record. Without a record nothing
    // opens and `outcome` is empty.
    template <class Caller>
    void show(Event::ConnectionHandle& outcome, void (Caller::*handler)(Input::InputOwner*), Caller* caller,
              Input::InputOwner* owner, const Plinth::PEntity* callerEntity, MatchTeamRef record, uint32_t seasonEgo)
    {
        outcome = Event::ConnectionHandle();
        if (!record)
            return;
        hold(record);
        mEgosAtOpen = record->mSlots[0].mEgos;
        mSeasonEgo = seasonEgo;
        outcome = open(handler, caller, owner, callerEntity);
        present(owner, 0, true, InputOwnerMode::Claimed);
    }

    const Egos& getEgosAtOpen() const { return mEgosAtOpen; }

private:
    Egos mEgosAtOpen{kDefaultEgo, kDefaultEgo, kDefaultEgo, kDefaultEgo};
};

} // namespace Vornak::dov
