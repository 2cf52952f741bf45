/*
 * Plays the pitcher for the computer, driven by match events. A starting play takes the pitching
 * role and clears the aim, the batter stepping in starts a timer, and the timer asks the current
 * pitcher to start the pitch. The aim is chosen only once the pitch reports that it has started,
 * and is written to the shared controls. Queued overrides replace the computed choice, one per
 * pitch.
 */
#include "game/match/computer/AIPitching.h"

#include <bit>

#include "base/GlobalRandomState.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/SimulationComponent.h"
#include "game/match/computer/ComputerPitchChoice.h"
#include "game/match/computer/ComputerSubstitutions.h"
#include "game/match/state/GameStateControls.h"
#include "game/match/state/GameStateDebugSwitches.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateSituation.h"
#include "game/match/state/GameStateTeams.h"
#include "game/season/teams/Lineup.h"
#include "game/season/teams/PlayerRatings.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sAIPitchingClass, Plinth::PCompiledClassDescriptor<AIPitching, Controller>("AIPitching"));

using Vectormath::Scalar::Aos::Vector2;

namespace {

// No pitch while the batter steps out of the box or back in.
bool batterOutOfTheBox(BatterPhase phase) { return phase == BatterPhase::SteppedOut || phase == BatterPhase::SteppingIn; }

// The words carry the bits of floats, not integer values: 0x3F800000 becomes 1.0, where a numeric
// conversion would give 1065353216.
Vector2 floatsOf(const WordPair& pair) { return {std::bit_cast<float>(pair.first), std::bit_cast<float>(pair.second)}; }

void write(float (&into)[2], const Vector2& value)
{
    into[0] = value.getX();
    into[1] = value.getY();
}

} // namespace

void AIPitching::initialise()
{
    Controller::initialise();
    mOverrideTargets.reserve(2);
    mOverrideDirections.reserve(2);
    Game::SimulationComponent& component = *getOwner();
    // This subscription goes through the router and its connection is kept, so that release can
    // let go of it; the others are made on the component itself.
    mPlayStartingConnection = component.getRouter().subscribe(&AIPitching::onPlayStarting, this);
    component.subscribe(&AIPitching::onPitchStarted, this);
    component.subscribe(&AIPitching::onBatterSteppedIn, this);
    component.subscribe(&AIPitching::onBatterSteppedOut, this);
    component.subscribe(&AIPitching::onOverridePitchingAI, this);
    component.subscribe(&AIPitching::onAISubstitution, this);
}

void AIPitching::release() { mPlayStartingConnection = Event::ConnectionHandle(); }

void AIPitching::onPlayStarting(PlayStarting)
{
    GameStateRoot* root = getGameStateRoot();
    // If the role is not taken, the aim and the delay are left as they are.
    if (!takeRole(UserRole::Pitching, false))
        return;
    GameStateControls& controls = root->getControls();
    // Clears the previous pitch's aim, so that it does not stand in the controls until choosePitch
    // writes the new one.
    write(controls.mPitchTarget, Vector2(0.0f, 0.0f));
    write(controls.mPitchDirection, Vector2(0.0f, 0.0f));
    const GameStateSituation& situation = root->getSituation();
    float delay_s = 0.0f;
    // A count of 0-0 stands for a new batter. Only then is a pitching change considered, and if
    // one is made its delay comes on top of the new batter's; at any other count the extra delay
    // is 0.
    if (situation.mBalls == 0 && situation.mStrikes == 0) {
        delay_s = kNewBatterDelay_s;
        if (decidePitchingChange(*root))
            delay_s += kSubstitutionDelay_s;
    }
    carryDelay(delay_s);
}

void AIPitching::onBatterSteppedIn(BatterSteppedIn) { onPitchTrigger(); }

// Cancels the waiting pitch; stepping back in starts a new wait with a newly drawn random part.
void AIPitching::onBatterSteppedOut(BatterSteppedOut) { getOwner()->disconnectTick(&AIPitching::onPitchTimer, this); }

