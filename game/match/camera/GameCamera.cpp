/*
 * Directs the match camera by turning match messages into camera states and shot settings. A
 * scheduled cinematic is laid out up front as one-shot ticks on the owner component, beside a
 * queue of shot ids; each shot tick takes the next id, and playShot turns it into settings for
 * setState. Play views skip the queue and go to setState directly, some after a short delay. The
 * layout depends on call order: beginSequence sets a running time, addShot advances it, and
 * finishSequence closes the sequence at the time reached.
 */
#include "game/match/camera/GameCamera.h"

#include <cmath>

#include "base/GlobalRandomState.h"
#include "engine/animation/PTimeController.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "game/BaseballCrowdStadium.h"
#include "game/ObjectIterators.h"
#include "game/SimulationComponent.h"
#include "game/audio/AudioLayer.h"
#include "game/match/ball/Ball.h"
#include "game/match/field/FieldSpotTable.h"
#include "game/match/flow/PlayTransitions.h"
#include "game/match/setup/MatchHost.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateSituation.h"
#include "game/match/state/GameStateTeams.h"
#include "game/match/state/GameStateTime.h"
#include "game/season/records/SeasonGameSetup.h"
#include "game/world/World.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sGameCameraClass,
                        Plinth::PCompiledClassDescriptor<GameCamera, Game::SimulationLogic,
                                                         Plinth::PClassDescriptorConstructedInPlace>("GameCamera"));


namespace {

// The transition is posted at the moment of the skip and the ending follows this much later, so
// the ending does not arrive together with the transition's start.
constexpr float kSkipEndingDelay_s = 0.2f;
// The sound category of the presentation, whose voice-overs and stings go with a skipped sequence.
constexpr int32_t kCinematicSoundCategory = 7;
// The wait leaves a pending tick that onSharpFoulBall can still cancel before the fielding view
// takes over.
constexpr float kFieldingViewDelay_s = 0.05f;
// The longest sequence, kind 7, queues four shots, so one sequence fits without the queue having
// to grow.
constexpr size_t kShotQueueCapacity = 8;
// The animation clock is a float: past this it is started again between plays, before it loses the
// precision the clips need.
constexpr float kLongestAnimationClock_s = 300.0f;

// Shared by all game cameras, like the flag below, because the accessors are called without an
// instance. choosePlayView rewrites it each time it finds a running match; cinematics leave it as
// it was.
bool gViewFromPitcher = false;
// Stays set from the first setState until clearCameraChanged, so a reader learns that the camera
// changed but not how many times.
bool gCameraChanged = false;

// What the camera reads of the running match.
bool homeHasUser(const GameStateRoot& match) { return match.getTeams().getHome().hasUser(); }
bool awayHasUser(const GameStateRoot& match) { return match.getTeams().getAway().hasUser(); }
bool topHalf(const GameStateRoot& match) { return match.getSituation().mTopHalf; }
// The hand flags are set for left-handers.
bool batterBatsRight(const GameStateRoot& match) { return !match.getTeams().mBattingHandFlag; }
bool pitcherThrowsRight(const GameStateRoot& match) { return !match.getTeams().mPitchingHandFlag; }

// Measured from now on the play clock: a predicted clock of 6 s read at play time 4 s gives 2 s.
// The result turns negative once the play clock has passed the prediction.
float secondsUntilPredictedLanding(const GameStateRoot& match)
{
    return match.getBall().mHitPrediction.contactClock - match.getTime().mPlayTime_s;
}

// True when y exceeds x, which is the third-base side by the axes sharpFoulView uses. Without a
// ball, or with the ball exactly on the diagonal, the answer is false.
bool ballRightOfDiagonal(const GameStateRoot& match)
{
    const Ball* ball = match.getBall().mBall;
    return ball && ball->getGroundPosition().getY() > ball->getGroundPosition().getX();
}

float randomFraction() { return randomFloat01(getGlobalRandomState()); }

// The seats of the first crowd stadium among the running level's clusters; none without a host, a
// level or seats.
std::span<const BaseballCrowdStadium::Seat> findCrowdSeats()
{
    MatchHost* host = getMatchHost();
    const Game::World* world = host ? host->getGameWorld() : nullptr;
    if (!world)
        return {};
    const Plinth::PSharray<Plinth::PCluster*>& clusters = world->getLevelClusters();
    for (uint32_t i = 0; i < clusters.getCount(); ++i) {
        const BaseballCrowdStadium* stadium =
            clusters[i] ? Game::ClusterObjectIterator<BaseballCrowdStadium>(*clusters[i]).get() : nullptr;
        // The first stadium found ends the search even if its seat list is empty. The span points
        // into the stadium's own array, so it is valid only while that stadium and its seats stay
        // in place.
        if (stadium)
            return std::span<const BaseballCrowdStadium::Seat>(stadium->mSeats.getElements(),
                                                               stadium->mSeats.getCount());
    }
    return {};
}

} // namespace

