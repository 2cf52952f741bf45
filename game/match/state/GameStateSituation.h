#pragma once
// The game situation: score, count, outs, inning and the flags of the current play. A plain record
// that the game object, the rulings and the players write; the rulings that change the count,
// the outs or the score post their events at the root's component.
#include <cstdint>

#include "events/GameEventCodes.h"
#include "events/PlayerKey.h"

namespace Vornak::dov {

class GameStateRoot;

class GameStateSituation {
public:
    // Inning 1, top half, 0-0, nine innings scheduled until the root copies the match set-up's.
    explicit GameStateSituation(GameStateRoot& root);
    GameStateSituation(const GameStateSituation&) = delete;
    GameStateSituation& operator=(const GameStateSituation&) = delete;

    // Rules a player out and answers whether it was the half-inning's last out. An out beyond the
    // out limit is refused: false, nothing posted. Umpire signals go with every kind but
    // strikeouts and infield flies.
    bool ruleOut(const PlayerKey& player, int32_t kind, int32_t umpirePost, float signalStrength);
    // Counts a run for the batting team and posts it; a run that wins the game in its last half
    // also posts the walk-off.
    void scoreRun(const PlayerKey& runner);
    // Each answers whether the count reached its limit (walk, strikeout).
    bool addBall();
    bool addStrike(int32_t kind);
    // The play goes on after the pitch: the byte, the event, the clock's mark and the count of
    // pitches run on.
    void playAfterPitch(bool afterStrikeout, bool afterWalk);

    // The game-over test: in or past the last scheduled inning, the home team ahead after three
    // outs of a top half, or in a bottom half: runs differ after three outs, home ahead before.
    bool isGameOver() const;
    bool isHomeBatting() const { return !mTopHalf; }
    uint32_t getBattingTeamRuns() const { return mTopHalf ? mAwayRuns : mHomeRuns; }

    uint32_t mHomeRuns = 0;
    uint32_t mAwayRuns = 0;
    uint32_t mStrikes = 0;
    uint32_t mBalls = 0;
    uint32_t mOuts = 0;
    uint32_t mScheduledInnings = 9;
    uint32_t mInning = 1;
    // Set while the away team bats.
    bool mTopHalf = true;
    // Each rises as its team's at-bat starts.
    uint32_t mHomePlateAppearances = 0;
    uint32_t mAwayPlateAppearances = 0;
    // The per-play flags.
    bool mInfieldFlyInEffect = false;
    bool mTwoOutsBasesLoaded = false;
    // Some runner broke on the pitch; one of them is not forced.
    bool mRunnersGoing = false;
    bool mUnforcedRunnerGoing = false;
    bool mPlayAfterPitch = false;
    bool mAtBatOver = false;
    bool mAdvanceBattingOrder = false;
    uint32_t mRunnersAtPlayStart = 0;
    // The baserunner list's count, stored by the code that adds and removes runners.
    uint32_t mRunnerCount = 0;
    uint32_t mRunsThisPlay = 0;
    uint32_t mOutsThisPlay = 0;
    // Written by the baserunning code: a live ball the fielders play on, and a fielder's choice.
    bool mLiveBallPlay = false;
    bool mFieldersChoice = false;
    // A hit has been ruled on this play.
    bool mHitRuled = false;

private:
    GameStateRoot& mRoot;
};

} // namespace Vornak::dov
