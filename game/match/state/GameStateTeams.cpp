/*
 * Decides which local user, or the computer, holds the batting, baserunning, pitching and fielding
 * roles, and finds the batting and fielding teams from the current half-inning. Each at-bat's
 * start assigns the roles afresh from the teams' occupied slots. Each play's start then compares
 * them with the users who are joined, parking the slot of one who left and restoring it when he is
 * back.
 */
#include "game/match/state/GameStateTeams.h"

#include <algorithm>

#include "game/match/setup/MatchSetup.h"
#include "game/match/state/GameStateDebugSwitches.h"
#include "game/match/state/RoleOwners.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateSituation.h"
#include "game/match/state/GameStateTime.h"

namespace Vornak::dov {

namespace {

// Two users take the two roles in turn: `first` gets the user at index `turn`, `second` the other;
// one user takes both; none leaves both to the computer.
void assignRoles(const MatchTeam::OccupiedSlots& users, uint32_t turn, UserSlot& first, UserSlot& second)
{
    switch (users.mCount) {
    case 0:
        first = UserSlot();
        second = UserSlot();
        break;
    case 1:
        first = *users.mSlots[0];
        second = *users.mSlots[0];
        break;
    default:
        // Only the first two users are used. Turn 0 gives the first role to user 0 and the second
        // to user 1; turn 1 exchanges them.
        first = *users.mSlots[turn % 2];
        second = *users.mSlots[(turn + 1) % 2];
        break;
    }
}

} // namespace

GameStateTeams::GameStateTeams(GameStateRoot& root) : mRoot(root)
{
    // The set-up must already name both teams, because later lookups go through these pointers
    // without a null check.
    const MatchSetup& setup = getMatchSetup();
    mHome.mIsHome = true;
    mHome.mTeam = setup.mHomeTeam;
    mAway.mTeam = setup.mAwayTeam;
    Game::SimulationComponent& component = root.getComponent();
    component.subscribe(&GameStateTeams::onAtBatStarting, this);
    component.subscribe(&GameStateTeams::onPlayStarting, this);
}

const GameStateTeamRecord& GameStateTeams::getBattingRecord() const
{
    return mRoot.getSituation().mTopHalf ? mAway : mHome;
}

const GameStateTeamRecord& GameStateTeams::getFieldingRecord() const
{
    return mRoot.getSituation().mTopHalf ? mHome : mAway;
}

Input::InputOwner* GameStateTeams::findRoleOwner(UserRole role) const
{
    const Input::InputOwnerList* users = findHostLocalUsers();
    return users ? findJoinedUser(*users, getSlot(role).mUser) : nullptr;
}

float GameStateTeams::getEgoWeight(UserRole role, EgoDiscipline discipline) const
{
    return egoWeight(getSlot(role).mEgos[uint32_t(discipline)]);
}

const LineupEntry* GameStateTeams::findCurrentBatterEntry() const
{
    return getBattingRecord().mTeam->mLineup.currentBatter();
}

void GameStateTeams::getCurrentBatter(PlayerKey& batter) const
{
    // With no current batter the caller's key is left as it was, so it should be initialised
    // beforehand.
    if (const LineupEntry* entry = findCurrentBatterEntry())
        batter = entry->getKey();
}

BaseballCharacter* GameStateTeams::findCurrentBatter() const
{
    const LineupEntry* entry = findCurrentBatterEntry();
    const std::vector<GameStateTeamRecord::Player>& players = getBattingRecord().mPlayers;
    const auto found = std::find_if(players.begin(), players.end(),
                                    [entry](const GameStateTeamRecord::Player& player) { return player.mEntry == entry; });
    // The entry is tested as well as the search result, because a null entry would match a player
    // whose own entry is null.
    return entry && found != players.end() ? found->mCharacter : nullptr;
}

void GameStateTeams::prepareBattingSide()
{
    const GameStateDebugSwitches& debug = getGameStateDebugSwitches();
    // The pitcher's hand is settled first because a batter with mBats 2 takes the opposite of it,
    // including an overridden one. A pitcher with mThrows 0 sets the pitching flag true, which
    // gives such a batter false. A side with neither an override nor a lineup entry keeps its
    // previous flag.
    const LineupEntry* pitcher = getFieldingRecord().mTeam->mLineup.findAtPosition(kPitcherPosition);
    if (debug.mPitchingHandOverride)
        mPitchingHandFlag = !debug.mPitchingHandValue;
    else if (pitcher)
        mPitchingHandFlag = pitcher->mThrows == 0;
    const LineupEntry* batter = findCurrentBatterEntry();
    if (debug.mBattingHandOverride)
        mBattingHandFlag = !debug.mBattingHandValue;
    else if (batter)
        mBattingHandFlag = batter->mBats == 2 ? !mPitchingHandFlag : batter->mBats == 0;
}

void GameStateTeams::onAtBatStarting(AtBatStarting)
{
    GameStateSituation& situation = mRoot.getSituation();
    uint32_t& plateAppearances =
        situation.isHomeBatting() ? situation.mHomePlateAppearances : situation.mAwayPlateAppearances;
    // The count before the increment is the turn, so a team's first at-bat has turn 0. Each team
    // has its own count, which lets its two users keep alternating from one inning to the next.
    const uint32_t turn = plateAppearances++;
    assignRoles(getBattingRecord().mTeam->occupiedSlots(), turn, mSlots[uint32_t(UserRole::Batting)],
                mSlots[uint32_t(UserRole::Baserunning)]);
    // The first listed user pitches the odd innings, the second the even ones.
    assignRoles(getFieldingRecord().mTeam->occupiedSlots(), situation.mInning + 1, mSlots[uint32_t(UserRole::Pitching)],
                mSlots[uint32_t(UserRole::Fielding)]);
    // Parked slots belong to the previous assignment; if kept, a returning user could be put into
    // a role the new one left to the computer.
    mAwaySlots = {};
    UserSlot& running = mSlots[uint32_t(UserRole::Baserunning)];
    UserSlot& fielding = mSlots[uint32_t(UserRole::Fielding)];
    // Comes after both assignments because it needs their results, and holds until the next at-bat
    // assigns the roles again.
    if (getGameStateDebugSwitches().mFieldingSwap && !running.isEmpty() && fielding.isEmpty())
        std::swap(running, fielding);
}

void GameStateTeams::followLocalUsers()
{
    // Without local users (a headless match) the slots are what the sides say.
    const Input::InputOwnerList* users = findHostLocalUsers();
    if (!users)
        return;
    // At most one of a role's two slots is occupied, since the at-bat's start empties the parked
    // one and a swap keeps it so. Swapping out a user who left therefore leaves the role empty,
    // and swapping back loses nobody.
    for (uint32_t role = 0; role < kUserRoleCount; ++role) {
        UserSlot& slot = mSlots[role];
        UserSlot& away = mAwaySlots[role];
        if (!slot.isEmpty() && !findJoinedUser(*users, slot.mUser))
            std::swap(slot, away);
        else if (slot.isEmpty() && !away.isEmpty() && findJoinedUser(*users, away.mUser))
            std::swap(slot, away);
    }
}

void GameStateTeams::onPlayStarting(PlayStarting)
{
    // The slots are brought up to date before the play is marked as started.
    followLocalUsers();
    mPlayStarted = true;
}

} // namespace Vornak::dov