// The order must match CameraStateIndex, because setState uses the enum value as the position in
// this array. A new state has to be added at the same place in both.
GameCamera::GameCamera()
    : mStates{std::make_unique<CameraStateStatic>(),         std::make_unique<CameraStateTween>(),
              std::make_unique<CameraStateCinematic>(),      std::make_unique<CameraStateFollowBall>(),
              std::make_unique<CameraStateTrackCharacter>(), std::make_unique<CameraStateCrowdPov>(),
              std::make_unique<CameraStateBallPath>()}
{
}

GameCamera::~GameCamera() = default;

bool GameCamera::isViewFromPitcher() { return gViewFromPitcher; }
bool GameCamera::hasCameraChanged() { return gCameraChanged; }
void GameCamera::clearCameraChanged() { gCameraChanged = false; }

// May run before or after initialise: each of the two fills only its own fields of the rig and
// then hands the whole rig out again. The states hold copies, so a change to mRig reaches them
// only through setRig.
void GameCamera::setAnimationServices(ClusterObjectFactory* factory, Animation::StateMachineScheduler* scheduler)
{
    mRig.mFactory = factory;
    mRig.mScheduler = scheduler;
    for (const std::unique_ptr<CameraState>& state : mStates)
        state->setRig(mRig);
}

void GameCamera::initialise()
{
    mShotQueue.reserve(kShotQueueCapacity);
    Game::SimulationComponent& owner = *getOwner();
    mRig.mCamera = &mCamera;
    mRig.mOwner = &owner;
    // Has to come before the loop below, since the states copy the controller pointer along with
    // the rest of the rig.
    mRig.mController = takeOverView(owner, mCamera);
    for (const std::unique_ptr<CameraState>& state : mStates)
        state->setRig(mRig);
    owner.subscribe(&GameCamera::onCinematicScheduled, this);
    owner.subscribe(&GameCamera::onCinematicSkipped, this);
    owner.subscribe(&GameCamera::onPlayStarting, this);
    owner.subscribe(&GameCamera::onPlayEnding, this);
    owner.subscribe(&GameCamera::onBallHit, this);
    owner.subscribe(&GameCamera::onPlayAfterPitch, this);
    owner.subscribe(&GameCamera::onSharpFoulBall, this);
    owner.subscribe(&GameCamera::onSubstitutionMade, this);
}

void GameCamera::release() { giveUpView(mRig.mController, mCamera); }

// Without a running match the event is dropped, so setState still moves the camera but announces
// nothing.
template <class E>
void GameCamera::post(const E& event)
{
    if (const GameStateRoot* match = getGameStateRoot())
        match->post(event);
}

