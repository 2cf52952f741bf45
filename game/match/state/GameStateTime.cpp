/*
 * Drives the play clock and the game speed from events: the constructor subscribes the handlers at
 * the root's component, and their speed changes go through moveTimeScale to one channel of the
 * simulation clock. A pitch's start arms a timer that slows the game towards the release; a swing,
 * or a later event such as a fielded ball, eases it back to normal. A play's start and end go
 * through reset, which also cuts the pending timers so that a move timed in one play cannot fire
 * in the next.
 */
#include "game/match/state/GameStateTime.h"

#include <cmath>

#include "base/SimulationClock.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateTeams.h"

namespace Vornak::dov {

namespace {

constexpr float kNormalScale = 1.0f;
constexpr float kEaseBack_s = 0.2f;
// A pitch slows the game this long before its release.
constexpr float kPitchSlowLead_s = 0.2f;
constexpr float kSlowestBattingScale = 0.45f;
constexpr float kComputerBattingScale = 0.8f;
constexpr float kMetresPerSecondToMph = 2.2369363f;
constexpr float kHitStopScale = 0.1f;
constexpr float kHitStopLongest_s = 0.1f;
constexpr float kHitStopShortest_s = 0.02f;
constexpr float kHitStopRecovery_s = 1.0f;

void moveTimeScale(float target, float duration_s)
{
    SimulationClock::instance().setTimeScale(GameStateTime::kTimeScaleChannel, target, duration_s);
}

} // namespace

float egoWeight(uint32_t ego) { return std::pow(float(ego) / 99.0f, 1.35f); }

GameStateTime::GameStateTime(GameStateRoot& root) : mRoot(root)
{
    reset();
    Game::SimulationComponent& component = root.getComponent();
    component.subscribe(&GameStateTime::onCinematicStarting, this);
    component.subscribe(&GameStateTime::resetOn<PlayStarting>, this);
    component.subscribe(&GameStateTime::resetOn<PlayEnding>, this);
    component.subscribe(&GameStateTime::onPitchStarted, this);
    component.subscribe(&GameStateTime::onBallPitched, this);
    component.subscribe(&GameStateTime::easeBackOn<BatterSwung>, this);
    component.subscribe(&GameStateTime::onBallHit, this);
    component.subscribe(&GameStateTime::easeBackOn<PitchHitBatter>, this);
    component.subscribe(&GameStateTime::easeBackOn<CatcherBlockedPitch>, this);
    component.subscribe(&GameStateTime::easeBackOn<BallFielded>, this);
    component.connectEveryTick(&GameStateTime::onFrame, this);
}

// The clock is reached through instance() and not owned here, so a slow-down still in force would
// otherwise outlast the match.
GameStateTime::~GameStateTime() { moveTimeScale(kNormalScale, 0.0f); }

void GameStateTime::reset()
{
    mPlayTime_s = 0.0f;
    mPitchReleaseTime_s = 0.0f;
    mPlayAfterPitchTime_s = 0.0f;
    mHitTime_s = 0.0f;
    mLastThrowTime_s = 0.0f;
    mLastRunTime_s = 0.0f;
    mHitStopUsed = false;
    // A slow-down the last pitch timed has no place in what follows it.
    mRoot.getComponent().disconnectTick(&GameStateTime::onScaleTimer, this);
    mRoot.getComponent().disconnectTick(&GameStateTime::onHitStopEnd, this);
    moveTimeScale(kNormalScale, 0.0f);
}

void GameStateTime::onFrame(float timeStep_s) { mPlayTime_s += timeStep_s; }

void GameStateTime::onCinematicStarting(CinematicStarting event)
{
    // A cinematic inside a play drops the slow-down but keeps the play time and the used hit-stop,
    // since the same play goes on afterwards.
    if (event.duringPlay)
        moveTimeScale(kNormalScale, 0.0f);
    else
        reset();
}

template <typename E>
void GameStateTime::resetOn(E)
{
    reset();
}

void GameStateTime::onPitchStarted(PitchStarted event)
{
    const GameStateTeams& teams = mRoot.getTeams();
    float target = kComputerBattingScale;
    if (teams.isUserPlaying(UserRole::Batting)) {
        const float weight = teams.getEgoWeight(UserRole::Batting, EgoDiscipline::Batting);
        // The weaker the batter's ego, the slower the pitch: ego 0 gives 0.45, ego 50 (weight
        // 0.40) about 0.59, and ego 99 gives 0.8, the same as a match between two computer sides.
        target = kSlowestBattingScale * (1.0f - weight) + kComputerBattingScale * weight;
    } else if (teams.getHome().hasUser() || teams.getAway().hasUser()) {
        // A human fields against the computer's batter: the game keeps its pace.
        return;
    }
    // The lead is also the length of the move, so the target is reached just at the release: with
    // 1.0 s to go, the timer fires at 0.8 s and the scale moves for the last 0.2 s.
    mRoot.getComponent().connectOnce(event.timeToRelease - kPitchSlowLead_s, &GameStateTime::onScaleTimer, this,
                                     true, TimeScaleMove{target, kPitchSlowLead_s});
}

void GameStateTime::onBallPitched(BallPitched event)
{
    const GameStateTeams& teams = mRoot.getTeams();
    if (!teams.isUserPlaying(UserRole::Pitching) || teams.isUserPlaying(UserRole::Batting))
        return;
    const Vector4& velocity = event.velocity;
    const float speed = std::sqrt(velocity.getX() * velocity.getX() + velocity.getY() * velocity.getY() +
                                  velocity.getZ() * velocity.getZ());
    // For a human pitcher against the computer the pace follows the pitch: 85 mph plays at 0.94,
    // 100 mph at 1.0, and 40 m/s (about 89.5 mph) at about 0.96.
    moveTimeScale((speed * kMetresPerSecondToMph - 85.0f) * 0.004f + 0.94f, 0.0f);
}

template <typename E>
void GameStateTime::easeBackOn(E)
{
    moveTimeScale(kNormalScale, kEaseBack_s);
}

void GameStateTime::onBallHit(BallHit event)
{
    if (!event.bunt)
        return;
    const GameStateTeams& teams = mRoot.getTeams();
    if (!teams.isUserPlaying(UserRole::Fielding)) {
        moveTimeScale(kNormalScale, kEaseBack_s);
        return;
    }
    // One stop per play: the flag stays up until reset clears it.
    if (mHitStopUsed)
        return;
    mHitStopUsed = true;
    moveTimeScale(kHitStopScale, 0.0f);
    const float weight = teams.getEgoWeight(UserRole::Fielding, EgoDiscipline::Fielding);
    // A better fielder is held up for less time: 0.1 s at ego 0, about 0.068 s at ego 50 and 0.02
    // s at ego 99.
    const float stop_s = (1.0f - weight) * kHitStopLongest_s + weight * kHitStopShortest_s;
    // The stop is felt in real time, not in the slowed game's.
    mRoot.getComponent().connectOnce(stop_s, &GameStateTime::onHitStopEnd, this, false);
}

void GameStateTime::onScaleTimer(float, TimeScaleMove move) { moveTimeScale(move.mTarget, move.mDuration_s); }

void GameStateTime::onHitStopEnd(float) { moveTimeScale(kNormalScale, kHitStopRecovery_s); }

} // namespace Vornak::dov
