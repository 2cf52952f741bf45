/*
 * Turns match events into crowd noise. Event handlers set targets and ramp rates on the three
 * channels and fire one-shots, many of them scaled by which side has a human. update then steps
 * the channels each frame, sends them to the loop and passes a mood to the members. Counts and
 * flags link the handlers, so the events that start a half, a play or an at-bat must come before
 * the events they reset for.
 */
#include "game/match/crowd/BaseballCrowdAudioState.h"

#include <algorithm>
#include <cmath>

#include "game/match/crowd/CrowdMembers.h"
#include "game/match/flight/HitPrediction.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateSituation.h"
#include "game/match/state/GameStateTeams.h"
#include "game/match/state/HumanSides.h"

namespace Vornak::dov {

namespace {

constexpr int32_t kCheer = 297;
constexpr int32_t kOoh = 298;
constexpr int32_t kGasp = 299;
constexpr int32_t kStir = 300;
constexpr float kInitialDecay = 0.05f;
constexpr float kOnlyOtherSideHuman = 0.6f;
// The category of a sharp hit, and the first of the long ones.
constexpr int32_t kSharpHit = 3;
constexpr int32_t kLongHit = 5;

float clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

// With a human on the home side only, an event worth 0.5 to the side without one gives 0.6 x 0.5 =
// 0.3.
float sideBias(const CrowdMatchView& view, bool sideHuman, float x)
{
    return !sideHuman && (view.mHomeHuman || view.mAwayHuman) ? kOnlyOtherSideHuman * x : x;
}

} // namespace

// A ramp can end and the decay begin in one call: from 0.45 to a target of 0.5 at rate 1 and decay
// 0.05, a dt of 0.1 lands on 0.5 and drops at once to 0.495.
void CrowdChannel::update(float dt)
{
    if (mTarget != mCurrent) {
        const float step = mRate * dt;
        if (step > 0.0f) {
            if (mRate <= 0.0f || step > std::fabs(mTarget - mCurrent)) {
                mCurrent = mTarget;
                mRate = -1.0f;
            } else {
                mCurrent += mTarget > mCurrent ? step : -step;
            }
        }
    }
    if (mTarget == mCurrent) {
        mCurrent = std::max(mCurrent - mDecay * dt, 0.0f);
        // The target must sink with the value; otherwise the two would differ next frame and the
        // decay would stop.
        mTarget = mCurrent;
    }
}

int32_t crowdMood(float channelA, float channelB)
{
    // The tests run in order, so the higher levels of channel A win over B: A 0.5 with B 0.9 gives
    // 3, while A 0.1 with B 0.3 gives 5.
    if (channelA >= 0.0f && channelA > 0.75f)
        return 4;
    if (clamp01(channelA) > 0.4f)
        return 3;
    if (clamp01(channelB) > 0.2f)
        return 5;
    if (clamp01(channelA) > 0.05f)
        return 2;
    return 1;
}

CrowdMatchView readCrowdMatchView()
{
    CrowdMatchView view;
    const GameStateRoot* match = getGameStateRoot();
    if (!match)
        return view;
    // A side is human while a user holds either of its two roles.
    view.mFieldingHuman = pitcherController() != 0 || fielderController() != 0;
    view.mBattingHuman = batterController() != 0 || runnerController() != 0;
    view.mHomeHuman = match->getTeams().getHome().hasUser();
    view.mAwayHuman = match->getTeams().getAway().hasUser();
    view.mHomeRuns = match->getSituation().mHomeRuns;
    view.mAwayRuns = match->getSituation().mAwayRuns;
    return view;
}

BaseballCrowdAudioState::BaseballCrowdAudioState()
{
    // Channel C keeps a decay of 0, so it holds its level until an event moves it.
    mChannelA.mDecay = kInitialDecay;
    mChannelB.mDecay = kInitialDecay;
}

void BaseballCrowdAudioState::bind(CrowdSoundOutput* output, CrowdMembers* members, CrowdMatchView (*view)())
{
    mOutput = output;
    mMembers = members;
    // The view must not end up null, as the biases and onGameEnding call it unchecked.
    mView = view ? view : readCrowdMatchView;
}

void BaseballCrowdAudioState::update(float dt)
{
    mChannelA.update(dt);
    mChannelB.update(dt);
    mChannelC.update(dt);
    if (mOutput) {
        // Only the loop gets clamped values. A channel may stand above 1: at 1.5 with decay 0.05
        // its parameter stays at 1 for 0.5 / 0.05 = 10 units of dt.
        mOutput->setLoopParameter(2, clamp01(mChannelA.mCurrent));
        mOutput->setLoopParameter(1, clamp01(mChannelB.mCurrent));
        mOutput->setLoopParameter(0, clamp01(mChannelC.mCurrent));
    }
    if (mMembers)
        mMembers->setMood(crowdMood(mChannelA.mCurrent, mChannelB.mCurrent));
}

float BaseballCrowdAudioState::fieldingBias(float x) const
{
    const CrowdMatchView view = mView();
    return sideBias(view, view.mFieldingHuman, x);
}

float BaseballCrowdAudioState::battingBias(float x) const
{
    const CrowdMatchView view = mView();
    return sideBias(view, view.mBattingHuman, x);
}

void BaseballCrowdAudioState::oneShot(int32_t eventIndex, float intensity)
{
    if (mOutput)
        mOutput->playOneShot(eventIndex, intensity);
}

void BaseballCrowdAudioState::onGameStarting(GameStarting) { mChannelA.set(1.5f, 0.7f); }

void BaseballCrowdAudioState::onHalfInningStarting(HalfInningStarting) { mOutsThisHalf = 0; }

void BaseballCrowdAudioState::onPlayStarting(PlayStarting)
{
    mCatchMisses = mOutsThisPlay = mRunsThisPlay = mFieldings = 0;
    mHomeRunPredicted = mBallHit = false;
}

void BaseballCrowdAudioState::onAtBatStarting(AtBatStarting)
{
    mBalls = mStrikes = 0;
    mChannelA.set(0.1f, 0.25f);
    mChannelC.set(0.5f, 0.1f);
}

void BaseballCrowdAudioState::onBallRuled(BallRuled)
{
    ++mBalls;
    const float s = float(mStrikes) / 3.0f;
    const float b = float(mBalls) / 4.0f;
    // With 2 strikes and the third ball, B aims at 0.1 + 0.1875 = 0.2875, enough for mood 5 while
    // A is not above 0.4; A aims at about 0.14.
    mChannelB.set(0.15f * s + 0.25f * b, 0.5f);
    mChannelA.set(0.5f * (0.25f * s + 0.15f * b), 0.25f);
    oneShot(kStir, mChannelA.mTarget / 4.0f);
    if (mBalls > 2)
        oneShot(kOoh, mChannelB.mTarget / 4.0f);
}

void BaseballCrowdAudioState::onStrikeRuled(StrikeRuled)
{
    ++mStrikes;
    const float s = float(mStrikes) / 3.0f;
    const float b = float(mBalls) / 4.0f;
    const float d = 0.75f * s + 0.25f * b;
    mChannelB.set(fieldingBias(d), 0.1f);
    mChannelA.set(fieldingBias(0.3f * (0.25f * s + 0.5f * b)), 0.1f);
    oneShot(kCheer, fieldingBias(d / 4.0f));
}

void BaseballCrowdAudioState::onBallHit(BallHit) { mBallHit = true; }

void BaseballCrowdAudioState::onHitPredictionAvailable(HitPredictionAvailable event)
{
    if (!event.prediction)
        return;
    const HitPrediction& prediction = *event.prediction;
    // Foul is tested first, so it wins over a home run forecast. A hit that is neither and has a
    // quality of 0.1 or less changes nothing.
    if (prediction.foulForecast) {
        mChannelC.set(0.0f, 0.1f);
        mChannelA.set(0.05f, 1.0f);
    } else if (prediction.homeRunForecast) {
        mChannelC.set(0.0f, 0.1f);
        mChannelA.set(battingBias(1.5f), 1.0f);
        // Keeps onCatchMissed quiet until the next play starts.
        mHomeRunPredicted = true;
    } else if (prediction.quality > 0.1f) {
        // Must come before the range test below, which this category would also pass.
        if (prediction.hitType == kSharpHit) {
            mChannelC.set(battingBias(0.75f), 0.1f);
            mChannelA.set(battingBias(0.25f), 1.0f);
            oneShot(kStir, battingBias(0.15f));
        } else if (prediction.hitType < kLongHit) {
            mChannelC.set(0.0f, 0.1f);
            mChannelA.set(battingBias(prediction.quality), 1.0f);
        } else {
            mChannelC.set(battingBias(0.75f), 0.1f);
            mChannelA.set(battingBias(0.75f), 1.0f);
            oneShot(kCheer, battingBias(0.25f));
        }
    }
}

void BaseballCrowdAudioState::onBallFielded(BallFielded)
{
    if (!mBallHit)
        return;
    mChannelC.set(0.0f, 0.1f);
    mChannelA.set(fieldingBias(0.5f), 1.0f);
    mChannelB.set(fieldingBias(0.5f), 0.1f);
    // The first fielding after a miss earns only a stir at half strength; a clean one, or a later
    // one, earns a cheer.
    if (mCatchMisses == 0 || mFieldings > 0)
        oneShot(kCheer, fieldingBias(0.25f));
    else
        oneShot(kStir, fieldingBias(0.125f));
    ++mFieldings;
}

void BaseballCrowdAudioState::onCatchMissed(CatchMissed)
{
    if (mHomeRunPredicted)
        return;
    mChannelC.set(0.0f, 0.1f);
    mChannelA.set(fieldingBias(0.25f), 1.0f);
    mChannelB.set(fieldingBias(0.75f), 0.1f);
    oneShot(mCatchMisses == 0 ? kOoh : kStir, fieldingBias(0.25f));
    ++mCatchMisses;
}

void BaseballCrowdAudioState::onOutRuled(OutRuled)
{
    mChannelC.set(0.0f, 0.1f);
    mChannelA.set(0.5f, 1.0f);
    mChannelB.set(0.5f, 0.1f);
    // Counted before use: the second out of a double play that ends the half gives 3/6 + 2/6 =
    // 0.83, a lone first out 1/6 + 1/6 = 0.33.
    ++mOutsThisHalf;
    ++mOutsThisPlay;
    oneShot(kCheer, float(mOutsThisHalf) / 6.0f + float(mOutsThisPlay) / 6.0f);
}

void BaseballCrowdAudioState::onRunScoredRuled(RunScoredRuled)
{
    mChannelC.set(0.0f, 0.1f);
    mChannelA.set(battingBias(0.75f), 1.0f);
    oneShot(kCheer, battingBias(0.5f));
    ++mRunsThisPlay;
}

void BaseballCrowdAudioState::onHomerunRuled(HomerunRuled) { mChannelA.set(battingBias(1.5f), 1.0f); }

void BaseballCrowdAudioState::onRunnerStealing(RunnerStealing)
{
    mChannelA.set(0.25f, 1.0f);
    mChannelB.set(0.5f, 0.1f);
}

void BaseballCrowdAudioState::onBaseOnBallsRuled(BaseOnBallsRuled)
{
    mChannelC.set(0.0f, 0.1f);
    mChannelA.set(0.125f, 1.0f);
    mChannelB.set(0.25f, 0.1f);
}

void BaseballCrowdAudioState::onPitchHitBatter(PitchHitBatter)
{
    mChannelB.set(1.5f, 1.0f);
    oneShot(kStir, 0.55f);
    oneShot(kGasp, 0.75f);
}

void BaseballCrowdAudioState::onGameEnding(GameEnding)
{
    mChannelC.set(0.0f, 0.7f);
    const CrowdMatchView view = mView();
    if (view.mHomeHuman && view.mAwayHuman) {
        mChannelA.set(1.5f, 0.7f);
        return;
    }
    // Both are false here: without a human there is no winner to celebrate, and only channel C
    // fades.
    if (view.mHomeHuman == view.mAwayHuman)
        return;
    mChannelA.mRate = 0.7f;
    // The home side trails exactly when the home side has no human.
    const bool humanWon = (view.mHomeRuns < view.mAwayRuns) == !view.mHomeHuman;
    // With the away side human and a score of home 3, away 5, both halves of the comparison are
    // true and the human won; a human home side lost.
    if (!humanWon) {
        mChannelA.mTarget = 0.0f;
        mChannelB.set(0.0f, 0.7f);
        return;
    }
    mChannelA.mTarget = 1.5f;
    if (view.mClinchesSeries) {
        mChannelB.set(1.5f, 0.7f);
        // A smaller decay makes a longer roar: from 1.5 the loop parameter stays at 1 for 25 units
        // of dt at 0.02, and for 500 at 0.001.
        const float decay = view.mSeriesIsFinal ? 0.001f : 0.02f;
        mChannelA.mDecay = decay;
        mChannelB.mDecay = decay;
    }
}

} // namespace Vornak::dov