// The old state's exit runs before the new state's enter, so a moving state can stop its step
// before another one starts. Choosing the current state again still runs both, which is how one
// tween follows another. The angle change is posted only after the new state has been entered.
void GameCamera::setState(CameraStateIndex index, const CameraShotSettings& settings)
{
    const CameraStateIndex previous = mCurrentState;
    mStates[size_t(previous)]->exit(index);
    mCurrentState = index;
    mStates[size_t(index)]->enter(previous, settings);
    post(CameraAngleChanged(settings.mAngleId));
    gCameraChanged = true;
}

// Cinematics.

void GameCamera::onCinematicScheduled(CinematicScheduled event)
{
    const GameStateRoot* match = getGameStateRoot();
    if (!match)
        return;
    // A kind without a sequence would leave the camera waiting for an ending that never comes.
    if (event.kind < 0 || event.kind > 10) {
        Plinth::PError::report(Plinth::PChannel::Error, "GameCamera: no sequence for cinematic kind %d\n",
                               int(event.kind));
        return;
    }
    // These four are set before any shot is laid out: beginSequence and addShot read the flag, and
    // finishSequence reads both kind and flag to choose the closing transition.
    mCinematicActive = true;
    mCinematicSkipped = false;
    mCinematicKind = event.kind;
    mCinematicFlag = event.duringPlay;
    // The first three kinds hold their shot longer when at least one side has a user: kind 0 lasts
    // 14 s then, and 8 s otherwise.
    const bool human = homeHasUser(*match) || awayHasUser(*match);
    switch (event.kind) {
    case 0:
        beginSequence(0.0f);
        addShot(400, human ? 14.0f : 8.0f);
        break;
    case 1:
        beginSequence(0.0f);
        addShot(401, human ? 14.0f : 6.0f);
        break;
    case 2:
        beginSequence(0.0f);
        addShot(402, human ? 6.0f : 3.5f);
        break;
    case 3:
        beginSequence(0.0f);
        addShot(403, 1.5f);
        addShot(404, 1.5f);
        break;
    case 4:
        beginSequence(0.0f);
        if (match->getSituation().mTwoOutsBasesLoaded)
            addShot(406, 3.95f);
        else
            addShot(405, 2.5f);
        break;
    case 5:
        beginSequence(0.0f);
        addShot(408, 1.5f);
        addShot(409, 2.0f);
        break;
    case 6:
        beginSequence(0.0f);
        addShot(410, 1.5f);
        addShot(411, 2.0f);
        break;
    // Waits for the predicted landing plus 1.5 s. With the landing 4 s away, the shots start at
    // 5.5, 7, 8.5 and 11.5 s. Runners on base lengthen only the last shot: about 3.06 s for none
    // or one, 3.47 s for two and 4.58 s for more.
    case 7: {
        const uint32_t runners = match->getSituation().mRunnersAtPlayStart;
        const float flight_s = runners <= 1 ? 3.666f : runners == 2 ? 4.166f : 5.5f;
        beginSequence(secondsUntilPredictedLanding(*match) + 1.5f);
        addShot(412, 1.5f);
        addShot(413, 1.5f);
        addShot(414, 3.0f);
        addShot(415, flight_s / 1.2f);
        break;
    }
    case 8:
        beginSequence(0.5f);
        addShot(416, 1.5f);
        addShot(417, 1.5f);
        break;
    case 9:
        beginSequence(1.0f);
        addShot(418, 2.5f);
        break;
    case 10:
        beginSequence(0.0f);
        addShot(419, 15.0f);
        break;
    }
    finishSequence();
}

// During play the first shot also gets a transition, which addShot schedules one lead time ahead
// of the cut. Raising the start to at least that lead keeps the transition's delay from going
// negative.
void GameCamera::beginSequence(float startDelay_s)
{
    mSequenceTime_s = startDelay_s;
    if (mCinematicFlag && mSequenceTime_s < kQuickTransition.mLead_s)
        mSequenceTime_s = kQuickTransition.mLead_s;
    getOwner()->connectOnce(mSequenceTime_s, &GameCamera::onStartingDue, this, true);
}

