/*
 * Turns snapshots of a play into requests for help stories the user has not seen, and holds those
 * requests until a viewer can show them. The three rule functions only read the seen flags and
 * append to the caller's list, so one call can ask for several stories. TipQueue lets a single
 * start be pending at a time: the first request schedules it, later ones wait in line, and the
 * viewer then takes them one by one with takeQueued.
 */
#include "game/screens/help/HelpTips.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Vornak::dov::help {

namespace {

constexpr float kPlayStartDelay_s = 0.4f;
constexpr float kRunnerTipDelay_s = 0.2f;
constexpr float kFairGround = -0.15f;
constexpr float kTiredStamina = 0.35f;
constexpr int32_t kDominatingLead = 10;
constexpr int32_t kCatcher = 2;
constexpr float kShortFlight_m = 100.0f;
constexpr float kLongTarget_m = 38.0f;
constexpr float kFlatRatio = 2.0f;
constexpr float kDeepFielding_m = 90.0f;

enum Story : uint32_t {
    NormalPitching = 0,
    PowerPitching = 1,
    VersusPitching = 2,
    ContactSwing = 3,
    PowerSwing = 4,
    Bunting = 5,
    Fielding = 6,
    Throwing = 7,
    SingleRunner = 8,
    AllRunners = 9,
    BaseStealing = 10,
    JumpingAndDiving = 11,
    Relays = 12,
    SeasonEgo = 17,
    Substitutions = 18,
    GoodPitches = 19,
};

// Asks for the story when it is unseen; answers whether it was unseen.
bool ask(const SeenFlags& seen, uint32_t story, uint32_t user, float delay_s, std::vector<TipRequest>& out)
{
    if (seen[story])
        return false;
    out.push_back({story, user, delay_s});
    return true;
}

float length(float x, float y) { return std::sqrt(x * x + y * y); }

} // namespace

void playStartingTips(const PlayStartSituation& s, const SeenFlags& seen, std::vector<TipRequest>& out)
{
    if (s.mPitcher) {
        if (s.mHumanCount > 1 && !s.mTwoHumansAgainstComputer) {
            ask(seen, VersusPitching, s.mPitcher, kPlayStartDelay_s, out);
        } else {
            ask(seen, NormalPitching, s.mPitcher, kPlayStartDelay_s, out);
            if (s.mInning >= 5)
                ask(seen, PowerPitching, s.mPitcher, kPlayStartDelay_s, out);
            // Fatigue above 0.65 gets past this test: 0.7 leaves a stamina of 0.3, below
            // kTiredStamina.
            if (1.0f - s.mPitcherFatigue < kTiredStamina)
                ask(seen, Substitutions, s.mPitcher, kPlayStartDelay_s, out);
            if (s.mSeasonMode && s.mPitchingLead >= kDominatingLead)
                ask(seen, SeasonEgo, s.mPitcher, kPlayStartDelay_s, out);
        }
    }
    // The batter gets at most one tip per play, in a fixed order. An unseen story holds back the
    // later ones even when its own condition fails: with base stealing unseen and no runner on,
    // bunting is not asked for.
    if (!s.mBatter || ask(seen, ContactSwing, s.mBatter, kPlayStartDelay_s, out))
        return;
    if (!seen[BaseStealing]) {
        if (s.mInning >= 2 && s.mRunnerCount == 1)
            ask(seen, BaseStealing, s.mBatter, kPlayStartDelay_s, out);
        return;
    }
    if (!seen[Bunting]) {
        if (s.mInning >= 3 && s.mOuts < 2)
            ask(seen, Bunting, s.mBatter, kPlayStartDelay_s, out);
        return;
    }
    if (s.mInning >= 5)
        ask(seen, PowerSwing, s.mBatter, kPlayStartDelay_s, out);
}

void hitPredictionTips(const HitSituation& s, const SeenFlags& seen, std::vector<TipRequest>& out)
{
    // A contact at (-0.1, 20) still counts as fair, one at (-0.2, 20) does not.
    if (s.mRunner && s.mFirstContact[0] > kFairGround && s.mFirstContact[1] > kFairGround && !s.mHomeRun) {
        if (!ask(seen, AllRunners, s.mRunner, kRunnerTipDelay_s, out) && s.mInning >= 4 && s.mRunnerCount > 0)
            ask(seen, SingleRunner, s.mRunner, kRunnerTipDelay_s, out);
    }
    if (s.mFielder && !s.mFirstFlag && !ask(seen, Fielding, s.mFielder, 0.0f, out) && s.mInning >= 3) {
        const float target = length(s.mBallTarget[0], s.mBallTarget[1]);
        // The small addend keeps a target at height 0 from dividing by zero. A target 40 m away
        // passes at a height of 2 m (ratio about 20) and fails at 25 m (about 1.6).
        if (length(s.mFirstContact[0], s.mFirstContact[1]) < kShortFlight_m && target > kLongTarget_m &&
            target / (s.mBallTarget[2] + 0.001f) > kFlatRatio)
            ask(seen, JumpingAndDiving, s.mFielder, 0.0f, out);
    }
}

void ballFieldedTips(const FieldedSituation& s, const SeenFlags& seen, std::vector<TipRequest>& out)
{
    // Two list entries with two outs on this play ask for nothing; two entries with one out go on.
    if (!s.mFielder || s.mPosition == kCatcher || s.mOuts >= 3 || s.mRunnerListEntries <= s.mOutsThisPlay)
        return;
    if (!ask(seen, Throwing, s.mFielder, 0.0f, out) && s.mInning >= 4 &&
        length(s.mBallPosition[0], s.mBallPosition[1]) > kDeepFielding_m)
        ask(seen, Relays, s.mFielder, 0.0f, out);
}

void PitchDistanceRing::clear()
{
    // FLT_MAX is never below kMiddle, so slots without a pitch cannot count towards kTooMany.
    mDistances.fill(FLT_MAX);
    mNext = 0;
}

bool PitchDistanceRing::add(float distance)
{
    mDistances[mNext] = distance;
    mNext = (mNext + 1) % kSize;
    return std::count_if(mDistances.begin(), mDistances.end(), [](float d) { return d < kMiddle; }) > kTooMany;
}

bool TipQueue::request(const TipRequest& tip, bool tipsOff, bool openFromMenu, bool showing)
{
    if (tipsOff || openFromMenu)
        return false;
    // Queued before the test below, so a false answer from there still leaves the tip waiting for
    // the pending start or the viewer.
    mTips.push_back(tip);
    if (showing || mStartPending)
        return false;
    mStartPending = true;
    return true;
}

bool TipQueue::takeNext(bool inputHeld, TipRequest& out)
{
    // Reset even when no tip is taken, otherwise request would never schedule another start.
    mStartPending = false;
    if (inputHeld)
        mTips.clear();
    return takeQueued(out);
}

bool TipQueue::takeQueued(TipRequest& out)
{
    if (mTips.empty())
        return false;
    out = mTips.front();
    mTips.pop_front();
    return true;
}

void TipQueue::clear()
{
    mTips.clear();
    mStartPending = false;
}

} // namespace Vornak::dov::help
