/*
 * Bats for the computer, one decision per pitch. A play's start takes the batting role and shortly
 * afterwards settles which runners go. A pitch's start schedules the batter's load, and the
 * prediction of its flight then fixes the decision, the aim and the delay, which countDown()
 * carries out tick by tick before it switches the entity off. The steps meet in the shared game
 * controls: the runner flags written first later tell whether a bunt is a squeeze. How hard the
 * pitch was to read shapes timing and aim, and is kept for the next load.
 */
#include "game/players/computer/AIBatting.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "base/GlobalRandomState.h"
#include "base/SimulationClock.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/SimulationComponent.h"
#include "game/match/ball/Strikezone.h"
#include "game/match/computer/ComputerSubstitutions.h"
#include "game/match/flight/PitchPrediction.h"
#include "game/match/state/GameStateControls.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateSituation.h"
#include "game/match/state/GameStateTeams.h"
#include "game/match/state/GameStateTime.h"
#include "game/match/state/RunnerTable.h"
#include "game/players/BaseballPlayerSim.h"
#include "game/players/offense/Batting.h"
#include "game/season/teams/Lineup.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sAIBattingClass, Plinth::PCompiledClassDescriptor<AIBatting, Controller>("AIBatting"));

namespace {

using Vectormath::Scalar::Aos::Vector2;
using Vectormath::Scalar::Aos::Vector3;

constexpr float kOffenceDecisionDelay_s = 0.01f;
constexpr float kNoTime = 0.0001f;
// A bunt aimed further out than this from the zone's centre is pulled back, unless it is a squeeze.
const float kBuntPullBackReach = 1.1f * std::sqrt(0.39f * 0.39f + 0.2f * 0.2f);

const LineupEntry* pitcherOf(const GameStateTeamRecord& team)
{
    // Entries with a player id of 0 are passed over. The result points into the team's lineup, and
    // is null when nobody there pitches.
    for (const LineupEntry& entry : team.mTeam->mLineup.getEntries()) {
        if (entry.mPlayerID != 0 && entry.mPosition == kPitcherPosition)
            return &entry;
    }
    return nullptr;
}

// Positive when the batting side leads: 3 runs against 5 give -2.
int32_t runDifference(const GameStateSituation& situation)
{
    const int32_t batting = int32_t(situation.getBattingTeamRuns());
    const int32_t fielding = int32_t(situation.isHomeBatting() ? situation.mAwayRuns : situation.mHomeRuns);
    return batting - fielding;
}

} // namespace

void AIBatting::initialise()
{
    Controller::initialise();
    Game::SimulationComponent& component = *getOwner();
    // This connection is kept because deactivate() resumes it and release() drops it; the
    // subscriptions below are not stored.
    mPlayStartingConnection = component.subscribe(&AIBatting::onPlayStarting, this);
    component.subscribe(&AIBatting::onPitchStarted, this);
    component.subscribe(&AIBatting::onPitchPredictionAvailable, this);
    component.subscribe(&AIBatting::onOverrideBattingAI, this);
    component.subscribe(&AIBatting::onAISubstitution, this);
    // The memory starts out filled, so the first pitch already has something to be compared with.
    fillPitchMemory(mPitchMemory, getGlobalRandomState());
    mForced.reserve(2);
    // Stands in until a first prediction has been read, as onPitchStarted() uses it before that.
    mReadDifficulty = 1.0f;
}

void AIBatting::deactivate()
{
    if (mPlayStartingConnection)
        mPlayStartingConnection->resume();
}

void AIBatting::release() { mPlayStartingConnection.reset(); }

// Looked up afresh at each use, since the current batter can change between events; null without a
// game state or a batter.
Batting* AIBatting::batter() const
{
    const GameStateRoot* root = getGameStateRoot();
    return root ? root->getTeams().mCurrentBatting : nullptr;
}

void AIBatting::onPlayStarting(PlayStarting)
{
    GameStateRoot* root = getGameStateRoot();
    if (!takeRole(UserRole::Batting, false))
        return;
    const GameStateSituation& situation = root->getSituation();
    // Substitutions are weighed only at a count of no balls and no strikes, and a pinch runner
    // only when no pinch hitter was chosen.
    if (situation.mBalls == 0 && situation.mStrikes == 0 && !decidePinchHitter(*root))
        decidePinchRunner(*root);
    getOwner()->connectOnce(kOffenceDecisionDelay_s, &AIBatting::decideOffence, this, true);
}