// Every shot gets a transition before it, except the first one of a cinematic outside play. An
// empty queue marks the first shot, so the id is pushed only after that test. Kind 3 outside play
// cuts to 403 at 0 s, posts a transition one lead before 1.5 s, cuts to 404 at 1.5 s and leaves
// the running time at 3 s.
void GameCamera::addShot(int32_t shotId, float duration_s)
{
    Game::SimulationComponent& owner = *getOwner();
    if (mCinematicFlag || !mShotQueue.empty())
        owner.connectOnce(mSequenceTime_s - kQuickTransition.mLead_s, &GameCamera::onShortTransitionDue, this, true);
    owner.connectOnce(mSequenceTime_s, &GameCamera::onNextShotDue, this, true);
    mSequenceTime_s += duration_s;
    // One id is queued for each shot tick, in time order. The tick carries no id, so this pairing
    // alone decides which shot it plays.
    mShotQueue.push_back(shotId);
}

// Call it after the last addShot, when the running time stands at the end of that shot. The
// closing transition starts its own lead time earlier, so it is already under way when the ending
// is posted.
void GameCamera::finishSequence()
{
    Game::SimulationComponent& owner = *getOwner();
    if (usesLongClosingTransition())
        owner.connectOnce(mSequenceTime_s - kNextBatterTransition.mLead_s, &GameCamera::onLongTransitionDue, this, true);
    else
        owner.connectOnce(mSequenceTime_s - kQuickTransition.mLead_s, &GameCamera::onShortTransitionDue, this, true);
    owner.connectOnce(mSequenceTime_s, &GameCamera::onEndingDue, this, true);
}

// Decided while the sequence is being laid out, not when it ends, so later changes to the
// situation do not alter the transition. Outside play only kind 1 closes with the long one; during
// play it depends on whether the next batter follows, and without a match the short one is used.
bool GameCamera::usesLongClosingTransition() const
{
    if (!mCinematicFlag)
        return mCinematicKind == 1;
    const GameStateRoot* match = getGameStateRoot();
    return match && nextBatterFollows(match->getSituation());
}

void GameCamera::onStartingDue(float) { post(CinematicStarting(mCinematicKind, mCinematicFlag)); }

void GameCamera::onShortTransitionDue(float) { post(ShowTransition(int32_t(kQuickTransition.mStyle), kQuickTransition.mDuration_s)); }

void GameCamera::onLongTransitionDue(float) { post(ShowTransition(int32_t(kNextBatterTransition.mStyle), kNextBatterTransition.mDuration_s)); }

void GameCamera::onEndingDue(float)
{
    // Cleared before the event is posted, so a skip arriving from then on is ignored.
    mCinematicActive = false;
    post(CinematicEnding(mCinematicKind, mCinematicFlag));
}

void GameCamera::onCinematicSkipped(CinematicSkipped)
{
    // A second skip would cancel the ending that is already pending and start its delay again.
    if (!mCinematicActive || mCinematicSkipped)
        return;
    mCinematicSkipped = true;
    Game::SimulationComponent& owner = *getOwner();
    // The remaining shots, their transitions and the regular ending are all cancelled, and the
    // queue is emptied with them so that no id is left without its tick.
    owner.disconnectTick(&GameCamera::onShortTransitionDue, this);
    owner.disconnectTick(&GameCamera::onLongTransitionDue, this);
    owner.disconnectTick(&GameCamera::onNextShotDue, this);
    owner.disconnectTick(&GameCamera::onEndingDue, this);
    mShotQueue.clear();
    post(ShowTransition(int32_t(kQuickTransition.mStyle), kQuickTransition.mDuration_s));
    // The ending goes through the same handler as in a full sequence, so its listeners get the
    // same CinematicEnding whether or not the cinematic was skipped.
    owner.connectOnce(kSkipEndingDelay_s, &GameCamera::onEndingDue, this, true);
    // A match without sound has nothing to stop.
    Audio::stopCategory(kCinematicSoundCategory);
}

