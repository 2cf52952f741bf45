#pragma once
// The two seats of one side, shown by a pair of ego controls over the side's shared team record:
// each seat holds a local user and the four egos it plays with. The exhibition's sides and the
// season screens' top bars use it. The co-op prompt follows the second seat: while it is free any
// player may join it ("NAV_JOIN_COOP_GAME"), while it is taken its player may leave; when that
// player leaves the game, the seat is freed for a join again.
#include <cstdint>

#include "base/Connection.h"
#include "base/ConnectionManager.h"
#include "game/screens/shared/session/EgoControlPair.h"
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

namespace Vornak::dov {

class InteractiveCoopTeam {
public:
    // A counted reference to the record, the one held before released; the same record again
    // changes nothing.
    void setSharedTeam(MatchTeam* team);
    MatchTeam* getSharedTeam() const { return mSeats.mAssignment.get(); }

    // Both seats on the two windows showing the record's users, and the seat controls' input with
    // the co-op prompt; the removal handler is connected to the host's local-user-removed event,
    // replacing the connection held before.
    void setUpPlayerTags(Gui::Layout& layout, const char* firstWindow, const char* secondWindow,
                         Event::ConnectionManager& connections);
    void attach(Game::InputComponent& input, Game::SimulationComponent* updateSource, uint32_t flags);

    // The seat holding the user, else the first free one takes it with its egos; -1 when both
    // hold others.
    int32_t seat(const Input::InputOwner& user, const Egos& egos);
    // The seat of the user, -1 when neither holds it.
    int32_t findSeat(const Input::InputOwner& user) const;
    // The seat emptied and its control shown anew.
    void clearSeat(uint32_t seat);
    bool hasUser() const { return getSharedTeam() && getSharedTeam()->hasUser(); }
    // The seat's control shows its user (or nobody) again and re-aligns its arrows.
    void refreshSeat(uint32_t seat);

    void onUserRemoved(Input::InputOwner* user);

    EgoControlPair mSeats;

private:
    void releaseCoopSeat();
    void refreshPrompt();

    Event::ConnectionHandle mRemovalConnection;
};

} // namespace Vornak::dov
