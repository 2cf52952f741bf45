#pragma once
// The filters that pick players still available to a team: pitchers by role, all pitchers, and
// position players (the bench the pinch hitters and runners come from). A player is available
// while he sits on the bench, never once he has played and been removed. The lists are views of
// the line-up's entries, valid until the line-up is reloaded.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/GlobalRandomState.h"

namespace Vornak::dov {

class Lineup;
struct LineupEntry;

// The template database keeps a pitcher's role in his second position: 1 starting pitcher,
// 2 relief pitcher, 3 closer. Other players have no role (0), whatever their second position.
enum class PitcherRole : int32_t { None = 0, Starter = 1, Reliever = 2, Closer = 3 };
PitcherRole pitcherRole(const LineupEntry& entry);
// "SP", "RP" or "CP"; empty for no role.
std::string_view pitcherRoleAbbreviation(PitcherRole role);

class Roster {
public:
    using EntryList = std::vector<LineupEntry*>;

    explicit Roster(Lineup& lineup) : mLineup(lineup) {}

    // Available pitchers of that role, in roster order; for no role, the general list as it was.
    const EntryList& collectAvailablePitchers(PitcherRole role);
    const EntryList& collectAvailablePitchers();
    const EntryList& collectAvailablePositionPlayers();

    // Draws one of the available starting pitchers or, with the last of count + 1 chances, keeps
    // the current starter; a drawn one changes places with the player now pitching. True when the
    // starter changed.
    bool randomiseStartingPitcher(RandomState& random);

private:
    template <typename Test>
    const EntryList& collect(EntryList& list, Test test);

    Lineup& mLineup;
    // Indexed by role; the general list at 0.
    std::array<EntryList, 4> mRoleLists;
    EntryList mPitchers;
    EntryList mPositionPlayers;
};

} // namespace Vornak::dov
