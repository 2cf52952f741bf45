#pragma once
// The two sides of the match and the users playing them: a record per team (home first) holding
// the match set-up's side, and four role slots, pitching, fielding, batting and baserunning, which
// follow the sides' users at every at-bat. An empty slot means the computer plays that role. A
// role whose user has left the host's local users (his pad unplugged) is the computer's from the
// next play's start on, until a play starts with him joined again.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "events/GameEvents.h"
#include "game/characters/appearance/TeamUniformLook.h"
#include "game/season/teams/MatchTeam.h"

namespace Vornak::Input {
class InputOwner;
} // namespace Vornak::Input

namespace Vornak::dov {

class BaseballCharacter;
class Batting;
class GameStateRoot;
struct LineupEntry;

// The pitcher on the mound as the pitching controllers see him: they ask him to pitch.
class PitchStarter {
public:
    virtual void startPitch() = 0;

protected:
    ~PitchStarter() = default;
};

struct GameStateTeamRecord {
    // A user plays the side; false for the computer's side or none.
    bool hasUser() const { return mTeam && mTeam->hasUser(); }

    bool mIsHome = false;
    // Filled from the database as the match is built.
    std::string mName;
    MatchTeamRef mTeam;
    // What the team's players wear in common; made on the first player's request.
    std::unique_ptr<TeamUniformLook> mUniform;
    // The team's players as the match made them, each with his line-up entry.
    struct Player {
        const LineupEntry* mEntry = nullptr;
        BaseballCharacter* mCharacter = nullptr;
    };
    std::vector<Player> mPlayers;
};

enum class UserRole : uint32_t { Pitching, Fielding, Batting, Baserunning };
constexpr uint32_t kUserRoleCount = 4;

// The egos of a user slot, in their order.
enum class EgoDiscipline : uint32_t { Batting, Baserunning, Pitching, Fielding };

class GameStateTeams {
public:
    // Takes the match set-up's two sides, home and away; every role slot empty.
    explicit GameStateTeams(GameStateRoot& root);
    GameStateTeams(const GameStateTeams&) = delete;
    GameStateTeams& operator=(const GameStateTeams&) = delete;

    GameStateTeamRecord& getHome() { return mHome; }
    GameStateTeamRecord& getAway() { return mAway; }
    const GameStateTeamRecord& getHome() const { return mHome; }
    const GameStateTeamRecord& getAway() const { return mAway; }
    // The away team bats in the top half, the home team in the bottom half.
    const GameStateTeamRecord& getBattingRecord() const;
    const GameStateTeamRecord& getFieldingRecord() const;

    const UserSlot& getSlot(UserRole role) const { return mSlots[uint32_t(role)]; }
    bool isUserPlaying(UserRole role) const { return !getSlot(role).isEmpty(); }
    // The joined local user who plays the role; null for the computer, and without local users.
    Input::InputOwner* findRoleOwner(UserRole role) const;
    // The ego weight of the role's user in one discipline.
    float getEgoWeight(UserRole role, EgoDiscipline discipline) const;

    // The batting side's line-up entry whose batting-order number is its current batting position;
    // null when none has it.
    const LineupEntry* findCurrentBatterEntry() const;
    // Copies that batter's key; leaves `batter` as it was when there is none.
    void getCurrentBatter(PlayerKey& batter) const;
    // That batter's player; null when there is none or the match made no player for him.
    BaseballCharacter* findCurrentBatter() const;
    // The hand flags for the coming at-bat, from the fielding side's pitcher and the current batter
    // (or the debug overrides).
    void prepareBattingSide();

    std::array<UserSlot, kUserRoleCount> mSlots;
    bool mPitchingHandFlag = false;
    bool mBattingHandFlag = false;
    // Written and read by the players' defense and offense states.
    void* mDefenseState = nullptr;
    void* mOffenseState = nullptr;
    // The batting state of the batter in the box, which the batting controllers drive; null when
    // nobody bats.
    Batting* mCurrentBatting = nullptr;
    // Set at every play's start and cleared as the pitch starts: no line-up change after that.
    bool mPlayStarted = false;
    // The pitcher now on the mound; null until one takes it.
    PitchStarter* mCurrentPitching = nullptr;
    // Raised while one player takes over another's state.
    bool mSubstitutionInProgress = false;
    // An in-game line-up change waiting for the next play, whose start the line-up screen takes it
    // at (a match without the screen leaves it standing).
    void* mPendingLineupRequest = nullptr;

private:
    void onAtBatStarting(AtBatStarting event);
    void onPlayStarting(PlayStarting event);

    // Empties the slots of users who have left, and gives back those of users who joined again.
    void followLocalUsers();

    GameStateRoot& mRoot;
    // Per role, the at-bat's user whose slot is empty while he is away.
    std::array<UserSlot, kUserRoleCount> mAwaySlots;
    GameStateTeamRecord mHome;
    GameStateTeamRecord mAway;
};

} // namespace Vornak::dov
