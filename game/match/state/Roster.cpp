/*
 * Filters the line-up's entries into lists of bench players and can draw a new starting pitcher
 * from them. The lists are members that each query refills, so a returned reference shows the
 * result of the latest query of its kind.
 */
#include "game/match/state/Roster.h"

#include "game/season/teams/Lineup.h"

namespace Vornak::dov {

namespace {

constexpr std::string_view kRoleAbbreviations[] = {"", "SP", "RP", "CP"};

bool isAvailable(const LineupEntry& entry) { return entry.mGameState == GameState::Bench; }

} // namespace

PitcherRole pitcherRole(const LineupEntry& entry)
{
    if (!entry.isPitcher())
        return PitcherRole::None;
    // A second position outside 1 to 3 counts as no role, which also keeps the cast within the
    // abbreviation table.
    const int32_t role = entry.mSecondaryPositionID;
    return role >= 1 && role <= 3 ? PitcherRole(role) : PitcherRole::None;
}

std::string_view pitcherRoleAbbreviation(PitcherRole role) { return kRoleAbbreviations[uint32_t(role)]; }

template <typename Test>
const Roster::EntryList& Roster::collect(EntryList& list, Test test)
{
    list.clear();
    for (LineupEntry& entry : mLineup.getEntries()) {
        if (isAvailable(entry) && test(entry))
            list.push_back(&entry);
    }
    return list;
}

const Roster::EntryList& Roster::collectAvailablePitchers(PitcherRole role)
{
    if (role == PitcherRole::None)
        return mRoleLists[0];
    return collect(mRoleLists[uint32_t(role)], [role](const LineupEntry& entry) { return pitcherRole(entry) == role; });
}

const Roster::EntryList& Roster::collectAvailablePitchers()
{
    return collect(mPitchers, [](const LineupEntry& entry) { return entry.isPitcher(); });
}

const Roster::EntryList& Roster::collectAvailablePositionPlayers()
{
    return collect(mPositionPlayers, [](const LineupEntry& entry) { return !entry.isPitcher(); });
}

bool Roster::randomiseStartingPitcher(RandomState& random)
{
    const EntryList& starters = collectAvailablePitchers(PitcherRole::Starter);
    // The extra chance stands for no change: with four starters the draw is out of five, and a 4
    // keeps the current one. With no starters on the bench, 0 equals the size and nothing is
    // changed.
    const uint32_t drawn = randomChoice(random, uint32_t(starters.size()) + 1);
    const LineupEntry* current = mLineup.findAtPosition(kPitcherPosition);
    if (drawn == starters.size() || !current)
        return false;
    return mLineup.substitute(starters[drawn]->mRosterIndex, current->mRosterIndex, false);
}

} // namespace Vornak::dov
