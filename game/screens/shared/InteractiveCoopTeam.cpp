/*
 * Keeps the two seat controls in step with the shared team record, which is the one place that
 * says who sits where. Seating, clearing and a user's removal change the record first, then redraw
 * the seat and attach the input again so that the prompt matches. The team has to be set before
 * the seats can show anyone, and the prompt is refreshed only once an input has been attached.
 */
#include "game/screens/shared/InteractiveCoopTeam.h"

#include "game/menus/framework/MenuHost.h"
#include "game/screens/shared/session/SlotUsers.h"

namespace Vornak::dov {

void InteractiveCoopTeam::setSharedTeam(MatchTeam* team) { mSeats.mAssignment = team; }

void InteractiveCoopTeam::setUpPlayerTags(Gui::Layout& layout, const char* firstWindow, const char* secondWindow,
                                          Event::ConnectionManager& connections)
{
    mSeats.setUp(layout, firstWindow, secondWindow, EgoLabelMode::Full, EgoLabelStyle::Disciplines, connections);
    for (uint32_t seat = 0; seat < MatchTeam::kSlotCount; ++seat)
        refreshSeat(seat);
    // Dropped first, so the old connection is gone even when the host offers no removal source.
    mRemovalConnection.reset();
    if (Event::ImmediateSource<Input::InputOwner*>* removed = getMenuHost().getLocalUserSource(LocalUserChange::Removed))
        mRemovalConnection = removed->connect(&InteractiveCoopTeam::onUserRemoved, this);
}

void InteractiveCoopTeam::attach(Game::InputComponent& input, Game::SimulationComponent* updateSource, uint32_t flags)
{
    mSeats.attach(input, updateSource, flags);
}

int32_t InteractiveCoopTeam::seat(const Input::InputOwner& user, const Egos& egos)
{
    MatchTeam* team = getSharedTeam();
    if (!team)
        return -1;
    // A user already seated keeps the seat, and the egos passed in are then not used.
    int32_t seat = findSeat(user);
    if (seat < 0)
        seat = team->claimUserSlot(slotUserWord(&user), egos);
    if (seat >= 0) {
        refreshSeat(uint32_t(seat));
        refreshPrompt();
    }
    return seat;
}

int32_t InteractiveCoopTeam::findSeat(const Input::InputOwner& user) const
{
    const MatchTeam* team = getSharedTeam();
    return team ? team->findSlot(slotUserWord(&user)) : -1;
}

void InteractiveCoopTeam::clearSeat(uint32_t seat)
{
    if (MatchTeam* team = getSharedTeam(); team && seat < MatchTeam::kSlotCount) {
        team->mSlots[seat] = UserSlot();
        refreshSeat(seat);
        refreshPrompt();
    }
}

void InteractiveCoopTeam::refreshSeat(uint32_t seat)
{
    MatchTeam* team = getSharedTeam();
    if (!team || seat >= MatchTeam::kSlotCount)
        return;
    UserSlot& player = team->mSlots[seat];
    EgoControl& control = mSeats.mControls[seat];
    // The control gets a pointer into the team record itself, or null for an empty seat.
    control.setSlot(player.isEmpty() ? nullptr : &player);
    control.alignArrows();
}

void InteractiveCoopTeam::onUserRemoved(Input::InputOwner* user)
{
    const MatchTeam* team = getSharedTeam();
    // Only the second seat is freed here; a removed user in the first one stays in the record.
    if (user && team && !team->mSlots[1].isEmpty() && team->mSlots[1].mUser == slotUserWord(user))
        releaseCoopSeat();
}

void InteractiveCoopTeam::releaseCoopSeat() { clearSeat(1); }

// The prompt follows the second seat: join while it is free, leave while it is taken; on the same
// input with the flags the seats had.
void InteractiveCoopTeam::refreshPrompt()
{
    Game::InputComponent* input = mSeats.mInput;
    if (input && (mSeats.mFlags & EgoControlPair::kCoopPrompt) != 0)
        mSeats.attach(*input, mSeats.mControls[0].mUpdateSource, mSeats.mFlags);
}

} // namespace Vornak::dov
