/*
 * Gives the batting side's states their shared steps: working out the batting side, walking to the
 * box or dugout, scoring, and posing for a home run. The walks go through PlayerTransition, which
 * is handed the spot and the state to take up next. Scoring hands the runner to ExitingRunner with
 * his run number, and that number later picks his celebration pose.
 */
#include "game/players/offense/Offense.h"

#include <cmath>

#include "base/GlobalRandomState.h"
#include "game/animation/BTFSMNode.h"
#include "game/animation/BTLookAtNode.h"
#include "game/characters/StateMachineData.h"
#include "game/match/ball/Ball.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateSituation.h"
#include "game/match/state/GameStateTeams.h"
#include "game/match/state/GameStateTime.h"
#include "game/physics/CharacterController.h"
#include "game/players/BaseballPlayerSim.h"
#include "game/season/teams/Lineup.h"

namespace Vornak::dov {

namespace {

using Vectormath::Scalar::Aos::Point3;
using Vectormath::Scalar::Aos::Vector3;

constexpr float kMojoReportDelay_s = 0.2f;
constexpr float kCelebrationReportDelay_s = 1.3f;
constexpr float kAlternateCelebrationChance = 0.3f;
constexpr int32_t kBoxSpotBattingRight = 10;
constexpr int32_t kBoxSpotBattingLeft = 11;
constexpr float kLookBack_m = 5.0f;
// The near ends of the two dugouts, home side first.
constexpr int32_t kDugoutEndSpots[2] = {14, 16};

} // namespace

void Offense::enter(PlayerStateId, const StateEntryParams&) {}

void Offense::exit(PlayerStateId) {}

void Offense::updateMotion(float)
{
    if (mPlayer->isMojoReportDue())
        mPlayer->scheduleMojoReport(kMojoReportDelay_s);
}

// A roster value of 0 is left, 2 is a switch hitter and others are right. The switch hitter's side
// is worked out afresh at each call, so it can change with the pitcher; with no game state he bats
// left.
bool Offense::batsLeft() const
{
    const int32_t bats = mPlayer->rosterEntry().mBats;
    if (bats != 2)
        return bats == 0;
    const GameStateRoot* root = getGameStateRoot();
    // A switch hitter bats from the side away from the pitcher's throwing hand.
    return !(root && root->getTeams().mPitchingHandFlag);
}

int32_t Offense::battersBoxSpot() const { return batsLeft() ? kBoxSpotBattingLeft : kBoxSpotBattingRight; }

void Offense::prepareBatterLook()
{
    const bool left = batsLeft();
    // The clips play unmirrored for a left-handed batter, so the right-hander is the mirrored one.
    if (StateMachineData* data = mPlayer->getStateMachineData())
        data->setMirrored(!left);
    mPlayer->setOutfit(left ? 2 : 3);
}

void Offense::walkToBattersBox()
{
    StateEntryParams walk;
    walk.nextState = PlayerStateId::Batting;
    walk.toSpot = battersBoxSpot();
    mPlayer->changeState(PlayerStateId::PlayerTransition, walk);
}

void Offense::walkToDugout(float speed)
{
    StateEntryParams walk;
    walk.nextState = PlayerStateId::Inactive;
    // The side indexes the table directly and must be 0 for home or 1 for away.
    walk.toSpot = kDugoutEndSpots[mPlayer->side()];
    walk.speed = speed;
    mPlayer->changeState(PlayerStateId::PlayerTransition, walk);
}

void Offense::scoreRun()
{
    GameStateRoot* root = getGameStateRoot();
    if (!root)
        return;
    GameStateSituation& situation = root->getSituation();
    situation.scoreRun(mPlayer->key());
    GameStateTime& time = root->getTime();
    time.mLastRunTime_s = time.mPlayTime_s;
    // The count is read after the run is added, so the play's first scorer enters with 1; a 0
    // would make ExitingRunner walk him off instead.
    mPlayer->changeState(PlayerStateId::ExitingRunner, StateEntryParams(situation.mRunsThisPlay));
}

void Offense::poseForCelebration(int32_t angle)
{
    BaseballPlayerSim& player = *mPlayer;
    // A path still being followed would carry him away from the spot he is about to be warped to.
    if (Physics::CharacterController* controller = player.getController())
        controller->clearPath();
    player.warpTo({0.0f, 0.0f}, {0.0f, -1.0f});
    PlayerStateMachineData* data = player.animation();
    if (data)
        data->setMirrored(false);
    const GameStateRoot* root = getGameStateRoot();
    const int32_t runners = root ? int32_t(root->getSituation().mRunnerCount) : 0;
    // Greeters 1 to 3 take children 8 to 10. The last number, one past the runner count, takes one
    // of a pair below those: with two runners, angle 3 gives child 5 at 30% or else 4. Only that
    // player schedules the report, so it is made once per celebration.
    int32_t child = angle + 7;
    if (angle == runners + 1) {
        child = randomFloat01(getGlobalRandomState()) < kAlternateCelebrationChance ? 2 * angle - 1 : 2 * angle - 2;
        player.scheduleMojoReport(kCelebrationReportDelay_s);
    }
    if (data && data->topStates && data->homeRun) {
        data->topStates->setStateById(AnimationId::kHomeRun);
        data->homeRun->setState(uint32_t(child));
    }
    setMood(player.face(), Mood::kSuccess, true);
}

void Offense::lookAt(const Vector3& point)
{
    PlayerStateMachineData* data = mPlayer->animation();
    if (!data || !data->lookAt)
        return;
    // The ray starts 5 m back along the field's diagonal and passes through the point: for (10,
    // 10, 1) it starts near (6.46, 6.46, 1), at the same height.
    const Vector3 along = normalize(Vector3(1.0f, 1.0f, 0.0f));
    data->lookAt->setTargetRay(Point3(point - along * kLookBack_m), along);
}

} // namespace Vornak::dov