void GameCamera::onNextShotDue(float)
{
    if (mShotQueue.empty())
        return;
    const int32_t shotId = mShotQueue.front();
    // Removed before the match is looked up, so the queue stays in step with the ticks even when
    // there is no match to play the shot for.
    mShotQueue.erase(mShotQueue.begin());
    if (const GameStateRoot* match = getGameStateRoot())
        playShot(*match, shotId);
}


// Views a foul ball from high behind home plate, with the camera shifted 3 m across the diagonal
// to the side opposite the ball. A ball heading (20, -5) gives a position near (-32.1, -27.9) and
// a target on the first-base side. Zero velocity counts as the third-base side, with the camera
// near (-27.9, -32.1).
CameraShotSettings sharpFoulView(const Vector4& ballVelocity)
{
    // D points from home plate towards second base.
    constexpr float kDiagonal = 0.70710678f;
    const float x = ballVelocity.getX();
    const float y = ballVelocity.getY();
    const float lengthSquared = x * x + y * y;
    // Below a speed of 0.01 the direction counts as zero, which avoids dividing by a length of
    // nearly nothing.
    const float scale = lengthSquared < 1e-4f ? 0.0f : 1.0f / std::sqrt(lengthSquared);
    const bool towardsFirst = x > y;
    CameraShotSettings settings;
    settings.mAngleId = kSharpFoulViewShot;
    settings.mTarget = Vector4(10.0f, 10.0f, 2.0f, 0.0f);
    // The left side is the cosine of the angle between the ball's path and straight back from home
    // plate. Only a ball within 60 degrees of straight back keeps the central target; others turn
    // the view to the first-base or third-base side.
    if (-(kDiagonal * x * scale + kDiagonal * y * scale) < 0.5f)
        settings.mTarget = towardsFirst ? Vector4(10.0f, -10.0f, 4.0f, 0.0f) : Vector4(-10.0f, 10.0f, 4.0f, 0.0f);
    const float side = towardsFirst ? -3.0f * kDiagonal : 3.0f * kDiagonal;
    settings.mPosition = Vector4(-30.0f + side, -30.0f - side, 20.0f, 0.0f);
    settings.mFovDegrees = 42.0f;
    settings.mNearPlane = 1.0f;
    return settings;
}

// Shots.

void GameCamera::playTween(int32_t shotId, uint32_t tweenNumber, bool mirror)
{
    CameraShotSettings settings;
    settings.mAngleId = shotId;
    // The settings carry the tween's address, and the state keeps those settings, so the tween
    // must stay in place while the shot runs.
    settings.mTween = &cameraTween(tweenNumber);
    settings.mMirror = mirror;
    setState(CameraStateIndex::Tween, settings);
}