void AIPitching::onPitchTrigger()
{
    Game::SimulationComponent* component = getOwner();
    GameStateRoot* root = getGameStateRoot();
    if (!component || !root)
        return;
    // Comes before the pause test, so a trigger during a developer pause also drops a pitch
    // already waiting.
    component->disconnectTick(&AIPitching::onPitchTimer, this);
    if (getGameStateDebugSwitches().mDeveloperPause)
        return;
    float delay_s = kBaseDelay_s + kRandomDelay_s * randomFloat01(getGlobalRandomState());
    // Added once, however many runners are on.
    if (root->getSituation().mRunnerCount != 0)
        delay_s += kRunnersOnDelay_s;
    delay_s += mCarriedDelay_s;
    // The carried delay is spent once: a batter who steps out and in again during the same play
    // does not cause it a second time.
    mCarriedDelay_s = 0.0f;
    component->connectOnce(delay_s, &AIPitching::onPitchTimer, this, true);
}

void AIPitching::onPitchTimer(float)
{
    const GameStateRoot* root = getGameStateRoot();
    // The phase is tested again when the timer fires. If the batter is out of the box, nothing is
    // rescheduled here; the next step in sets a new timer.
    if (root && !batterOutOfTheBox(root->getControls().mBatterPhase))
        startPitch();
}

void AIPitching::startPitch()
{
    const GameStateRoot* root = getGameStateRoot();
    if (PitchStarter* pitcher = root ? root->getTeams().mCurrentPitching : nullptr)
        pitcher->startPitch();
}

// The aim is written before the entity is made inactive.
void AIPitching::onPitchStarted(PitchStarted)
{
    choosePitch();
    setEntityActive(false);
}

void AIPitching::choosePitch()
{
    GameStateRoot* root = getGameStateRoot();
    if (!root)
        return;
    GameStateControls& controls = root->getControls();
    // Overrides are used in order of arrival. With two queued, the next two pitches take them and
    // the third is computed. The two lists are matched by position, so they must grow and shrink
    // together. This path returns before drawing any random number.
    if (!mOverrideTargets.empty()) {
        write(controls.mPitchTarget, mOverrideTargets.front());
        write(controls.mPitchDirection, mOverrideDirections.front());
        mOverrideTargets.erase(mOverrideTargets.begin());
        mOverrideDirections.erase(mOverrideDirections.begin());
        return;
    }
    const GameStateTeams& teams = root->getTeams();
    const GameStateSituation& count = root->getSituation();
    const GameStateTeamRecord& fielding = teams.getFieldingRecord();
    // The fielding side is the one that pitches. Without a team, or with nobody at the pitcher's
    // position, default ratings are used and a pitch is still chosen.
    const LineupEntry* pitcher = fielding.mTeam ? fielding.mTeam->mLineup.findAtPosition(kPitcherPosition) : nullptr;
    const PlayerRatings ratings = pitcher ? currentRatings(*pitcher) : PlayerRatings();
    PitchChoiceSituation situation;
    situation.mBalls = count.mBalls;
    situation.mStrikes = count.mStrikes;
    situation.mAccuracy = ratings.mAccuracy;
    situation.mJunk = ratings.mJunk;
    situation.mBatterHandFlag = teams.mBattingHandFlag;
    situation.mHumanBatter = teams.isUserPlaying(UserRole::Batting);
    // The ego weight is looked up for a human batter only; otherwise the situation keeps its
    // default.
    if (situation.mHumanBatter)
        situation.mBatterEgoWeight = teams.getEgoWeight(UserRole::Batting, EgoDiscipline::Batting);
    const PitchChoice choice = chooseComputerPitch(getGlobalRandomState(), situation);
    write(controls.mPitchTarget, choice.mTarget);
    write(controls.mPitchDirection, choice.mDirection);
}

void AIPitching::onOverridePitchingAI(OverridePitchingAI event)
{
    mOverrideTargets.push_back(floatsOf(event.firstPair));
    mOverrideDirections.push_back(floatsOf(event.secondPair));
}

void AIPitching::onAISubstitution(AISubstitution event)
{
    if (GameStateRoot* root = getGameStateRoot()) {
        // Applies the change to the side fielding when the event arrives.
        GameStateTeams& teams = root->getTeams();
        carryOutSubstitution(teams, sideOf(teams.getFieldingRecord()), event);
    }
}

} // namespace Vornak::dov
