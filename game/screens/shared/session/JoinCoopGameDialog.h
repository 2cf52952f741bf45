#pragma once
// A second player joining a side, on the entity named "JoinCoopGameDialog" (layout
// "JoinCoopGameOverlay"): the joining user (the owner) takes the first free player slot of the
// side's record, starting from the egos of the side's first slot, and chooses its own. An accept
// keeps the player in the slot; a cancel, or the joining user's leaving, takes the user out again
// but leaves the egos there. On a season side the warning shows while the season is played at the
// top trophy's ego or more, above the new player's smallest ego. The caller hears the answer once:
// its connection goes after the first delivery.
#include <cstdint>

#include "base/SingularConnectionManager.h"
#include "game/menus/framework/ScreenEntityBuilder.h"
#include "game/screens/shared/session/EgoSlotDialog.h"
#include "game/season/teams/MatchTeam.h"

namespace Vornak::dov {

class JoinCoopGameDialog : public EgoSlotDialog {
public:
    PLINTH_REFLECTED_CLASS(JoinCoopGameDialog);

    static constexpr const char* kEntityName = "JoinCoopGameDialog";
    static const Description kDescription;
    static constexpr ScreenEntityRow kEntityRow{
        .mEntityName = kEntityName,
        .mLayouts = "harvo/media/gui/SharedUIScreens.ags#JoinCoopGameLayouts",
        .mStories = "harvo/media/gui/animations/ConfirmationDialogAnimations.ags#JoinCoopGameDialog_anim_stories",
        .mInput = true,
    };

    JoinCoopGameDialog() : EgoSlotDialog(kDescription) {}

    void release() override;
    // The joining user leaves the slot again.
    void onCancel(const ButtonEvent* event) override;

    // Opens for the joining user on the side's record; `handler` on `caller` hears the answer
    // once. Nothing opens, and nobody hears, without a record or when both its slots are taken.
    template <class Caller>
    void show(void (Caller::*handler)(Input::InputOwner*), Caller* caller, Input::InputOwner* owner,
              const Plinth::PEntity* callerEntity, MatchTeamRef record)
    {
        if (!hasFreeSlot(record.get()))
            return;
        hold(record);
        mResultConnections.add(open(handler, caller, owner, callerEntity));
        seat(owner);
    }

    // The ego the season is played at, as the season's database gives it; 0 until then.
    void setSeasonEgo(uint32_t ego) { mSeasonEgo = ego; }
    // The slot the joining user took.
    uint32_t getSlotIndex() const { return mSlotIndex; }

private:
    static bool hasFreeSlot(const MatchTeam* record);
    void seat(Input::InputOwner* owner);

    Event::SingularConnectionManager mResultConnections;
    uint32_t mSlotIndex = 0;
};

} // namespace Vornak::dov