// Maps a shot id to a state and its settings, rolling the dice for shots with variants. An id
// without a case changes nothing, and the previous shot simply stays on.
void GameCamera::playShot(const GameStateRoot& match, int32_t shotId)
{
    const bool leftHandedBatter = !batterBatsRight(match);
    CameraShotSettings settings;
    settings.mAngleId = shotId;
    switch (shotId) {
    case 400:
        settings.mCameraSet = gameStartCameraSet();
        setState(CameraStateIndex::Cinematic, settings);
        break;
    case 401:
        // The second draw happens only when the first fails, so the dugout and bullpen set comes
        // up 15% of the time and the other two 42.5% each.
        if (randomFraction() < 0.15f)
            settings.mCameraSet = dugoutAndBullpenCameraSet();
        else if (randomFraction() < 0.5f)
            settings.mCameraSet = panCameraSet();
        else
            settings.mCameraSet = staticCameraSet();
        setState(CameraStateIndex::Cinematic, settings);
        break;
    case 402:
        playTween(shotId, 1 + randomChoice(getGlobalRandomState(), 4), leftHandedBatter);
        break;
    case 403:
        playTween(shotId, 7, leftHandedBatter);
        break;
    case 404:
        // The two variants mirror for different reasons: tween 8 by the half of the inning, tween
        // 9 by the batter's hand.
        if (randomFraction() < 0.5f)
            playTween(shotId, 8, topHalf(match));
        else
            playTween(shotId, 9, leftHandedBatter);
        break;
    case 405:
        playTween(shotId, 5, leftHandedBatter);
        break;
    case 406:
        playTween(shotId, 6, leftHandedBatter);
        break;
    case 408:
        playTween(shotId, 10, leftHandedBatter);
        break;
    case 409:
    case 411:
        // With two or more runners the shot uses tween 13, mirrored at random; with fewer it uses
        // tween 12 and never mirrors it.
        if (match.getSituation().mRunnerCount >= 2)
            playTween(shotId, 13, randomFraction() < 0.5f);
        else
            playTween(shotId, 12, false);
        break;
    case 410:
        playTween(shotId, 11, leftHandedBatter);
        break;
    case 412:
        if (randomFraction() < 0.5f) {
            settings.mCharacter = match.getTeams().findCurrentBatter();
            settings.mOffset = Vector4(-3.0f, 6.0f, 1.0f, 0.0f);
            settings.mTrackOnce = false;
            setState(CameraStateIndex::TrackCharacter, settings);
        } else {
            playTween(shotId, 17, topHalf(match));
        }
        break;
    case 413:
        // Shot 415 posts the matching end, so a sequence using this shot needs 415 after it, as
        // kind 7 has.
        post(FireworksStarting(0));
        settings.mCrowdSeats = findCrowdSeats();
        setState(CameraStateIndex::CrowdPov, settings);
        break;
    case 414:
        setState(CameraStateIndex::BallPath, settings);
        break;
    case 415:
        post(FireworksEnding());
        playTween(shotId, 15 + randomChoice(getGlobalRandomState(), 2), false);
        break;
    case 416:
        playTween(shotId, 14, ballRightOfDiagonal(match));
        break;
    case 417:
        playTween(shotId, 13, randomFraction() < 0.5f);
        break;
    case 418:
        playTween(shotId, 13, false);
        break;
    case 419:
        decideGameEndFireworks(match);
        playTween(shotId, 18, randomFraction() < 0.5f);
        break;
    default:
        break;
    }
}

// With users on both sides or on neither there is no single side to celebrate, so the plain show
// always runs. With one user, fireworks appear only if that user's team won.
void GameCamera::decideGameEndFireworks(const GameStateRoot& match)
{
    const bool homeHuman = homeHasUser(match);
    if (homeHuman == awayHasUser(match)) {
        post(FireworksStarting(1));
        return;
    }
    const GameStateSituation& situation = match.getSituation();
    // The comparison asks whether the away team leads, and that must be true exactly when the user
    // is not the home side. A home user winning 5 to 3 gives false == false, so the team won.
    const bool humanTeamWon = (situation.mHomeRuns < situation.mAwayRuns) == !homeHuman;
    if (!humanTeamWon)
        return;
    const SeasonGameContext& context = getSeasonGameContext();
    const SeriesStanding& series = context.mSeries;
    // The win count is taken as not yet including this game, hence the added one. A series of 7
    // needs 7 / 2 + 1 = 4 wins, so a team with 3 clinches now.
    const bool clinched = context.mIsPlayoffs && series.mPlayerWins + 1 >= series.mSeriesLength / 2 + 1;
    post(FireworksStarting(!clinched ? 1 : series.mIsFinal ? 3 : 2));
}

// Play views.

void GameCamera::onPlayStarting(PlayStarting) { choosePlayView(); }

void GameCamera::onPlayEnding(PlayEnding)
{
    if (Plinth::PAnimation::PTimeController::getGlobalTime() > kLongestAnimationClock_s)
        Plinth::PAnimation::PTimeController::resetGlobalTime();
}