void AIBatting::decideOffence(float)
{
    GameStateRoot* root = getGameStateRoot();
    if (!root)
        return;
    const GameStateSituation& situation = root->getSituation();
    OffenceSituation offence;
    const RunnerTable& runners = root->getRunnerTable();
    for (uint32_t line = 0; line < runners.getCount(); ++line) {
        const RunnerRecord& runner = runners[line];
        // The base becomes an array index below, so runners at home or on no base, and records
        // without a player, are left out.
        if (runner.base < BaseId::Home && isBase(runner.base) && runner.player) {
            const auto base = uint32_t(runner.base);
            offence.mOccupied[base] = true;
            offence.mRunnerSpeed[base] = runner.player->rosterEntry().skill(Skill::Speed);
        }
    }
    offence.mBalls = situation.mBalls;
    offence.mStrikes = situation.mStrikes;
    offence.mOuts = situation.mOuts;
    offence.mRunDifference = runDifference(situation);
    offence.mInning = situation.mInning;
    offence.mScheduledInnings = situation.mScheduledInnings;
    if (const LineupEntry* entry = root->getTeams().findCurrentBatterEntry()) {
        offence.mBatterPower = entry->skill(Skill::Power);
        offence.mBatterContact = entry->skill(Skill::Contact);
    }
    // The qualifier is needed: inside this method the plain name finds the member, not the free
    // function.
    const std::array<bool, 3> go = dov::decideOffence(offence, getGlobalRandomState());
    std::copy(go.begin(), go.end(), root->getControls().mRunnerGo);
}

void AIBatting::onPitchStarted(PitchStarted event)
{
    const float r = randomFloat01(getGlobalRandomState());
    // The random part spans about a sixth of a second either way at a difficulty of 1, and shrinks
    // or grows with it. The difficulty is the last one stored, so normally that of an earlier
    // pitch.
    const float delay_s = event.timeToRelease + 0.4f - 0.3333325f - Batting::kSwingToContact_s +
                          (r * 0.666665f - 0.3333325f) * 0.5f * mReadDifficulty;
    // A pitch released very soon can make the sum negative; the load then starts with no delay.
    getOwner()->connectOnce(std::max(delay_s, 0.0f), &AIBatting::startLoad, this, true);
}

void AIBatting::startLoad(float)
{
    if (Batting* state = batter())
        state->beginLoad();
}

void AIBatting::onPitchPredictionAvailable(PitchPredictionAvailable event)
{
    GameStateRoot* root = getGameStateRoot();
    if (!root || !event.prediction)
        return;
    RandomState& random = getGlobalRandomState();
    const PitchPrediction& prediction = *event.prediction;
    GameStateControls& controls = root->getControls();
    const GameStateTeams& teams = root->getTeams();
    const GameStateSituation& situation = root->getSituation();
    const LineupEntry* batterEntry = teams.findCurrentBatterEntry();
    // May be null, in which case the pitcher's skills below count as 0.
    const LineupEntry* pitcher = pitcherOf(teams.getFieldingRecord());

    RememberedPitch pitch;
    pitch.mLocation = Vector2(prediction.plateX, prediction.plateY);
    pitch.mDirection = Vector2(controls.mPitchDirection[0], controls.mPitchDirection[1]);
    ReadInputs read;
    // Compared before the pitch is stored further down, so that it is not measured against itself.
    read.mNovelty = comparePitch(pitch, mPitchMemory, random);
    read.mPitcherVelocity = pitcher ? pitcher->skill(Skill::Velocity) : 0.0f;
    read.mPitcherJunk = pitcher ? pitcher->skill(Skill::Junk) : 0.0f;
    read.mBatterContact = batterEntry ? batterEntry->skill(Skill::Contact) : 0.0f;
    read.mCrossing = pitch.mLocation;
    read.mAimAccuracy = controls.mAimAccuracy;
    const bool humanPitches = teams.isUserPlaying(UserRole::Pitching);
    // -1 marks a pitcher who is not played by a human.
    read.mHumanPitcherEgo = humanPitches ? teams.getEgoWeight(UserRole::Pitching, EgoDiscipline::Pitching) : -1.0f;
    mReadDifficulty = dov::readDifficulty(read);
    const float probability =
        swingProbability(prediction.plateX, prediction.plateY, situation.mBalls, situation.mStrikes);
    // Overwrites a randomly chosen slot, so the memory keeps its size and an old pitch may last a
    // long time or go at once.
    mPitchMemory[randomChoice(random, kPitchMemorySize)] = pitch;

    // Forced pitches are used up one at a time in the order they came. Such a pitch skips the
    // timing and aiming errors, the bunt choice and the anticipation; its aim is an offset from
    // where the ball will really cross.
    if (!mForced.empty()) {
        const ForcedPitch forced = mForced.front();
        mForced.erase(mForced.begin());
        mDecision = forced.mDecision;
        mSwingDelay_s = forced.mSwingDelay_s;
        mAim = pitch.mLocation + forced.mAimOffset;
    } else {
        // The wait after which a swing meets the ball at the plate: the time left until it
        // crosses, less the time from swing to contact. swingDelay() then adds the batter's error
        // and reports it in `error_s`.
        const float perfectStart_s = prediction.plateTime - root->getTime().mPlayTime_s - Batting::kSwingToContact_s;
        float error_s = 0.0f;
        mSwingDelay_s = dov::swingDelay(perfectStart_s, mReadDifficulty, read.mPitcherVelocity, random, error_s);
        mAim = swingAim(pitch.mLocation, mReadDifficulty, random);
        BuntSituation bunt;
        // The flag for the runner on third, set by decideOffence() earlier in the play.
        bunt.mSqueezeOn = controls.mRunnerGo[2];
        bunt.mOuts = situation.mOuts;
        bunt.mStrikes = situation.mStrikes;
        bunt.mRunDifference = runDifference(situation);
        bunt.mRunnerOnFirst = root->getRunnerTable().getOccupiedBases()[0];
        bunt.mBatterSpeed = batterEntry ? batterEntry->skill(Skill::Speed) : 0.0f;
        bunt.mBatterPower = batterEntry ? batterEntry->skill(Skill::Power) : 0.0f;
        // The draw for swing or take is made only when there is no bunt. With a probability of 0.7
        // a draw of 0.6 swings and one of 0.8 takes.
        if (decideBunt(bunt, random))
            mDecision = AIDecision::Bunt;
        else
            mDecision = probability > randomFloat01(random) ? AIDecision::Swing : AIDecision::Take;
        AnticipationInputs anticipation;
        anticipation.mNovelty = read.mNovelty;
        anticipation.mDecision = mDecision;
        anticipation.mTimingError_s = error_s;
        anticipation.mAimMiss = length(mAim - pitch.mLocation);
        anticipation.mCrossing = pitch.mLocation;
        // A negative result leaves the anticipation as it was, and a human pitcher is then told
        // that earlier value.
        if (const int32_t shown = anticipationOf(anticipation); shown >= 0)
            controls.mAnticipation = shown;
        if (humanPitches)
            root->post(AIBatterAnticipationDetermined(controls.mAnticipation));
    }
    // A bunt is begun at once rather than at the end of the countdown, which can only pull it
    // back.
    if (mDecision == AIDecision::Bunt) {
        if (Batting* state = batter())
            state->beginBunt();
    }
    mCountdown_s = mSwingDelay_s;
    mCountingDown = true;
    getOwner()->connectEveryTick(&AIBatting::countDown, this);
}

