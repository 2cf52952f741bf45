/*
 * Keeps two ego controls and one co-op prompt in step with a side's assignment record. The set-up
 * places the controls on their windows and hands them the occupied slots; attaching then gives
 * them input and picks either the join or the leave binding, and clearing undoes the attach. A
 * press leaves the record as it is and only travels on to the screen through one of two sources.
 */
#include "game/screens/shared/session/EgoControlPair.h"

#include "game/input/DeviceEvent.h"
#include "game/input/InputBinding.h"
#include "game/screens/shared/session/SlotUsers.h"

namespace Vornak::dov {

void EgoControlPair::setUp(Gui::Layout& layout, const char* firstWindow, const char* secondWindow,
                           EgoLabelMode labelMode, EgoLabelStyle style, Event::ConnectionManager& connections)
{
    const char* windows[MatchTeam::kSlotCount] = {firstWindow, secondWindow};
    for (uint32_t slot = 0; slot < MatchTeam::kSlotCount; ++slot) {
        EgoControl& control = mControls[slot];
        control.setUp(layout, windows[slot], labelMode, style, connections);
        // An empty slot is passed on as null, so its control has no slot to show or edit. With a
        // user in the first slot only, control 0 gets that slot and control 1 gets null.
        UserSlot* player = mAssignment ? &mAssignment->mSlots[slot] : nullptr;
        control.setSlot(player && !player->isEmpty() ? player : nullptr);
    }
}

void EgoControlPair::attach(Game::InputComponent& input, Game::SimulationComponent* updateSource, uint32_t flags)
{
    // Has to come before the new values are stored: it needs the old mInput to find the earlier
    // bindings, and it zeroes mFlags and mInput.
    clearBinding();
    for (EgoControl& control : mControls)
        control.setInput(&input, updateSource, flags);
    mFlags = flags;
    mInput = &input;
    if ((flags & kCoopPrompt) == 0)
        return;
    // The second slot alone decides which prompt is bound, and it is read just once here, so a
    // user joining or leaving changes the prompt only at the next attach. Without a record the
    // word counts as 0 and the join prompt is bound.
    const uint32_t second = mAssignment ? mAssignment->mSlots[1].mUser : 0;
    if (second != 0) {
        // Only the second human leaves; a user who is not joined has no prompt.
        if (Input::InputOwner* user = findSlotUser(second))
            Game::InputBinding::connect(input, mCoopPrompt, kLeaveAction, Input::kInputPressed, user,
                                        &EgoControlPair::onLeaveAction, this);
    } else {
        Game::InputBinding::connect(input, mCoopPrompt, kJoinAction, Input::kInputPressed, nullptr,
                                    &EgoControlPair::onJoinAction, this);
    }
    setCoopPromptLive(false);
}

void EgoControlPair::clearBinding()
{
    // Which of the two handlers was bound is not recorded, so both are disconnected.
    if (mInput) {
        mInput->getBindings().disconnect(&EgoControlPair::onJoinAction, this);
        mInput->getBindings().disconnect(&EgoControlPair::onLeaveAction, this);
    }
    mCoopPrompt.reset();
    mFlags = 0;
    mInput = nullptr;
    for (EgoControl& control : mControls)
        control.setInput(nullptr, nullptr, 0);
}

void EgoControlPair::setCoopPromptLive(bool live)
{
    // The handle is empty without kCoopPrompt, after clearBinding, and when the second slot's user
    // was not found as joined.
    if (!mCoopPrompt)
        return;
    if (live)
        mCoopPrompt->resume();
    else
        mCoopPrompt->suspend();
}

void EgoControlPair::onJoinAction(const Input::DeviceEvent* event)
{
    // A null event still raises the source, with a null user, so listeners have to expect one.
    mJoinRequested.raise(event ? event->mUser : nullptr);
}

void EgoControlPair::onLeaveAction(const Input::DeviceEvent* event)
{
    mLeaveRequested.raise(event ? event->mUser : nullptr);
}

} // namespace Vornak::dov