// The play views are framed by the batter's or pitcher's hand, so a player change on the field can
// call for the mirrored view.
void GameCamera::onSubstitutionMade(SubstitutionMade event)
{
    if (event.onField)
        choosePlayView();
}

void GameCamera::choosePlayView()
{
    const GameStateRoot* match = getGameStateRoot();
    if (!match)
        return;
    const GameStateTeams& teams = match->getTeams();
    CameraShotSettings settings;
    // The pitcher's view is used only when the fielding side alone has a user. With two users, or
    // none, the batting view is chosen.
    gViewFromPitcher = teams.getFieldingRecord().hasUser() && !teams.getBattingRecord().hasUser();
    if (!gViewFromPitcher) {
        // Flipping the sign swaps x and y, mirroring the view across the line from home plate to
        // second base. A right-hander gets position (-3.35, -2.65) and target (14, 12); a
        // left-hander gets (-2.65, -3.35) and (12, 14).
        const float side = batterBatsRight(*match) ? 1.0f : -1.0f;
        settings.mAngleId = kBattingViewShot;
        settings.mPosition = Vector4(-3.0f - 0.35f * side, -3.0f + 0.35f * side, 1.9f, 0.0f);
        settings.mTarget = Vector4(13.0f + side, 13.0f - side, -0.5f, 0.0f);
        settings.mFovDegrees = 42.0f;
        settings.mNearPlane = 1.2f;
    } else {
        const bool right = pitcherThrowsRight(*match);
        settings.mAngleId = kPitchingViewShot;
        // Swapping the two factors mirrors the position in the same way: about (29.3, 37.8) for a
        // right-handed pitcher and (37.8, 29.3) for a left-handed one.
        settings.mPosition = Vector4(1.4f * (right ? 20.9f : 27.0f), 1.4f * (right ? 27.0f : 20.9f), 3.64f, 0.0f);
        settings.mTarget = Vector4(0.0f, 0.0f, 1.0f, 0.0f);
        settings.mFovDegrees = 10.0f;
        // Six metres beyond the pitcher, so that the long lens never clips him.
        const Vectormath::Scalar::Aos::Vector3& mound = getFieldSpotTable().getMoundPosition();
        const float dx = settings.mPosition.getX() - mound.getX();
        const float dy = settings.mPosition.getY() - mound.getY();
        // The camera's full height is used, so the distance runs to the mound at ground level. It
        // is worked out from the position above, so moving the camera moves the near plane with
        // it.
        const float dz = settings.mPosition.getZ();
        settings.mNearPlane = std::sqrt(dx * dx + dy * dy + dz * dz) + 6.0f;
    }
    setState(CameraStateIndex::Static, settings);
}

void GameCamera::onBallHit(BallHit) { scheduleFieldingView(); }

void GameCamera::onPlayAfterPitch(PlayAfterPitch) { scheduleFieldingView(); }

void GameCamera::scheduleFieldingView()
{
    getOwner()->connectOnce(kFieldingViewDelay_s, &GameCamera::onFieldingViewDue, this, true);
}

void GameCamera::onFieldingViewDue(float)
{
    CameraShotSettings settings;
    settings.mAngleId = kFieldingViewShot;
    setState(CameraStateIndex::FollowBall, settings);
}

void GameCamera::onSharpFoulBall(SharpFoulBall)
{
    // A fielding view that has already begun is kept. Otherwise its pending tick must be
    // cancelled, or it would replace the foul view a moment later.
    if (mCurrentState == CameraStateIndex::FollowBall)
        return;
    getOwner()->disconnectTick(&GameCamera::onFieldingViewDue, this);
    // The ball keeps no velocity of its own yet: the view is the one of a ball without direction.
    setState(CameraStateIndex::Static, sharpFoulView(Vector4(0.0f, 0.0f, 0.0f, 0.0f)));
}

} // namespace Vornak::dov