void AIBatting::countDown(float timeStep_s)
{
    GameStateRoot* root = getGameStateRoot();
    Batting* state = batter();
    if (!root) {
        return;
    }
    mCountdown_s -= timeStep_s;
    // Runs from 0 to 1 over the delay, and is 1 at once when there is no delay. The curve below
    // starts and ends gently: a quarter of the way through, the target has covered about 0.16 of
    // its path, and at half time exactly half.
    const float c = std::clamp(mSwingDelay_s > 0.0f ? 1.0f - mCountdown_s / mSwingDelay_s : 1.0f, 0.0f, 1.0f);
    // The target glides from the zone's centre to the aim.
    const Vector2 target = mAim * ((3.0f - 2.0f * c) * c * c);
    GameStateControls& controls = root->getControls();
    controls.mSwingTarget[0] = target.getX();
    controls.mSwingTarget[1] = target.getY();
    if (mDecision == AIDecision::Bunt && state)
        state->lookAt(fromPlateFrame(target.getX(), target.getY()));
    // Acts on the tick after which the time left would not last another step. With 0.1 s and steps
    // of 1/60 s that is the fifth tick, not the sixth; the small margin absorbs rounding.
    if (mCountdown_s - SimulationClock::instance().getScaledTimeStep() > kNoTime)
        return;
    if (state) {
        switch (mDecision) {
        case AIDecision::Swing:
            state->lookAt(fromPlateFrame(target.getX(), target.getY()));
            state->swing(0);
            break;
        case AIDecision::Take:
            state->take();
            break;
        case AIDecision::Bunt:
            // The reach is about 0.48 from the zone's centre. With the runner on third going, the
            // bunt stays on however far out the aim is.
            if (length(mAim) > kBuntPullBackReach && !controls.mRunnerGo[2])
                state->pullBackBunt();
            break;
        }
    }
    // Disconnected even when there is no batter, so a countdown ends once and the next prediction
    // starts a new one.
    getOwner()->disconnectTick(&AIBatting::countDown, this);
    mCountingDown = false;
    setEntityActive(false);
}

void AIBatting::onOverrideBattingAI(OverrideBattingAI event)
{
    // The event carries its floats as raw integer bits, so they are reinterpreted, not converted:
    // 0x3F800000 comes back as 1.0.
    mForced.push_back({AIDecision(event.firstValue), std::bit_cast<float>(event.secondValue),
                       Vector2(std::bit_cast<float>(event.valuePair.first), std::bit_cast<float>(event.valuePair.second))});
}

void AIBatting::onAISubstitution(AISubstitution event)
{
    GameStateRoot* root = getGameStateRoot();
    if (!root)
        return;
    // Side 0 is the home team, side 1 the visitors.
    const int32_t battingSide = root->getSituation().isHomeBatting() ? 0 : 1;
    carryOutSubstitution(root->getTeams(), battingSide, event);
}

} // namespace Vornak::dov
