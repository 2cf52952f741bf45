/*
 * Turns a human's stick, keys, pointer and buttons into a selected fielder, a steering vector and
 * a throw request, all written to the match's controls. Match events bind the input and move or
 * clear the selection; on the router's notification steerUpdate picks a fielder while the ball is
 * loose, then writes the steering. A throw runs from pressThrow, which names the target, through
 * meterUpdate on every tick to releaseThrow, reached by the button, by the meter running out or by
 * resume. mHeldCode ties a release to its press, and mCodeExpiry_s keeps the target alive after it
 * until expireRequest clears it.
 */
#include "game/players/human/HumanFielding.h"

#include <algorithm>

#include "base/SimulationClock.h"
#include "engine/core/reflection/PClassDescriptorForType.h"
#include "engine/core/world/PWorldMatrix.h"
#include "engine/scene/PCamera.h"
#include "game/SimulationComponent.h"
#include "game/audio/AudioSystem.h"
#include "game/input/InputActionRouter.h"
#include "game/input/InputComponent.h"
#include "game/match/ball/Ball.h"
#include "game/match/field/DefensivePosition.h"
#include "game/match/setup/MatchHost.h"
#include "game/match/state/GameStateBall.h"
#include "game/match/state/GameStateControls.h"
#include "game/match/state/GameStateDefense.h"
#include "game/match/state/GameStateRoot.h"
#include "game/match/state/GameStateTeams.h"
#include "game/match/state/GameStateTime.h"
#include "game/physics/CharacterController.h"
#include "game/players/BaseballPlayerSim.h"
#include "game/players/defense/CatchMoveRecord.h"
#include "game/players/defense/FieldingServices.h"
#include "game/players/human/DiamondDirections.h"
#include "game/players/human/FielderChoice.h"
#include "game/players/human/SteeringInput.h"
#include "game/season/teams/Lineup.h"

