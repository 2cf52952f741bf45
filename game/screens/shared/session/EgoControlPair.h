#pragma once
// The two ego controls of one team side on the set-up, season and match screens, one per user
// slot of the side's assignment record, and the side's co-op prompt: while the second slot is
// free any local user may ask to join, while it is taken its user may ask to leave. A screen
// attaches the pair each time a page that shows it is entered, so the prompt always matches the
// side's humans; what joining and leaving do is the screen's, told through the two sources.
#include <array>
#include <cstdint>

#include "base/Connection.h"
#include "base/ImmediateSource.h"
#include "game/screens/shared/session/EgoControl.h"
#include "game/season/teams/MatchTeam.h"

namespace Vornak::Input {
class InputOwner;
} // namespace Vornak::Input

namespace Vornak::Game {
class InputComponent;
class SimulationComponent;
} // namespace Vornak::Game
namespace Vornak::Gui {
class Layout;
}
namespace Vornak::Input {
struct DeviceEvent;
}

namespace Vornak::dov {

class EgoControlPair {
public:
    // attach's flag that binds the co-op prompt; EgoControl::kEditable makes the controls
    // editable.
    static constexpr uint32_t kCoopPrompt = 1;
    static constexpr const char* kJoinAction = "NAV_JOIN_COOP_GAME";
    static constexpr const char* kLeaveAction = "NAV_LEAVE_COOP_GAME";

    EgoControlPair() = default;
    EgoControlPair(const EgoControlPair&) = delete;
    EgoControlPair& operator=(const EgoControlPair&) = delete;

    void setAssignment(MatchTeam* assignment) { mAssignment = assignment; }
    // A new reference, null without a record.
    MatchTeamRef getAssignment() const { return mAssignment; }

    // Both controls on the two windows; each slot of the record that holds a user goes to its
    // control.
    void setUp(Gui::Layout& layout, const char* firstWindow, const char* secondWindow, EgoLabelMode labelMode,
               EgoLabelStyle style, Event::ConnectionManager& connections);
    // Clears the earlier bindings, gives both controls the input and flags (binding their
    // navigation and aligning their arrows) and, with kCoopPrompt, binds the prompt suspended:
    // the screen makes it live while the page is active.
    void attach(Game::InputComponent& input, Game::SimulationComponent* updateSource, uint32_t flags);
    // Drops the prompt's binding and the flags; both controls let go of their input.
    void clearBinding();
    void setCoopPromptLive(bool live);

    void onJoinAction(const Input::DeviceEvent* event);
    void onLeaveAction(const Input::DeviceEvent* event);

    std::array<EgoControl, MatchTeam::kSlotCount> mControls;
    uint32_t mFlags = 0;
    Game::InputComponent* mInput = nullptr;
    MatchTeamRef mAssignment;
    Event::ConnectionHandle mCoopPrompt;
    // The user that pressed the prompt.
    Event::ImmediateSource<Input::InputOwner*> mJoinRequested;
    Event::ImmediateSource<Input::InputOwner*> mLeaveRequested;
};

} // namespace Vornak::dov