namespace Vornak::dov {

PLINTH_CLASS_DESCRIPTOR(sHumanFieldingClass,
                        Plinth::PCompiledClassDescriptor<HumanFielding, Controller>("HumanFielding"));

namespace {

using Vectormath::Scalar::Aos::Vector2;

// Below this the move input is none.
constexpr float kMoveRest = 0.1f;
// A stick pushed past this, and this far from its smoothed self, points out another fielder.
constexpr float kRechoosePush = 0.7f;
constexpr float kRechooseTurn = 0.3f;
// Per second: at a step of 1/60 s the smoothed stick covers 10/60, a sixth of its gap to the raw
// one.
constexpr float kSmoothStickRate = 10.0f;
// A switch to an outfielder, and the hit, leave him unsettled this long.
constexpr float kOutfieldSwitchSettle_s = 0.3f;
constexpr float kHitSettle_s = 1.0f;
// A requested base stays this long after its button's release.
constexpr float kRequestLife_s = 1.0f;
// A committed meter stays on the screen this long.
constexpr float kCommittedShow_s = 0.2f;
// A throw held over a pause goes at this power.
constexpr float kResumedThrowPower = 0.9f;
// Power strictly above this plays the strong cue; exactly 0.5 still plays the weak one.
constexpr float kStrongThrow = 0.5f;
constexpr float kTriggerThreshold = 0.3f;
// The options' fielding mouse sensitivity ("MouseSensitivityGesture").
constexpr uint32_t kGestureSensitivity = 1;

// By throw code: 0 the pointer's base, 1 to 4 the bases, 5 the cutoff man.
const char* const kThrowButtons[] = {"BALL_TO_BASE_M", "BALL_TO_BASE_1", "BALL_TO_BASE_2",
                                     "BALL_TO_BASE_3", "BALL_TO_BASE_4", "BALL_TO_CUTOFF"};

GameStateRoot* match() { return getGameStateRoot(); }

// Dereferences the match at once, so it needs a live one; deactivate, resume and deselect test for
// null before they touch it.
float now() { return match()->getTime().mPlayTime_s; }

// The view's axes on the field: the host's camera, else from behind the plate.
FieldFrame currentFieldFrame()
{
    const MatchHost* host = getMatchHost();
    const Plinth::PCameraProjection* camera = host ? host->getActiveCamera() : nullptr;
    // A camera that has no matrix yet counts as no camera.
    if (!camera || !camera->getLocalToWorldMatrix())
        return FieldFrame::fromHomePlate();
    return FieldFrame::ofCamera(Plinth::PWorldMatrix::expand(camera->getLocalToWorldMatrix()));
}

// steerUpdate chooses again as soon as the selected fielder is in neither of these states while
// the ball is loose.
bool isRunningForBall(PlayerStateId state)
{
    return state == PlayerStateId::TrackingBall || state == PlayerStateId::ChasingBall;
}

} // namespace

HumanFielding::~HumanFielding() { mMeterSound.release(); }

void HumanFielding::initialise()
{
    Controller::initialise();
    Game::SimulationComponent& component = *getOwner();
    // Only these two handles are kept, because deactivate has to resume them: their handlers are
    // the ones that call bindInputs and so take the role again.
    mPlayAfterPitchConnection = component.subscribe(&HumanFielding::onPlayAfterPitch, this);
    mHitPredictionConnection = component.subscribe(&HumanFielding::onHitPredictionAvailable, this);
    component.subscribe(&HumanFielding::onBallFielded, this);
    component.subscribe(&HumanFielding::onBallThrown, this);
    component.subscribe(&HumanFielding::onCatchMissed, this);
    // Runs apart from the meter's tick, since a request outlives the button and the meter.
    component.connectEveryTick(&HumanFielding::expireRequest, this);
    if (Audio::AudioSystem* audio = getMatchAudio())
        audio->getEventByIndex(kMeterSound, mMeterSound);
}

void HumanFielding::release() {}

void HumanFielding::activate()
{
    mFreshHit = false;
    mMeter = ThrowMeter();
    mHeldCode = 0;
    mCodeExpiry_s = -1.0f;
    // Both start as held, so a trigger already pulled when control begins does nothing until it
    // has come back inside the threshold: 0.8, 0.1, 0.8 leaps on the last value only.
    mJumpHeld = mDiveHeld = true;
    mStick = mKeys = mSmoothStick = Vector2(0.0f, 0.0f);
    mOutfieldSwitchTime_s = 0.0f;
    mLastPointerBase = 0;
    resetPointerHistory();
}

void HumanFielding::deactivate()
{
    getOwner()->disconnectTick(&HumanFielding::meterUpdate, this);
    stopMeterSound();
    // Tested before the meter is reset below, since those lines clear the two flags that tell
    // whether a meter is on the screen.
    if ((mMeter.isCharging() || mMeter.isCommitted()) && match())
        match()->post(HideThrowPower());
    mMeter.stop();
    mMeter.setCommitted(false);
    deselect();
    if (mPlayAfterPitchConnection)
        mPlayAfterPitchConnection->resume();
    if (mHitPredictionConnection)
        mHitPredictionConnection->resume();
}

void HumanFielding::resume()
{
    if (mHeldCode == 0 || !match())
        return;
    match()->getControls().mThrowPower = kResumedThrowPower;
    stopMeterSound();
    // The meter is stopped before releaseThrow so that the release ends at its charging test: the
    // 0.9 written above is not replaced by the meter's power and no cue plays. The release still
    // clears the held code and starts the request's expiry.
    mMeter.stop();
    match()->post(HideThrowPower());
    releaseThrow(mHeldCode, false);
}

bool HumanFielding::bindInputs()
{
    Input::InputOwner* owner = findRoleOwner(UserRole::Fielding);
    // An owner that is already bound skips the tables, so that no handler is connected twice; the
    // role is still taken on every call, and its result tells the callers whether to go on.
    if (owner && owner != getBoundOwner()) {
        static constexpr OwnerAction<HumanFielding> kActions[] = {
            {"BALL_TO_BASE_1", Input::kInputPressed, &HumanFielding::onThrowPressed<1>},
            {"BALL_TO_BASE_1", Input::kInputReleased, &HumanFielding::onThrowReleased<1>},
            {"BALL_TO_BASE_2", Input::kInputPressed, &HumanFielding::onThrowPressed<2>},
            {"BALL_TO_BASE_2", Input::kInputReleased, &HumanFielding::onThrowReleased<2>},
            {"BALL_TO_BASE_3", Input::kInputPressed, &HumanFielding::onThrowPressed<3>},
            {"BALL_TO_BASE_3", Input::kInputReleased, &HumanFielding::onThrowReleased<3>},
            {"BALL_TO_BASE_4", Input::kInputPressed, &HumanFielding::onThrowPressed<4>},
            {"BALL_TO_BASE_4", Input::kInputReleased, &HumanFielding::onThrowReleased<4>},
            {"BALL_TO_CUTOFF", Input::kInputPressed, &HumanFielding::onThrowPressed<kCutoffCode>},
            {"BALL_TO_CUTOFF", Input::kInputReleased, &HumanFielding::onThrowReleased<kCutoffCode>},
            {"BALL_TO_BASE_M", Input::kInputPressed, &HumanFielding::onThrowPressed<0>},
            {"BALL_TO_BASE_M", Input::kInputReleased, &HumanFielding::onThrowReleased<0>},
            {"ANALOG_JUMP_DIVE", Input::kInputValue, &HumanFielding::onJumpOrDiveTrigger},
            {"AXIS_JUMP_DIVE", Input::kInputPressed, &HumanFielding::onJumpOrDiveAxis},
            {"JUMP_CATCH", Input::kInputPressed, &HumanFielding::onJump},
            {"DIVE_CATCH", Input::kInputPressed, &HumanFielding::onDive},
        };
        bindOwnerActions<HumanFielding>(*owner, kActions, *this);
        bindOwnerAxes("MOVE_FIELDER_ANALOG_X", "MOVE_FIELDER_ANALOG_Y", Input::kInputValue, &HumanFielding::onStick,
                      *this);
        bindOwnerAxes("MOVE_FIELDER_KEYS_X", "MOVE_FIELDER_KEYS_Y", Input::kInputValue, &HumanFielding::onKeys, *this);
        bindOwnerAxes("MOUSE_SELECT_BASE_X", "MOUSE_SELECT_BASE_Y", Input::kInputValue, &HumanFielding::onPointer,
                      *this);
        if (Game::InputComponent* input = findInput())
            Game::InputBinding::connectRouterNotification(*input, &HumanFielding::onInputFrame, this);
    }
    return takeRole(UserRole::Fielding, true);
}

// Polls the button's present value rather than waiting for an event. The code indexes
// kThrowButtons and must be 0 to 5; without an input, a router or a bound owner the answer is no.
bool HumanFielding::isThrowButtonDown(int32_t code) const
{
    const Game::InputComponent* input = findInput();
    const Input::InputOwner* owner = getBoundOwner();
    return input && input->getRouter() && owner &&
           input->getRouter()->getActionValue(*owner, kThrowButtons[size_t(code)]) != 0.0f;
}

// A button already down when the play opens may have been pressed before the handlers were bound,
// so the buttons are polled here. pressThrow ignores a second code while one is held, which makes
// the order a priority: codes 1 to 3, then 4, then the pointer's button. With 2 and 4 both down, 2
// is taken.
void HumanFielding::onPlayAfterPitch(PlayAfterPitch)
{
    if (!bindInputs())
        return;
    for (int32_t code = 1; code <= 3; ++code) {
        if (isThrowButtonDown(code)) {
            pressThrow(code);
            break;
        }
    }
    if (isThrowButtonDown(4))
        pressThrow(4);
    if (isThrowButtonDown(0)) {
        const bool* go = match()->getControls().mRunnerGo;
        // Here the pointer's button answers a steal instead of using the pointer's base. Index i
        // of mRunnerGo gives code i + 2 and the highest index wins: with go[0] and go[1] both set
        // the throw gets code 3. With none set nothing is pressed.
        const int32_t stolen = go[2] ? 4 : go[1] ? 3 : go[0] ? 2 : 0;
        if (stolen != 0)
            pressThrow(stolen);
    }
}

void HumanFielding::onHitPredictionAvailable(HitPredictionAvailable)
{
    if (bindInputs())
        mFreshHit = true;
}

void HumanFielding::onBallFielded(BallFielded event)
{
    mFreshHit = false;
    // A position that is not a fielding one leaves nobody selected.
    selectFielder(event.position);
}

void HumanFielding::onCatchMissed(CatchMissed event)
{
    // A miss of kind 0 leaves the hit fresh for the next choice.
    if (event.missKind() != 0)
        mFreshHit = false;
}

void HumanFielding::onBallThrown(BallThrown)
{
    deselect();
    getOwner()->disconnectTick(&HumanFielding::meterUpdate, this);
    // With the held code gone, the later release of a button still down matches nothing in
    // releaseThrow and is ignored.
    mHeldCode = 0;
    // The target is not cleared here. expireRequest compares with a strict >, so mThrowTarget
    // lasts until a tick on which the play time has moved past this moment.
    mCodeExpiry_s = now();
    if (mMeter.isCharging()) {
        stopMeterSound();
        mMeter.stop();
        match()->post(HideThrowPower());
    }
}

void HumanFielding::onStick(const Input::DeviceEvent2d* event) { mStick = Vector2(event->mX, event->mY); }

// Kept apart from the stick so that steerUpdate can compare the two; the keys are eased from their
// last value instead of jumping to the new one.
void HumanFielding::onKeys(const Input::DeviceEvent2d* event) { mKeys = easeKeys(mKeys, Vector2(event->mX, event->mY)); }

void HumanFielding::onPointer(const Input::DeviceEvent2d* event)
{
    // Smoothed before the tests below, so the pointer's history keeps being fed while a throw is
    // held.
    const Vector2 movement = smoothPointerDelta(event->mX, event->mY, getMatchMouseSensitivity(kGestureSensitivity));
    const int32_t direction = pointerDirection(movement);
    // The pointer's base is frozen while a throw is held; otherwise pointerCode could give another
    // code at the release than at the press, and releaseThrow would ignore it. The same base twice
    // running is posted once.
    if (mHeldCode != 0 || direction == 0 || direction == mLastPointerBase)
        return;
    mLastPointerBase = direction;
    match()->post(DefenseBaseSelected(direction));
}

template <int32_t Code>
void HumanFielding::onThrowPressed(const Input::DeviceEvent*)
{
    pressThrow(Code == 0 ? pointerCode() : Code);
}

template <int32_t Code>
void HumanFielding::onThrowReleased(const Input::DeviceEvent*)
{
    releaseThrow(Code == 0 ? pointerCode() : Code, true);
}

// Never 0, because pressThrow and releaseThrow use 0 for "nothing held".
int32_t HumanFielding::pointerCode() const { return mLastPointerBase != 0 ? mLastPointerBase : 1; }

void HumanFielding::onJump(const Input::DeviceEvent*) { tryCatchMove(true); }

void HumanFielding::onDive(const Input::DeviceEvent*) { tryCatchMove(false); }

// One axis serves both moves: a positive value leaps, zero or a negative one dives.
void HumanFielding::onJumpOrDiveAxis(const Input::DeviceEvent* event) { tryCatchMove(event->mValue > 0.0f); }

// Fires on the crossing of the threshold, not while the trigger stays past it. The values 0.2,
// 0.5, 0.6, 0.1, 0.5 leap twice, at each 0.5, because the held flags are brought up to date only
// after the tests.
void HumanFielding::onJumpOrDiveTrigger(const Input::DeviceEvent* event)
{
    const float v = event->mValue;
    if (v > kTriggerThreshold && !mJumpHeld)
        tryCatchMove(true);
    else if (v < -kTriggerThreshold && !mDiveHeld)
        tryCatchMove(false);
    mJumpHeld = v > kTriggerThreshold;
    mDiveHeld = v < -kTriggerThreshold;
}

void HumanFielding::tryCatchMove(bool leap)
{
    // The selection is tested first, since isSettled indexes the fielders with it.
    if (mSelected == 0 || !isSettled())
        return;
    BaseballPlayerSim* fielder = match()->getDefense().mFielders[size_t(mSelected)].mPlayer;
    FieldingServices& services = fieldingServices();
    // A catch move under way is not started over by a second press.
    if (!fielder || services.catchMove(*fielder).started)
        return;
    if (leap)
        services.tryLeap(*fielder);
    else
        services.tryDive(*fielder, false);
}

void HumanFielding::onInputFrame(void*) { steerUpdate(); }

void HumanFielding::selectFielder(int32_t position)
{
    if (position == mSelected)
        return;
    // Must come before deselect, which zeroes mSelected. Only a move from an infielder to an
    // outfielder starts the unsettled time.
    if (isInfielder(mSelected) && isOutfielder(position))
        mOutfieldSwitchTime_s = now();
    deselect();
    if (!isFieldingPosition(position))
        return;
    mSelected = position;
    GameStateRoot& root = *match();
    // The position is recorded even where no player stands on it; only the event needs a player.
    root.getControls().mSelectedFielder[0] = uint32_t(position);
    if (BaseballPlayerSim* fielder = root.getDefense().mFielders[size_t(position)].mPlayer)
        root.post(FielderSelected(fielder, true));
}

void HumanFielding::deselect()
{
    if (mSelected == 0)
        return;
    GameStateRoot* root = match();
    if (root) {
        if (BaseballPlayerSim* fielder = root->getDefense().mFielders[size_t(mSelected)].mPlayer)
            root->post(FielderSelected(fielder, false));
        GameStateControls& controls = root->getControls();
        controls.mSelectedFielder[0] = 0;
        // Steering left here would go on being read after the human has let the fielder go.
        controls.mMoveInput[0] = controls.mMoveInput[1] = 0.0f;
    }
    // Cleared even without a match, as deactivate may run when there is none.
    mSelected = 0;
}

void HumanFielding::autoSelect(const std::optional<Vector2>& stick)
{
    const GameStateRoot& root = *match();
    const GameStateBall& ball = root.getBall();
    FielderChoiceInput input;
    // Positions are their own indices, so slot 0 of the input keeps its defaults.
    for (int32_t position = 1; position <= 9; ++position) {
        const FielderRecord& record = root.getDefense().mFielders[size_t(position)];
        FielderCandidate& candidate = input.mFielders[size_t(position)];
        // The live player's state is preferred; the record's copy stands in only where there is no
        // player.
        candidate.mState = record.mPlayer ? record.mPlayer->currentStateId() : record.mStateId;
        candidate.mPosition = record.mPosition;
        candidate.mBallPoint = record.mBallPoint;
        if (const Physics::CharacterController* body = record.mPlayer ? record.mPlayer->getController() : nullptr)
            candidate.mVelocity = Vector2(body->getVelocity().getX(), body->getVelocity().getY());
    }
    input.mFreshHit = mFreshHit;
    input.mHitKind = ball.mHitPrediction.kind();
    if (ball.mBall)
        input.mBall = ball.mBall->getGroundPosition();
    input.mBallVelocity = Vector2(ball.ballVelocity().getX(), ball.ballVelocity().getY());
    input.mCurrent = mSelected;
    input.mStick = stick;
    selectFielder(chooseFielderByStick(input));
}

// Needs a selection. An infielder is settled as soon as he tracks the ball; an outfielder must
// also be clear of both waits. With a hit at 10.0 s he is unsettled until 11.0 s, and if he was
// switched to at 10.9 s, until 11.2 s.
bool HumanFielding::isSettled() const
{
    const GameStateRoot& root = *match();
    const BaseballPlayerSim* fielder = root.getDefense().mFielders[size_t(mSelected)].mPlayer;
    if (!fielder || fielder->currentStateId() != PlayerStateId::TrackingBall)
        return false;
    const float t = now();
    const bool unsettledOutfielder = isOutfielder(mSelected) && (t - mOutfieldSwitchTime_s < kOutfieldSwitchSettle_s ||
                                                                 t - root.getTime().mHitTime_s < kHitSettle_s);
    return !unsettledOutfielder;
}

bool HumanFielding::committedToCatch() const
{
    if (!isSettled())
        return false;
    // isSettled is false without a player, so the pointer is not null here.
    const CatchMoveStatus move = fieldingServices().catchMove(*match()->getDefense().mFielders[size_t(mSelected)].mPlayer);
    // A move that is still busy but already Over no longer holds the selection.
    return move.busy && move.result != int32_t(CatchResult::Over);
}

void HumanFielding::steerUpdate()
{
    GameStateRoot& root = *match();
    // The longer of the two wins and a tie goes to the keys; they are never added together.
    const Vector2 raw = length(mStick) > length(mKeys) ? mStick : mKeys;
    // Turned from the view's axes to the field's before any use: the choice, the smoothing and the
    // steering below all work on this vector.
    const Vector2 m = currentFieldFrame().toField(raw);
    const bool none = length(m) < kMoveRest;

    const GameStateBall& ball = root.getBall();
    const int32_t holder = ball.handlingFielder;
    const uint32_t ballState = ball.mBall ? ball.mBall->getStateNumber() : Ball::kDead;
    // A thrown ball counts as loose only once its throw has finished; before that the stick cannot
    // point out another fielder. Without a ball the state is dead, which is not loose either.
    const bool loose = ballState == Ball::kHit || (ballState == Ball::kThrown && ball.mThrowFinished != 0);
    if (holder == 0 && loose) {
        const BaseballPlayerSim* fielder =
            mSelected ? root.getDefense().mFielders[size_t(mSelected)].mPlayer : nullptr;
        bool rechoose = !fielder;
        if (fielder) {
            const CatchMoveStatus move = fieldingServices().catchMove(*fielder);
            // The fielder is given up when his catch move is over, when he no longer runs for the
            // ball, or on a sharp push of the stick. From rest, a push to 0.8 at 60 steps a second
            // passes the turn test for six frames, the gap shrinking from 0.8 to 0.32, and fails
            // on the seventh at 0.27. The commitment is asked last, as it matters only for the
            // push.
            rechoose = (move.busy && move.result == int32_t(CatchResult::Over)) ||
                       !isRunningForBall(fielder->currentStateId()) ||
                       (length(m) > kRechoosePush && length(m - mSmoothStick) > kRechooseTurn && !committedToCatch());
        }
        if (rechoose)
            autoSelect(none ? std::nullopt : std::optional<Vector2>(m));
    } else if (isFieldingPosition(holder) && holder != mSelected) {
        // Whoever handles the ball takes over the control, whatever the stick says.
        selectFielder(holder);
    }

    const float frame_s = SimulationClock::instance().getTimeStep();
    // Done after the choice, which needs the smoothed value from before this frame to notice a
    // turn. The cap keeps a step longer than 0.1 s from overshooting the stick.
    mSmoothStick += (m - mSmoothStick) * std::min(kSmoothStickRate * frame_s, 1.0f);

    GameStateControls& controls = root.getControls();
    Vector2 move(0.0f, 0.0f);
    // Read only now, because the choice above may have changed the selection.
    const FielderRecord* record = mSelected ? &root.getDefense().mFielders[size_t(mSelected)] : nullptr;
    if (record && record->mPlayer && !none) {
        move = m;
        // The assist bends the run only under a ball in the air; a chase on the ground gets the
        // plain input.
        if (record->mPlayer->currentStateId() == PlayerStateId::TrackingBall && record->mInAir)
            move = assistedMove(m, record->mPosition, record->mBallPoint,
                                root.getTeams().getEgoWeight(UserRole::Fielding, EgoDiscipline::Fielding),
                                record->mPlayer->rosterEntry().skill(Skill::Fielding));
    }
    controls.mMoveInput[0] = move.getX();
    controls.mMoveInput[1] = move.getY();
    if (record && record->mPlayer) {
        // A resting stick hands the run back, except while the ball is held: then the human keeps
        // the fielder even without input. The marker shows the same state.
        controls.mHumanSteering = !(none && ballState != Ball::kHeld);
        record->mPlayer->setSelectionMarkerBright(controls.mHumanSteering);
    }
}

// Starts a request; the first button wins until it is released or the throw is made.
void HumanFielding::pressThrow(int32_t code)
{
    if (mHeldCode != 0)
        return;
    FieldingServices& services = fieldingServices();
    const ThrowPlan plan = services.throwPlan();
    // The ball has already left the hand. The throw is marked to be cut once, so a second press
    // does not repeat the cue; the cutoff button asks for no more than that, while a base button
    // goes on to become the next target.
    if (plan.planned && plan.released) {
        if (!plan.cut) {
            services.markThrowCut();
            playCue(kCutThrowCue);
        }
        if (code == kCutoffCode)
            return;
    }
    match()->getControls().mThrowTarget = code;
    mHeldCode = code;
    // Stops the countdown of an earlier request. A release at 20.0 s expires at 21.0 s, and
    // without this line a new press at 20.5 s would lose its target in mid-hold.
    mCodeExpiry_s = -1.0f;
    mMeter.press(now());
    // Disconnected first so that the meter is never updated twice in one tick.
    getOwner()->disconnectTick(&HumanFielding::meterUpdate, this);
    getOwner()->connectEveryTick(&HumanFielding::meterUpdate, this);
}

// Ends the hold of the matching code only, so releasing another button changes nothing.
// finalUpdate is false when the call comes from meterUpdate, which keeps the two from calling each
// other without end.
void HumanFielding::releaseThrow(int32_t code, bool finalUpdate)
{
    if (code == 0 || code != mHeldCode)
        return;
    if (finalUpdate) {
        // Brings the meter up to the moment of the release. That update may find it run out and
        // finish the throw through a nested releaseThrow; the held code is then 0 and the test
        // below stops a second finish.
        meterUpdate(0.0f);
        if (code != mHeldCode)
            return;
    }
    getOwner()->disconnectTick(&HumanFielding::meterUpdate, this);
    mHeldCode = 0;
    const float t = now();
    mCodeExpiry_s = t + kRequestLife_s;
    if (!mMeter.isCharging())
        return;
    GameStateRoot& root = *match();
    stopMeterSound();
    // A tap leaves mThrowPower as it was and plays no cue, but the target set at the press stays
    // until the request expires.
    if (mMeter.isTap(t)) {
        mMeter.stop();
        root.post(HideThrowPower());
        return;
    }
    // Power is read before the meter is stopped; the committed flag is set after, so that the
    // final reading stays on the screen until hideMeterLater.
    root.getControls().mThrowPower = mMeter.power();
    playCue(mMeter.power() > kStrongThrow ? kStrongThrowCue : kWeakThrowCue);
    mMeter.stop();
    mMeter.setCommitted(true);
    getOwner()->connectOnce(kCommittedShow_s, &HumanFielding::hideMeterLater, this, true);
}

void HumanFielding::meterUpdate(float)
{
    GameStateRoot& root = *match();
    const uint32_t ego = root.getTeams().getSlot(UserRole::Fielding).mEgos[uint32_t(EgoDiscipline::Fielding)];
    switch (mMeter.update(now(), ThrowMeter::Shape::forEgo(ego))) {
    case ThrowMeter::Step::Waiting:
        return;
    case ThrowMeter::Step::RanOut:
        // Running out counts as a release at this moment, with the button still down.
        releaseThrow(mHeldCode, false);
        return;
    case ThrowMeter::Step::Shown:
        syncMeterSound();
        root.post(ShowThrowPower(mMeter.power(), mHeldCode));
        return;
    }
}

void HumanFielding::expireRequest(float)
{
    // A negative time means that no countdown runs, as during a hold.
    if (mCodeExpiry_s > 0.0f && now() > mCodeExpiry_s) {
        match()->getControls().mThrowTarget = 0;
        mCodeExpiry_s = -1.0f;
    }
}

void HumanFielding::hideMeterLater(float)
{
    // Cleared so that a later deactivate does not hide the meter again.
    mMeter.setCommitted(false);
    match()->post(HideThrowPower());
}

void HumanFielding::syncMeterSound()
{
    // Acts only on a change, so the tone is not restarted on every tick.
    if (mMeter.isSounding() == mMeterSoundOn)
        return;
    mMeterSoundOn = mMeter.isSounding();
    if (mMeterSound.isEmpty())
        return;
    if (mMeterSoundOn)
        mMeterSound.play();
    else
        mMeterSound.stop();
}

// May be called at any time: without a sounding tone it only leaves the flag false.
void HumanFielding::stopMeterSound()
{
    if (mMeterSoundOn && !mMeterSound.isEmpty())
        mMeterSound.stop();
    mMeterSoundOn = false;
}

void HumanFielding::playCue(int32_t cue) const
{
    Audio::AudioSystem* audio = getMatchAudio();
    Plinth::PAudio::PAudioEvent event;
    // A cue that cannot be found is skipped silently.
    if (audio && audio->getEventByIndex(cue, event) == Plinth::PE_OK)
        event.playOneShot();
}

} // namespace Vornak::dov
